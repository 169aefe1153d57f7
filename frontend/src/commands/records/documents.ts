// Invoices, proformas and delivery notes.

/** An invoice; its lines travel as JSON text in `itemsJson`. */
export interface FactureRowDto {
  id: number;
  numero: string;
  client: string;
  clientType: string;
  phone: string;
  address: string;
  nif: string;
  rc: string;
  ai: string;
  nis: string;
  date: string;
  total: number;
  status: string;
  itemsJson: string;
  notes: string;
  paymentMode: string;
  includeStamp: boolean;
  includeDiscount: boolean;
  includeOtherTax: boolean;
  discountPercent: number;
  tvaPercent: number;
  footerText: string;
  otherTaxName: string;
  otherTaxPercent: number;
  timbreAmount: number;
  rowVersion: number;
}

/** A proforma: the invoice's keys without the discount and other-tax switches. */
export type ProformaRowDto = Omit<FactureRowDto, 'includeDiscount' | 'includeOtherTax'>;

export interface DeliveryNoteRowDto {
  id: number;
  numero: string;
  client: string;
  clientType: string;
  phone: string;
  address: string;
  nif: string;
  rc: string;
  ai: string;
  nis: string;
  date: string;
  total: number;
  status: string;
  itemsJson: string;
  notes: string;
  refDocument: string;
  driverName: string;
  vehicle: string;
  rowVersion: number;
}
