// The form of an invoice or a proforma: the lock notice of a paid or cancelled invoice, the
// number, date, status and client with the directory field and fiscal identifiers, the payment
// mode, the lines with their stock pickers, the totals, the notes and the footer text, and the
// buttons. The field texts are French in every language; the titles follow the interface.
// Props in, markup out, no calls.
import { Package, Trash2 } from 'lucide-react';
import { useId, type ReactNode } from 'react';
import { BusyButton, CustomerPicker, type CustomerSearch, RequiredMark } from '../../components';
import type { TextDirection } from '../../i18n';
import { PAYMENT_MODE_WORDS, paymentModeLabel, type DocumentTotals } from '../../output/document';
import { clientTypes, type DocumentForm, type DocumentLock, documentStatuses, lineNumber } from './documentForm';
import { type DocumentTexts, statusLabel } from './documentKinds';
import type { DirectoryLink } from './useDocumentForm';
import { DocumentTotalsPanel } from './DocumentTotalsPanel';
import { type StockChoices, type StockEntry, StockPickerView } from '../../components/stockPicker';

export interface DocumentFormDialogProps {
  texts: DocumentTexts;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  form: DocumentForm;
  /** The totals of every line as typed (the live figures). */
  totals: DocumentTotals;
  withOptions: boolean;
  lock: DocumentLock;
  saving: boolean;
  directory: { link: DirectoryLink; type: (text: string) => void; pick: (customer: { id: number; name: string; phone: string }) => void; unlink: () => void };
  searchCustomers: CustomerSearch;
  stock: StockChoices;
  searchStock: (text: string) => Promise<StockChoices>;
  pickerLine: number | null;
  lines: {
    add: () => void;
    remove: (index: number) => void;
    describe: (index: number, text: string) => void;
    setQuantity: (index: number, text: string) => void;
    setUnitPrice: (index: number, text: string) => void;
    choose: (index: number, entry: StockEntry) => void;
    togglePicker: (index: number) => void;
    closePicker: () => void;
  };
  onChange: (patch: Partial<DocumentForm>) => void;
  onClose: () => void;
  onSave: () => void;
  onPrint: () => void;
  onCancelInvoice: () => void;
}

const lockNotice: Record<Exclude<DocumentLock, 'none'>, string> = {
  paid: '🔒 Facture validée (payée) : les montants et informations fiscales sont verrouillés. Seule la note reste modifiable, et la facture peut être annulée.',
  cancelled: '🔒 Facture annulée : les montants et informations fiscales sont verrouillés. Seule la note reste modifiable.',
};

function Labelled({ label, required = false, children, wide = false, area }: { label: string; required?: boolean; children: ReactNode; wide?: boolean; area?: string }) {
  const classes = ['documents-field', wide ? 'documents-field--wide' : '', area ?? ''].filter(Boolean).join(' ');
  return (
    <label className={classes}>
      <span className="documents-field-label">
        {label}
        {required ? <RequiredMark /> : null}
      </span>
      {children}
    </label>
  );
}

export function DocumentFormDialog(props: DocumentFormDialogProps) {
  const { texts, dir, formatDzd, form, lock, withOptions, directory, lines } = props;
  const titleId = useId();
  const locked = lock !== 'none';
  const isNew = form.id <= 0;
  const text = (key: keyof DocumentForm) => ({
    value: String(form[key]),
    disabled: locked,
    onChange: (e: { target: { value: string } }) => props.onChange({ [key]: e.target.value }),
  });
  return (
    <div className="rm-overlay">
      <div className="rm-modal documents-modal" role="dialog" aria-modal="true" aria-label={texts.modalAria} dir={dir}>
        <div className="rm-header documents-modal-head">
          <div>
            {isNew ? <span className="documents-eyebrow">{texts.eyebrow}</span> : null}
            <h3 id={titleId}>{isNew ? texts.modalTitle : texts.modalTitleEdit}</h3>
            <p className="documents-modal-sub">{isNew ? texts.modalSub : texts.modalSubEdit}</p>
          </div>
          <button type="button" className="rm-close" aria-label={texts.closeAria} onClick={props.onClose}>
            ×
          </button>
        </div>
        <div className="rm-body documents-modal-body" lang="fr">
          {locked ? (
            <p className="documents-lock" role="note" dir="auto">
              {lockNotice[lock]}
            </p>
          ) : null}
          <div className="documents-grid">
            <Labelled label={isNew ? 'Numero (attribué automatiquement)' : 'Numero'} required>
              <input type="text" dir="ltr" readOnly value={form.numero} disabled={locked} title="Numéro attribué automatiquement par le système" />
            </Labelled>
            <Labelled label="Date">
              <input type="date" dir="ltr" {...text('date')} />
            </Labelled>
            <Labelled label="Statut">
              <select {...text('status')}>
                {documentStatuses.map((status) => (
                  <option key={status} value={status}>
                    {statusLabel(texts, status)}
                  </option>
                ))}
              </select>
            </Labelled>
            <Labelled label="Type client">
              <select {...text('clientType')}>
                {clientTypes.map((type) => (
                  <option key={type} value={type}>
                    {type === 'particulier' ? 'Particulier' : 'Entreprise'}
                  </option>
                ))}
              </select>
            </Labelled>
            <div className="documents-field documents-field--wide">
              <span className="documents-field-label">Client (annuaire)</span>
              <div className="documents-directory">
                <CustomerPicker
                  search={props.searchCustomers}
                  onPick={directory.pick}
                  placeholder="Rechercher nom ou telephone…"
                  emptyText="Aucun client"
                  loadingText="Chargement…"
                  pauseMs={250}
                  text={directory.link.text}
                  onTextChange={directory.type}
                  disabled={locked}
                />
                {directory.link.id !== null && !locked ? (
                  <button type="button" className="secondary-btn" onClick={directory.unlink}>
                    Retirer le lien annuaire
                  </button>
                ) : null}
              </div>
            </div>
            <Labelled label="Client / Raison sociale" required wide>
              <input type="text" {...text('client')} />
            </Labelled>
            <Labelled label="Telephone">
              <input type="tel" dir="ltr" {...text('phone')} />
            </Labelled>
            <Labelled label="Adresse">
              <input type="text" {...text('address')} />
            </Labelled>
            <Labelled label="NIF">
              <input type="text" dir="ltr" {...text('nif')} />
            </Labelled>
            <Labelled label="RC">
              <input type="text" dir="ltr" {...text('rc')} />
            </Labelled>
            <Labelled label="AI">
              <input type="text" dir="ltr" {...text('ai')} />
            </Labelled>
            <Labelled label="NIS">
              <input type="text" dir="ltr" {...text('nis')} />
            </Labelled>
            <Labelled label="Mode de règlement">
              <select {...text('paymentMode')}>
                {PAYMENT_MODE_WORDS.map((word) => (
                  <option key={word} value={word}>
                    {paymentModeLabel(word)}
                  </option>
                ))}
              </select>
            </Labelled>
          </div>

          <div className="documents-lines">
            <div className="documents-lines-head">
              <strong>
                Articles
                <RequiredMark />
              </strong>
              <button type="button" className="secondary-btn" disabled={locked} onClick={lines.add}>
                Ajouter ligne
              </button>
            </div>
            <p className="documents-hint" dir="auto">Remplir depuis le stock magasin (produits) ou les pieces depot, puis ajuster quantite si besoin.</p>
            {form.items.map((line, index) => (
              <div className="documents-line" key={index}>
                <div className="documents-line-stock">
                  <button type="button" className="secondary-btn" disabled={locked} aria-expanded={props.pickerLine === index} onClick={() => lines.togglePicker(index)}>
                    <Package size={15} /> Stock
                  </button>
                  {props.pickerLine === index && !locked ? (
                    <StockPickerView
                      dir={dir}
                      initial={props.stock}
                      search={props.searchStock}
                      formatDzd={formatDzd}
                      onChoose={(entry) => lines.choose(index, entry)}
                      onClose={lines.closePicker}
                    />
                  ) : null}
                </div>
                <Labelled label="Designation" area="documents-line-desc">
                  <input type="text" value={line.description} disabled={locked} onChange={(e) => lines.describe(index, e.target.value)} />
                </Labelled>
                <Labelled label="Qte" area="documents-line-qty">
                  <input type="number" dir="ltr" min={0} value={line.quantity} disabled={locked} onChange={(e) => lines.setQuantity(index, e.target.value)} />
                </Labelled>
                <Labelled label="PU" area="documents-line-price">
                  <input type="number" dir="ltr" min={0} step={0.01} value={line.unitPrice} disabled={locked} onChange={(e) => lines.setUnitPrice(index, e.target.value)} />
                </Labelled>
                <span className="documents-line-amount" dir="ltr">
                  {formatDzd(lineNumber(line.quantity) * lineNumber(line.unitPrice))}
                </span>
                <button
                  type="button"
                  className="table-action-btn danger documents-line-remove"
                  aria-label="Supprimer la ligne"
                  disabled={locked || form.items.length <= 1}
                  onClick={() => lines.remove(index)}
                >
                  <Trash2 size={15} />
                </button>
              </div>
            ))}
          </div>

          <div className="documents-lower">
            <div className="documents-notes">
              <Labelled label="Notes" wide>
                <textarea rows={3} dir="auto" placeholder="Conditions de paiement, garanties, remarques..." value={form.notes} onChange={(e) => props.onChange({ notes: e.target.value })} />
              </Labelled>
              <Labelled label="Texte bas de page (impression)" wide>
                <textarea rows={3} dir="auto" placeholder="Mentions légales, coordonnées, RIB, etc." {...text('footerText')} />
              </Labelled>
            </div>
            <DocumentTotalsPanel
              form={form}
              totals={props.totals}
              texts={texts}
              withSwitches={withOptions}
              disabled={locked}
              formatDzd={formatDzd}
              onChange={props.onChange}
            />
          </div>
        </div>
        <div className="rm-footer documents-modal-foot">
          <button type="button" className="rm-btn rm-btn-neutral" onClick={props.onClose}>
            {texts.cancel}
          </button>
          {lock === 'paid' ? (
            <button type="button" className="rm-btn rm-btn-danger" onClick={props.onCancelInvoice}>
              Annuler la facture
            </button>
          ) : null}
          <button type="button" className="rm-btn rm-btn-neutral" onClick={props.onPrint}>
            {texts.print}
          </button>
          <BusyButton loading={props.saving} onClick={props.onSave}>
            {texts.save}
          </BusyButton>
        </div>
      </div>
    </div>
  );
}
