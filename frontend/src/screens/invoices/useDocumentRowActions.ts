// What a row of the list (and the form's print button) does: print the document, mail it as a
// PDF through Gmail, convert it into a delivery note (once at a time, after a question) and
// delete it (after a question); and, for invoices, print the one another screen created.
import { useEffect, useRef, useState } from 'react';
import { deliveryNotesListPage, deliveryNoteUpsert } from '../../commands';
import type { DeliveryNoteRowDto, FactureRowDto } from '../../commands/records';
import { useRequiredFieldsAlert } from '../../components';
import { todayText } from '../../format/numberFormat';
import { useGmailSend } from '../../output';
import type { SendPdfByGmail } from '../../output/useGmailSend';
import { loadShopProfileNow } from '../../output/shopProfile';
import {
  buildDocumentHtml,
  DOCUMENT_PREFIXES,
  documentEmailTexts,
  nextDocumentNumber,
  normalizeDocumentNumber,
  printDocumentHtml,
  type ShopProfile,
} from '../../output/document';
import { failureText } from '../../shared/failureText';
import { deliveryNoteOf } from './deliveryNoteConversion';
import { type DocumentForm, type DocumentRow, documentModelOf, formOfRow, printable } from './documentForm';
import type { DocumentKindRules } from './documentKinds';

/** What the row actions do with the outside world; the page's own by default. */
export interface DocumentOutput {
  printHtml: (html: string) => void;
  loadProfile: () => Promise<ShopProfile | null>;
}

export const pageOutput: DocumentOutput = { printHtml: printDocumentHtml, loadProfile: loadShopProfileNow };

async function profileOrNull(output: DocumentOutput): Promise<ShopProfile | null> {
  try {
    return await output.loadProfile();
  } catch {
    return null;
  }
}

export interface RowActionFrame {
  formatDzd: (amount: number) => string;
  readOnly: boolean;
  canConvertToDeliveryNote: boolean;
  onConvertedToDeliveryNote: (note: DeliveryNoteRowDto) => void;
  printAfterConvertFacture: FactureRowDto | null;
  printAfterConvertToken: number;
  onPrintAfterConvertDone: () => void;
}

export function useDocumentRowActions(
  rules: DocumentKindRules,
  frame: RowActionFrame,
  hooks: { afterWrite: () => void; reloadList: () => void; now: () => Date },
  output: DocumentOutput = pageOutput,
  sendMail?: SendPdfByGmail,
) {
  const gmail = useGmailSend(sendMail);
  const [converting, setConverting] = useState<DocumentRow | null>(null);
  const [convertBusy, setConvertBusy] = useState(false);
  const [deleting, setDeleting] = useState<DocumentRow | null>(null);
  const alert = useRequiredFieldsAlert();
  const convertRunning = useRef(false);

  const print = async (form: DocumentForm) => {
    if (!printable(form)) return;
    const profile = await profileOrNull(output);
    output.printHtml(buildDocumentHtml(rules.kind, documentModelOf(form), profile, frame.formatDzd));
  };

  const mail = async (row: DocumentRow) => {
    const form = formOfRow(row, rules.kind);
    if (!printable(form) || gmail.busy) return;
    const profile = await profileOrNull(output);
    const html = buildDocumentHtml(rules.kind, documentModelOf(form), profile, frame.formatDzd);
    await gmail.sendByGmail({
      html,
      ...documentEmailTexts(rules.kind, { numero: form.numero, date: form.date, clientName: form.client }, profile),
    });
  };

  const convert = async () => {
    const row = converting;
    setConverting(null);
    if (row === null || convertRunning.current || frame.readOnly || !frame.canConvertToDeliveryNote) return;
    convertRunning.current = true;
    setConvertBusy(true);
    try {
      const latest = (await deliveryNotesListPage({ search: '', status: 'all' }, 1, 1)).items[0] ?? null;
      const numero = normalizeDocumentNumber(nextDocumentNumber(latest, DOCUMENT_PREFIXES.deliveryNote, hooks.now()));
      const note = deliveryNoteOf(row, rules.kind, numero, todayText(hooks.now()));
      if (note === null) return;
      const stored = await deliveryNoteUpsert(note);
      frame.onConvertedToDeliveryNote(stored);
    } catch (error) {
      alert.showSaveError(failureText(error, 'Échec de la transformation.'));
    } finally {
      convertRunning.current = false;
      setConvertBusy(false);
    }
  };

  const confirmDelete = async () => {
    const row = deleting;
    setDeleting(null);
    if (row === null || frame.readOnly) return;
    try {
      await rules.remove(row.id);
    } catch (error) {
      // The list simply stays as it was.
      console.warn('document delete failed', error);
    }
    hooks.afterWrite();
  };

  // The invoice another screen created: printed once when its counter rises past the last seen.
  // An invoice still held when the screen mounts (the hand-over opened its section first) is one.
  const seenToken = useRef(
    frame.printAfterConvertToken - (frame.printAfterConvertFacture === null ? 0 : 1),
  );
  useEffect(() => {
    if (frame.printAfterConvertToken <= seenToken.current) return;
    seenToken.current = frame.printAfterConvertToken;
    const held = frame.printAfterConvertFacture;
    if (held === null) return;
    hooks.reloadList();
    void print(formOfRow(held, rules.kind)).finally(frame.onPrintAfterConvertDone);
  }, [frame.printAfterConvertToken]);

  return {
    print,
    printRow: (row: DocumentRow) => void print(formOfRow(row, rules.kind)),
    mail: (row: DocumentRow) => void mail(row),
    mailBusy: gmail.busy,
    gmailAlertProps: gmail.gmailAlertProps,
    converting,
    convertBusy,
    askConvert: (row: DocumentRow) => {
      if (!frame.readOnly && frame.canConvertToDeliveryNote && !convertRunning.current) setConverting(row);
    },
    closeConvert: () => {
      if (!convertRunning.current) setConverting(null);
    },
    confirmConvert: () => void convert(),
    deleting,
    askDelete: (row: DocumentRow) => {
      if (!frame.readOnly) setDeleting(row);
    },
    closeDelete: () => setDeleting(null),
    confirmDelete: () => void confirmDelete(),
    alertProps: alert.validationAlertProps,
  };
}
