// Where a PDF attachment lives: a goods receipt, or the supplier receipt of a goods item or a
// spare part. The attachment widget stores, fetches and removes it through one of these, so
// that any form can carry it by naming its record.
import { callCommand, invokeLocal } from '../commands/callCommand';
import type { AttachmentBytes, AttachmentFileName, InventoryEntityKind } from '../commands/records';

export interface PdfAttachmentTarget {
  /** Stores the content (base64) under a display name on the station that holds the data. */
  save: (fileName: string, dataBase64: string) => Promise<AttachmentFileName>;
  /** The stored display name and content. */
  load: () => Promise<AttachmentBytes>;
  remove: () => Promise<null>;
}

export const receiptPdfTarget = (id: number): PdfAttachmentTarget => ({
  save: (fileName, dataBase64) => callCommand('inventory_receipt_doc_pdf_save_bytes', { id, fileName, dataBase64 }),
  load: () => callCommand('inventory_receipt_doc_pdf_load_bytes', { id }),
  remove: () => callCommand('inventory_receipt_doc_pdf_remove', { id }),
});

export const stockItemPdfTarget = (kind: InventoryEntityKind, id: number): PdfAttachmentTarget => ({
  save: (fileName, dataBase64) => callCommand('inventory_supplier_receipt_save_bytes', { kind, id, fileName, dataBase64 }),
  load: () => callCommand('inventory_supplier_receipt_load_bytes', { kind, id }),
  remove: () => callCommand('inventory_supplier_receipt_remove', { kind, id }),
});

/** Opens PDF bytes in this station's viewer, wherever they were fetched from. */
export const openPdfOnThisStation = ({ fileName, dataBase64 }: AttachmentBytes) =>
  invokeLocal('open_pdf_bytes', { fileName, dataBase64 });

/** The base64 content of a file that the operator picked, read in the page. */
export function readFileAsBase64(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const url = reader.result;
      if (typeof url !== 'string') return reject(new Error('unreadable'));
      const comma = url.indexOf(',');
      resolve(comma < 0 ? '' : url.slice(comma + 1));
    };
    reader.onerror = () => reject(reader.error ?? new Error('unreadable'));
    reader.readAsDataURL(file);
  });
}
