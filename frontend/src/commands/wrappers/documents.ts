// Invoices, proformas, delivery notes and the PDF files made from printed documents.
import { callCommand, invokeLocal } from '../callCommand';
import type { DeliveryNoteRowDto, FactureRowDto, ProformaRowDto, SearchStatusFilters } from '../records';

export const facturesListPage = (filters: SearchStatusFilters, page: number, pageSize: number) =>
  callCommand('factures_list_page', { filters, page, pageSize });

export const factureUpsert = (facture: FactureRowDto) => callCommand('facture_upsert', { facture });

export const factureDelete = (id: number) => callCommand('facture_delete', { id });

export const proformasListPage = (filters: SearchStatusFilters, page: number, pageSize: number) =>
  callCommand('proformas_list_page', { filters, page, pageSize });

export const proformaUpsert = (proforma: ProformaRowDto) => callCommand('proforma_upsert', { proforma });

export const proformaDelete = (id: number) => callCommand('proforma_delete', { id });

export const deliveryNotesListPage = (filters: SearchStatusFilters, page: number, pageSize: number) =>
  callCommand('delivery_notes_list_page', { filters, page, pageSize });

export const deliveryNoteUpsert = (deliveryNote: DeliveryNoteRowDto) =>
  callCommand('delivery_note_upsert', { deliveryNote });

export const deliveryNoteDelete = (id: number) => callCommand('delivery_note_delete', { id });

/** Prints one document's HTML to a PDF in this station's Downloads folder. */
export const exportPrintHtmlToPdf = (html: string, fileName: string) =>
  invokeLocal('export_print_html_to_pdf', { html, fileName });

/** Writes a PDF that the page made itself into this station's Downloads folder. */
export const savePdfBytesToDownloads = (bytes: Uint8Array | readonly number[], fileName: string) =>
  invokeLocal('save_pdf_bytes_to_downloads', { bytes: Array.from(bytes), fileName });
