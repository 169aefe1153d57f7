// What tells the invoice screen from the proforma screen: the commands of its records, the
// prefix of its numbers, the record it saves, its texts, the word of its export file, and the
// options it offers (an invoice has include switches and a lock; a proforma counts
// every option and is never locked).
import {
  factureDelete,
  facturesListPage,
  factureUpsert,
  proformaDelete,
  proformasListPage,
  proformaUpsert,
} from '../../commands';
import type { ListPage, SearchStatusFilters } from '../../commands/records';
import type { DashboardStrings } from '../../i18n';
import { DOCUMENT_PREFIXES } from '../../output/document';
import { type DocumentForm, type DocumentKind, type DocumentRow, facturePayload, proformaPayload } from './documentForm';

/** The screen's texts that follow the interface language (the form's field texts stay French). */
export interface DocumentTexts {
  title: string;
  search: string;
  searchPh: string;
  status: string;
  allStatus: string;
  stPaid: string;
  stWait: string;
  stCancel: string;
  tableAria: string;
  thNum: string;
  thClient: string;
  thDate: string;
  thTotal: string;
  thStatus: string;
  thActions: string;
  ariaPrint: string;
  ariaMail: string;
  ariaEdit: string;
  ariaDelete: string;
  ariaConvert: string;
  empty: string;
  loading: string;
  paginationAria: string;
  paginationTemplate: string;
  prev: string;
  next: string;
  convertTitle: string;
  convertMessage: string;
  convertConfirm: string;
  deleteTitle: string;
  deleteMessage: string;
  deleteConfirm: string;
  cancel: string;
  modalAria: string;
  eyebrow: string;
  modalTitle: string;
  modalSub: string;
  modalTitleEdit: string;
  modalSubEdit: string;
  closeAria: string;
  save: string;
  print: string;
  labelNum: string;
  labelClient: string;
  /** Invoices only: the hint over the include switches and their names. */
  totalsIncludeHint: string;
  includeRemiseAria: string;
  includeOtherTaxAria: string;
  includeTimbreAria: string;
}

export interface DocumentKindRules {
  kind: DocumentKind;
  prefix: string;
  /** The invoice offers include switches, a lock and a cancellation; the proforma none of them. */
  hasOptions: boolean;
  listPage: (filters: SearchStatusFilters, page: number, pageSize: number) => Promise<ListPage<DocumentRow>>;
  upsert: (form: DocumentForm, today: string) => Promise<unknown>;
  remove: (id: number) => Promise<unknown>;
  /** The list word of the export file ("tolvane-{word}-{day}"). */
  exportWord: string;
  texts: (strings: DashboardStrings) => DocumentTexts;
}

export const invoiceRules: DocumentKindRules = {
  kind: 'invoice',
  prefix: DOCUMENT_PREFIXES.invoice,
  hasOptions: true,
  listPage: facturesListPage,
  upsert: (form, today) => factureUpsert(facturePayload(form, today)),
  remove: factureDelete,
  exportWord: 'invoices',
  texts: (s) => ({
    title: s.invoicesTitle,
    search: s.invoicesSearch,
    searchPh: s.invoicesSearchPh,
    status: s.invoicesStatus,
    allStatus: s.invoicesAllStatus,
    stPaid: s.invoicesStPaid,
    stWait: s.invoicesStWait,
    stCancel: s.invoicesStCancel,
    tableAria: s.invoicesTableAria,
    thNum: s.invoicesThNum,
    thClient: s.invoicesThClient,
    thDate: s.invoicesThDate,
    thTotal: s.invoicesThTotal,
    thStatus: s.invoicesThStatus,
    thActions: s.invoicesThActions,
    ariaPrint: s.invoicesAriaPrint,
    ariaMail: s.invoicesAriaMail,
    ariaEdit: s.invoicesAriaEdit,
    ariaDelete: s.invoicesAriaDelete,
    ariaConvert: s.invoicesAriaConvertBl,
    empty: s.invoicesEmpty,
    loading: s.invoicesLoading,
    paginationAria: s.invoicesPaginationAria,
    paginationTemplate: s.invoicesPaginationTemplate,
    prev: s.invoicesPrev,
    next: s.invoicesNext,
    convertTitle: s.invoicesConvertBlTitle,
    convertMessage: s.invoicesConvertBlMessage,
    convertConfirm: s.invoicesConvertBlConfirm,
    deleteTitle: s.invoicesDeleteTitle,
    deleteMessage: s.invoicesDeleteMessage,
    deleteConfirm: s.invoicesDeleteConfirm,
    cancel: s.invoicesCancel,
    modalAria: s.invoicesModalAria,
    eyebrow: s.invoicesEyebrow,
    modalTitle: s.invoicesModalTitle,
    modalSub: s.invoicesModalSub,
    modalTitleEdit: s.invoicesModalTitleEdit,
    modalSubEdit: s.invoicesModalSubEdit,
    closeAria: s.invoicesCloseAria,
    save: s.invoicesSave,
    print: s.invoicesPrint,
    labelNum: s.invoicesLabelNum,
    labelClient: s.invoicesLabelClient,
    totalsIncludeHint: s.invoicesTotalsIncludeHint,
    includeRemiseAria: s.invoicesIncludeRemiseAria,
    includeOtherTaxAria: s.invoicesIncludeOtherTaxAria,
    includeTimbreAria: s.invoicesIncludeTimbreAria,
  }),
};

export const proformaRules: DocumentKindRules = {
  kind: 'proforma',
  prefix: DOCUMENT_PREFIXES.proforma,
  hasOptions: false,
  listPage: proformasListPage,
  upsert: (form, today) => proformaUpsert(proformaPayload(form, today)),
  remove: proformaDelete,
  exportWord: 'proformas',
  texts: (s) => ({
    title: s.proformasTitle,
    search: s.proformasSearch,
    searchPh: s.proformasSearchPh,
    status: s.proformasStatus,
    allStatus: s.proformasAllStatus,
    stPaid: s.proformasStPaid,
    stWait: s.proformasStWait,
    stCancel: s.proformasStCancel,
    tableAria: s.proformasTableAria,
    thNum: s.proformasThNum,
    thClient: s.proformasThClient,
    thDate: s.proformasThDate,
    thTotal: s.proformasThTotal,
    thStatus: s.proformasThStatus,
    thActions: s.proformasThActions,
    ariaPrint: s.proformasAriaPrint,
    ariaMail: s.proformasAriaMail,
    ariaEdit: s.proformasAriaEdit,
    ariaDelete: s.proformasAriaDelete,
    ariaConvert: s.proformasAriaConvert,
    empty: s.proformasEmpty,
    loading: s.proformasLoading,
    paginationAria: s.proformasPaginationAria,
    paginationTemplate: s.proformasPaginationTemplate,
    prev: s.proformasPrev,
    next: s.proformasNext,
    convertTitle: s.proformasConvertTitle,
    convertMessage: s.proformasConvertMessage,
    convertConfirm: s.proformasConvertConfirm,
    deleteTitle: s.proformasDeleteTitle,
    deleteMessage: s.proformasDeleteMessage,
    deleteConfirm: s.proformasDeleteConfirm,
    cancel: s.proformasCancel,
    modalAria: s.proformasModalAria,
    eyebrow: s.proformasEyebrow,
    modalTitle: s.proformasModalTitle,
    modalSub: s.proformasModalSub,
    modalTitleEdit: s.proformasModalTitleEdit,
    modalSubEdit: s.proformasModalSubEdit,
    closeAria: s.proformasCloseAria,
    save: s.proformasSave,
    print: s.proformasPrint,
    labelNum: s.proformasLabelNum,
    labelClient: s.proformasLabelClient,
    totalsIncludeHint: '',
    includeRemiseAria: '',
    includeOtherTaxAria: '',
    includeTimbreAria: '',
  }),
};

/** The label of a stored status word in the kind's texts. */
export function statusLabel(texts: DocumentTexts, status: string): string {
  if (status === 'payee') return texts.stPaid;
  if (status === 'en_attente') return texts.stWait;
  if (status === 'annulee') return texts.stCancel;
  return status;
}

/** The classes of a row's status pill: the status word's own, drawn as the list's status badges. */
export function statusPillClass(status: string): string {
  if (status === 'payee') return 'status-pill status-ready list-status list-status--ok';
  if (status === 'en_attente') return 'status-pill status-waiting list-status list-status--warn';
  return 'status-pill status-progress list-status list-status--danger';
}
