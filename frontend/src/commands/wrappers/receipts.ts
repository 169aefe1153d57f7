// Goods receipts and the PDF attachments of receipts and stock items. An attachment's bytes
// cross between stations only inside these commands: the file is read and opened on the
// station where the operator sits, and stored by the station that holds the database.
import { callCommand, invokeLocal } from '../callCommand';
import type { InventoryEntityKind, InventoryReceiptRowDto, ReceiptValidatePayment, SearchStatusFilters } from '../records';

export const inventoryReceiptsListPage = (filters: SearchStatusFilters, page: number, pageSize: number) =>
  callCommand('inventory_receipts_list_page', { filters, page, pageSize });

export const inventoryReceiptUpsert = (receipt: InventoryReceiptRowDto) =>
  callCommand('inventory_receipt_upsert', { receipt });

/** Validates a receipt, recording the supplier payment when one is given. */
export const inventoryReceiptValidate = (id: number, payment?: ReceiptValidatePayment | null) =>
  callCommand('inventory_receipt_validate', { id, payment: payment ?? null });

export const inventoryReceiptCancel = (id: number) => callCommand('inventory_receipt_cancel', { id });

export const inventoryReceiptDelete = (id: number) => callCommand('inventory_receipt_delete', { id });

/** Reads a file of this station as its name and base64 content. */
export const readFileBase64 = (path: string) => invokeLocal('read_file_base64', { path });

/** Opens a PDF with this station's default viewer. */
export const openPdfBytes = (fileName: string, dataBase64: string) =>
  invokeLocal('open_pdf_bytes', { fileName, dataBase64 });

/** Attaches the PDF at `path` (a file of this station) to a receipt. */
export async function inventoryReceiptDocPdfSaveBytes(id: number, path: string) {
  const { fileName, dataBase64 } = await readFileBase64(path);
  return callCommand('inventory_receipt_doc_pdf_save_bytes', { id, fileName, dataBase64 });
}

/** Fetches a receipt's PDF and opens it on this station. */
export async function inventoryReceiptDocPdfLoadBytes(id: number): Promise<void> {
  const { fileName, dataBase64 } = await callCommand('inventory_receipt_doc_pdf_load_bytes', { id });
  await openPdfBytes(fileName, dataBase64);
}

export const inventoryReceiptDocPdfRemove = (id: number) => callCommand('inventory_receipt_doc_pdf_remove', { id });

/** Attaches the PDF at `path` (a file of this station) as a goods item's or part's supplier receipt. */
export async function inventorySupplierReceiptSaveBytes(kind: InventoryEntityKind, id: number, path: string) {
  const { fileName, dataBase64 } = await readFileBase64(path);
  return callCommand('inventory_supplier_receipt_save_bytes', { kind, id, fileName, dataBase64 });
}

/** Fetches a stock item's supplier receipt and opens it on this station. */
export async function inventorySupplierReceiptLoadBytes(kind: InventoryEntityKind, id: number): Promise<void> {
  const { fileName, dataBase64 } = await callCommand('inventory_supplier_receipt_load_bytes', { kind, id });
  await openPdfBytes(fileName, dataBase64);
}

export const inventorySupplierReceiptRemove = (kind: InventoryEntityKind, id: number) =>
  callCommand('inventory_supplier_receipt_remove', { kind, id });
