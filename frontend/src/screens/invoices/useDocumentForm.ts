// The form of an invoice or a proforma: opened empty with the suggested number at the header's
// "new" request or filled from a row with its directory link, its lines and stock pickers, the
// save (once at a time, the missing-fields alert first, the failure box after a refusal) and,
// for a paid invoice, its cancellation.
import { useEffect, useRef, useState } from 'react';
import { customersSimpleListPage } from '../../commands';
import type { PickedCustomer } from '../../components';
import { stripRequiredMark, useRequiredFieldsAlert, useSubmitGuard } from '../../components';
import { useTokenRequests } from '../../components/listScreen';
import { todayText } from '../../format/numberFormat';
import { type DocumentLine, nextDocumentNumber } from '../../output/document';
import { failureText } from '../../shared/failureText';
import type { DocumentKindRules, DocumentTexts } from './documentKinds';
import {
  type DocumentForm,
  type DocumentRow,
  documentMissingFields,
  emptyLine,
  formOfRow,
  lockOf,
  newDocumentForm,
  STATUS_CANCELLED,
  typedDescription,
} from './documentForm';
import { lineFromEntry, type StockEntry } from '../../components/stockPicker';

/** The link to the customer directory: the chosen customer's id and the text of the field. */
export interface DirectoryLink {
  id: number | null;
  text: string;
}

const noLink: DirectoryLink = { id: null, text: '' };
const DIRECTORY_LOOKUP_ROWS = 100;
const DIRECTORY_LOOKUP_TEXT = 48;
const noSpaces = (text: string) => text.replace(/\s+/g, '');

/** The directory customer of a stored document: same name and phone, else the same name. */
export async function lookUpDirectoryLink(row: DocumentRow): Promise<DirectoryLink> {
  const name = (row.client ?? '').trim();
  const phone = noSpaces(row.phone ?? '');
  const search = (name !== '' ? name : phone).slice(0, DIRECTORY_LOOKUP_TEXT);
  if (search === '') return noLink;
  const found = (await customersSimpleListPage({ search }, 1, DIRECTORY_LOOKUP_ROWS)).items;
  const sameName = found.filter((customer) => customer.name.trim() === name);
  const match = sameName.find((customer) => noSpaces(customer.phone) === phone) ?? sameName[0];
  return match === undefined ? noLink : { id: match.id, text: match.name };
}

export interface FailureBox {
  message: string;
}

export interface DocumentFormHooks {
  /** The list and the stock lists are read again after each write. */
  afterWrite: () => void;
  reloadList: () => void;
  reloadStock: () => void;
  latest: () => Promise<DocumentRow | null>;
  now: () => Date;
}

export function useDocumentForm(
  rules: DocumentKindRules,
  texts: DocumentTexts,
  frame: { readOnly: boolean; addTriggerToken: number },
  hooks: DocumentFormHooks,
) {
  const [form, setForm] = useState<DocumentForm | null>(null);
  const [link, setLink] = useState<DirectoryLink>(noLink);
  const [pickerLine, setPickerLine] = useState<number | null>(null);
  const [failure, setFailure] = useState<FailureBox | null>(null);
  const [askCancel, setAskCancel] = useState(false);
  const requiredAlert = useRequiredFieldsAlert();
  const saveGuard = useSubmitGuard();
  const today = () => todayText(hooks.now());
  const opening = useRef(0);

  const close = () => {
    setForm(null);
    setLink(noLink);
    setPickerLine(null);
    setAskCancel(false);
  };

  const suggestNumber = async () => {
    let latest: DocumentRow | null = null;
    try {
      latest = await hooks.latest();
    } catch (error) {
      console.warn('latest document failed', error);
    }
    return nextDocumentNumber(latest, rules.prefix, hooks.now());
  };

  const openNew = async () => {
    const ticket = ++opening.current;
    const numero = await suggestNumber();
    if (ticket !== opening.current) return;
    setLink(noLink);
    setPickerLine(null);
    setForm(newDocumentForm(numero, today()));
  };
  useTokenRequests(frame.addTriggerToken, () => {
    if (!frame.readOnly) void openNew();
  });

  // A new document whose number was emptied gets the suggestion again.
  const emptyNewNumber = form !== null && form.id <= 0 && form.numero.trim() === '';
  useEffect(() => {
    if (!emptyNewNumber) return undefined;
    let current = true;
    void suggestNumber().then((numero) => {
      if (current) setForm((draft) => (draft !== null && draft.id <= 0 && draft.numero.trim() === '' ? { ...draft, numero } : draft));
    });
    return () => {
      current = false;
    };
  }, [emptyNewNumber]);

  const openEdit = async (row: DocumentRow) => {
    if (frame.readOnly) return;
    const ticket = ++opening.current;
    hooks.reloadStock();
    let found = noLink;
    try {
      found = await lookUpDirectoryLink(row);
    } catch (error) {
      console.warn('customer directory lookup failed', error);
    }
    if (ticket !== opening.current) return;
    setLink(found);
    setPickerLine(null);
    setForm(formOfRow(row, rules.kind));
  };

  const lock = form === null ? 'none' : lockOf(form, rules.kind);

  const change = (patch: Partial<DocumentForm>) => setForm((draft) => (draft === null ? draft : { ...draft, ...patch }));
  const changeLine = (index: number, next: (line: DocumentLine) => DocumentLine) =>
    setForm((draft) => (draft === null ? draft : { ...draft, items: draft.items.map((line, at) => (at === index ? next(line) : line)) }));

  const lines = {
    add: () => setForm((draft) => (draft === null ? draft : { ...draft, items: [...draft.items, emptyLine()] })),
    remove: (index: number) => {
      setPickerLine(null);
      setForm((draft) => (draft === null || draft.items.length <= 1 ? draft : { ...draft, items: draft.items.filter((_, at) => at !== index) }));
    },
    describe: (index: number, description: string) => changeLine(index, (line) => typedDescription(line, description)),
    setQuantity: (index: number, quantity: string) => changeLine(index, (line) => ({ ...line, quantity })),
    setUnitPrice: (index: number, unitPrice: string) => changeLine(index, (line) => ({ ...line, unitPrice })),
    choose: (index: number, entry: StockEntry) => {
      changeLine(index, (line) => lineFromEntry(line, entry));
      setPickerLine(null);
    },
    togglePicker: (index: number) => setPickerLine((open) => (open === index ? null : index)),
    closePicker: () => setPickerLine(null),
  };

  const directory = {
    link,
    type: (text: string) => setLink({ id: null, text }),
    pick: (customer: PickedCustomer) => {
      setLink({ id: customer.id, text: customer.name });
      change({ client: customer.name, phone: customer.phone });
    },
    unlink: () => setLink(noLink),
  };

  const send = (draft: DocumentForm, fallback: string, after: () => void) =>
    saveGuard.runSubmit(async () => {
      hooks.reloadStock();
      try {
        await rules.upsert(draft, today());
        after();
        close();
        hooks.afterWrite();
      } catch (error) {
        after();
        hooks.reloadList();
        setFailure({ message: failureText(error, fallback) });
      }
    });

  const save = () => {
    if (form === null || frame.readOnly) return;
    if (requiredAlert.showMissingFields(documentMissingFields(form, stripRequiredMark(texts.labelNum)))) return;
    void send(form, 'Échec de l’enregistrement.', () => {});
  };

  const confirmCancel = () => {
    if (form === null || lock !== 'paid' || frame.readOnly) return;
    void send({ ...form, status: STATUS_CANCELLED }, 'Échec de l’annulation.', () => setAskCancel(false));
  };

  return {
    form,
    change,
    lines,
    pickerLine,
    directory,
    lock,
    openNew,
    openEdit,
    close,
    save,
    saving: saveGuard.submitting,
    askCancel,
    openCancel: () => setAskCancel(lock === 'paid'),
    closeCancel: () => setAskCancel(false),
    confirmCancel,
    failure,
    closeFailure: () => setFailure(null),
    requiredAlert,
  };
}

export type DocumentFormState = ReturnType<typeof useDocumentForm>;
