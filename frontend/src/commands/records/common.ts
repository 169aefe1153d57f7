// Records shared by several areas. Every record travels as JSON with camelCase keys; integers
// (ids, counts, row versions, page numbers) are whole numbers, amounts are numbers of dinars.

/** One page of a list and the number of rows that match over all pages. */
export interface ListPage<T> {
  items: T[];
  totalCount: number;
}

/** The filter of the lists that search one text. A missing key reads as the empty text. */
export interface SearchFilters {
  search?: string;
}

/** The shared {search, status} filter of the document lists. */
export interface SearchStatusFilters {
  search?: string;
  status?: string;
}

/** A file as base64 text: a PDF attachment, or a file read on this station. */
export interface AttachmentBytes {
  fileName: string;
  dataBase64: string;
}

/** The display name under which an attachment was stored. */
export interface AttachmentFileName {
  fileName: string;
}

/** The reply of both PDF commands: where the file was written and its cleaned name. */
export interface PdfExportResultDto {
  pdfPath: string;
  fileName: string;
}

/** One row of the audit log. */
export interface AuditEntry {
  id: number;
  at: string;
  actor: string;
  action: string;
  entity: string;
  entityId: number;
  details: string;
}
