// Repair tickets and their payments.

/** A repair ticket: the 26 keys of the back end's record, all present in every reply. */
export interface RepairDto {
  id: number;
  client: string;
  phone: string;
  device: string;
  issue: string;
  /** The estimated cost, a free amount text in dinars. */
  price: string;
  partsUsed: string;
  employee: string;
  /** The stored status word. */
  status: string;
  date: string;
  barcode: string;
  accCharger: boolean;
  accCase: boolean;
  accSim: boolean;
  accSd: boolean;
  accBox: boolean;
  brand: string;
  imei: string;
  color: string;
  devicePasscode: string;
  /** The deposit, a free amount text in dinars. */
  deposit: string;
  notes: string;
  estimatedDurationDays: number;
  rowVersion: number;
  /** Save only: the note of the payment that a deposit creates. Empty in replies. */
  depositPaymentNote: string;
  /** Save only: the payment method of that payment. Empty in replies. */
  depositPaymentMethod: string;
}

/** The filters of the repair list and statistics; a missing key sets no condition. */
export interface RepairListFiltersDto {
  search?: string;
  status?: string;
  advancedStatus?: string;
  device?: string;
  issue?: string;
  dateFrom?: string;
  dateTo?: string;
  minPrice?: string;
  maxPrice?: string;
  employee?: string;
  unpaidOnly?: boolean;
}

export interface RepairStats {
  repairStatTotal: number;
  repairStatWeek: number;
  repairProcessing: number;
  repairReadyTotal: number;
  repairReadyToday: number;
  todayIncomeDzd: number;
  yesterdayIncomeDzd: number;
}

export interface RepairPaymentInsert {
  repairId: number;
  amount: number;
  date: string;
  note?: string;
  paymentMethod?: string;
  paymentAccount?: string;
}

export interface RepairPaymentUpdate {
  id: number;
  amount: number;
  date: string;
  note?: string;
  paymentMethod?: string;
  paymentAccount?: string;
}

/** One repair payment with its repair's client. */
export interface RepairPaymentRecord {
  id: number;
  repairId: number;
  amount: number;
  date: string;
  note: string;
  repairClient: string;
  paymentMethod: string;
  paymentAccount: string;
}

export interface RepairPaidTotal {
  repairId: number;
  totalPaid: number;
}
