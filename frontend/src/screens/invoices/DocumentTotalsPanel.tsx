// The totals of the form: discount, net amount, other tax, VAT and stamp with their fields,
// and the bar of the total to pay. An invoice shows a switch on the discount, other-tax and
// stamp rows (a row switched off is dimmed and its fields disabled); a proforma counts all.
// The labels are French in every language. Props in, markup out, no calls.
import { Switch } from '../../components';
import type { DocumentTotals } from '../../output/document';
import type { DocumentForm } from './documentForm';
import type { DocumentTexts } from './documentKinds';

export interface DocumentTotalsPanelProps {
  form: DocumentForm;
  totals: DocumentTotals;
  texts: DocumentTexts;
  withSwitches: boolean;
  disabled: boolean;
  formatDzd: (amount: number) => string;
  onChange: (patch: Partial<DocumentForm>) => void;
}

function Percent({ value, disabled, label, onChange }: { value: string; disabled: boolean; label: string; onChange: (v: string) => void }) {
  return (
    <span className="documents-percent">
      <input type="number" min={0} max={100} step={0.01} aria-label={label} value={value} disabled={disabled} onChange={(e) => onChange(e.target.value)} />
      <span aria-hidden="true">%</span>
    </span>
  );
}

export function DocumentTotalsPanel({ form, totals, texts, withSwitches, disabled, formatDzd, onChange }: DocumentTotalsPanelProps) {
  const row = (on: boolean) => (on ? 'documents-total-row' : 'documents-total-row documents-total-row--off');
  const toggle = (label: string, checked: boolean, patch: (on: boolean) => Partial<DocumentForm>) =>
    withSwitches ? <Switch label={<span className="documents-sr-only">{label}</span>} checked={checked} disabled={disabled} onChange={(on) => onChange(patch(on))} /> : null;
  const spacer = withSwitches ? <span /> : null;
  const remiseOn = !withSwitches || form.includeRemise;
  const otherOn = !withSwitches || form.includeOtherTax;
  const timbreOn = !withSwitches || form.includeTimbre;
  return (
    <div className={withSwitches ? 'documents-totals' : 'documents-totals documents-totals--plain'} dir="ltr" lang="fr">
      {withSwitches ? <p className="documents-totals-hint">{texts.totalsIncludeHint}</p> : null}
      <div className={row(remiseOn)}>
        {toggle(texts.includeRemiseAria, form.includeRemise, (on) => ({ includeRemise: on }))}
        <span className="documents-total-label">Remise</span>
        <Percent label="Remise (%)" value={form.discountPercent} disabled={disabled || !remiseOn} onChange={(v) => onChange({ discountPercent: v })} />
        <span className="documents-total-amount">{formatDzd(totals.remise)}</span>
      </div>
      <div className="documents-total-row">
        {spacer}
        <span className="documents-total-label">Total HT</span>
        <span className="documents-total-mid">—</span>
        <span className="documents-total-amount">{formatDzd(totals.htNet)}</span>
      </div>
      <div className={row(otherOn)}>
        {toggle(texts.includeOtherTaxAria, form.includeOtherTax, (on) => ({ includeOtherTax: on }))}
        <input
          className="documents-total-name"
          type="text"
          placeholder="Nom de la taxe"
          aria-label="Nom de la taxe"
          value={form.otherTaxName}
          disabled={disabled || !otherOn}
          onChange={(e) => onChange({ otherTaxName: e.target.value })}
        />
        <Percent label="Autre taxe (%)" value={form.otherTaxPercent} disabled={disabled || !otherOn} onChange={(v) => onChange({ otherTaxPercent: v })} />
        <span className="documents-total-amount">{formatDzd(totals.otherTaxAmount)}</span>
      </div>
      <div className="documents-total-row">
        {spacer}
        <span className="documents-total-label">Total TVA</span>
        <Percent label="TVA (%)" value={form.tvaPercent} disabled={disabled} onChange={(v) => onChange({ tvaPercent: v })} />
        <span className="documents-total-amount">{formatDzd(totals.tva)}</span>
      </div>
      <div className={row(timbreOn)}>
        {toggle(texts.includeTimbreAria, form.includeTimbre, (on) => ({ includeTimbre: on }))}
        <span className="documents-total-label">Timbre</span>
        <span className="documents-total-mid">—</span>
        <input
          className="documents-total-stamp"
          type="number"
          step={0.01}
          min={0}
          aria-label="Timbre"
          value={form.timbreAmount}
          disabled={disabled || !timbreOn}
          onChange={(e) => onChange({ timbreAmount: e.target.value })}
        />
      </div>
      <div className="documents-total-bar">
        <span>Total TTC</span>
        <strong>{formatDzd(totals.ttc)}</strong>
      </div>
    </div>
  );
}
