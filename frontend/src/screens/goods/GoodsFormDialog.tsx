// The form of a good, new or edited: what it is, its stock and prices, and the device's
// details, and the supplier's receipt PDF of a good already saved (its widget makes its own
// calls). Props in, markup out, no other calls.
import { Field, PdfAttachment, stockItemPdfTarget } from '../../components';
import { ListFormDialog } from '../../components/listScreen';
import { StockAmountFields } from '../stock/StockAmountFields';
import type { DashboardStrings, TextDirection, UiLanguage } from '../../i18n';
import { GoodsCategoryCombobox } from './GoodsCategoryCombobox';
import type { GoodsForm } from './goodsForm';

export interface GoodsFormDialogProps {
  strings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  form: GoodsForm;
  categories: readonly string[];
  /** The refusal of the last save, shown above the fields; empty when none. */
  error: string;
  saving: boolean;
  onChange: (form: GoodsForm) => void;
  onCancel: () => void;
  onSave: () => void;
}

type TextKey = 'productName' | 'brand' | 'model' | 'barcode' | 'imei' | 'color' | 'ram' | 'storage' | 'cpu' | 'gpu' | 'batteryHealth';

export function GoodsFormDialog({ strings, language, dir, form, categories, error, saving, onChange, onCancel, onSave }: GoodsFormDialogProps) {
  const set = <K extends keyof GoodsForm>(key: K, value: GoodsForm[K]) => onChange({ ...form, [key]: value });
  const text = (key: TextKey, label: string, required = false) => (
    <Field label={label} required={required}>
      <input type="text" value={form[key]} onChange={(e) => set(key, e.target.value)} />
    </Field>
  );
  const isNew = form.id <= 0;
  return (
    <ListFormDialog
      dir={dir}
      titleId="goods-form-title"
      title={isNew ? strings.goodsFormNewTitle : strings.goodsFormEditTitle}
      closeAria={strings.frameCloseAria}
      cancelLabel={strings.goodsCancel}
      saveLabel={strings.goodsSave}
      error={error}
      saving={saving}
      onCancel={onCancel}
      onSave={onSave}
    >
      <fieldset className="list-fieldset">
        <legend>{strings.goodsSectionItem}</legend>
        {text('productName', strings.goodsFieldName, true)}
        {text('brand', strings.goodsFieldBrand)}
        {text('model', strings.goodsFieldModel)}
        <Field label={strings.goodsFieldCategory} required>
          <GoodsCategoryCombobox
            strings={strings}
            language={language}
            dir={dir}
            value={form.category}
            categories={categories}
            onChange={(category) => set('category', category)}
          />
        </Field>
      </fieldset>
      <fieldset className="list-fieldset">
        <legend>{strings.goodsSectionStock}</legend>
        <StockAmountFields
          labels={{ quantity: strings.goodsFieldQuantity, buy: strings.goodsFieldBuy, sell: strings.goodsFieldSell }}
          amounts={form}
          onChange={set}
        />
        {text('barcode', strings.goodsFieldBarcode)}
        <Field label={strings.goodsFieldDate}>
          <input type="date" value={form.date} onChange={(e) => set('date', e.target.value)} />
        </Field>
      </fieldset>
      <fieldset className="list-fieldset">
        <legend>{strings.goodsSectionDevice}</legend>
        {text('imei', strings.goodsFieldImei)}
        {text('color', strings.goodsFieldColor)}
        {text('ram', strings.goodsFieldRam)}
        {text('storage', strings.goodsFieldStorage)}
        {text('cpu', strings.goodsFieldCpu)}
        {text('gpu', strings.goodsFieldGpu)}
        {text('batteryHealth', strings.goodsFieldBattery)}
      </fieldset>
      <fieldset className="list-fieldset">
        <PdfAttachment
          strings={strings}
          label={strings.framePdfStockItemLabel}
          target={isNew ? null : stockItemPdfTarget('good', form.id)}
          fileName={form.supplierReceiptPdf}
          onChanged={(name) => set('supplierReceiptPdf', name)}
          disabled={saving}
        />
      </fieldset>
    </ListFormDialog>
  );
}
