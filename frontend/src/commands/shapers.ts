// Plain functions beside the wrappers: records as the back end returns them turned into the
// screens' records, and the screens' records turned into the arguments of their saves. A
// field that is absent means missing or null.
import { canonicalGoodsCategory } from './goodsCategory';
import type { GoodsItemDto, GoodsItemSave, PartItemDto, PartItemSave, RepairDto, RepairPaymentRecord } from './records';

type Loose<T> = { [K in keyof T]?: T[K] | null };

/** The repair screen's record: the repair without the deposit payment fields of a save. */
export type RepairRecord = Omit<RepairDto, 'depositPaymentNote' | 'depositPaymentMethod'>;

type RepairKept = 'id' | 'client' | 'phone' | 'device' | 'issue' | 'price' | 'partsUsed' | 'employee' | 'status' | 'date';

/** A repair as it may arrive: the kept fields present, every other one possibly absent. */
export type RepairWire = Pick<RepairDto, RepairKept> & Loose<Omit<RepairDto, RepairKept>>;

/** What a repair save is built from: a repair record and the deposit payment's note and method. */
export type RepairPayloadSource = RepairWire;

export function toRepairRecord(raw: RepairWire): RepairRecord {
  return {
    id: raw.id,
    client: raw.client,
    phone: raw.phone,
    device: raw.device,
    issue: raw.issue,
    price: raw.price,
    partsUsed: raw.partsUsed,
    employee: raw.employee,
    status: raw.status,
    date: raw.date,
    barcode: raw.barcode ?? '',
    accCharger: Boolean(raw.accCharger),
    accCase: Boolean(raw.accCase),
    accSim: Boolean(raw.accSim),
    accSd: Boolean(raw.accSd),
    accBox: Boolean(raw.accBox),
    brand: raw.brand ?? '',
    imei: raw.imei ?? '',
    color: raw.color ?? '',
    devicePasscode: raw.devicePasscode ?? '',
    deposit: raw.deposit ?? '',
    notes: raw.notes ?? '',
    estimatedDurationDays: raw.estimatedDurationDays ?? 0,
    rowVersion: raw.rowVersion ?? 0,
  };
}

/** Whole days, never below 0; 0 for an absent or non-finite value. */
function wholeDays(days: number | null | undefined): number {
  if (typeof days !== 'number' || !Number.isFinite(days)) return 0;
  return Math.max(0, Math.trunc(days));
}

/** The `repair` argument of `repair_upsert`: all 26 keys of the record. */
export function toRepairPayload(source: RepairPayloadSource): RepairDto {
  return {
    ...toRepairRecord(source),
    estimatedDurationDays: wholeDays(source.estimatedDurationDays),
    depositPaymentNote: source.depositPaymentNote ?? '',
    depositPaymentMethod: source.depositPaymentMethod ?? '',
  };
}

/** The sum of the payments of each repair that has any, by repair id. */
export function sumPaymentsByRepair(
  payments: readonly Pick<RepairPaymentRecord, 'repairId' | 'amount'>[],
): Map<number, number> {
  const sums = new Map<number, number>();
  for (const { repairId, amount } of payments) sums.set(repairId, (sums.get(repairId) ?? 0) + amount);
  return sums;
}

/** The goods screen's record. */
export type GoodsRecord = GoodsItemDto;

type GoodsDefaulted = 'batteryHealth' | 'supplierId' | 'supplierName' | 'supplierReceiptPdf' | 'rowVersion';

/**
 * A goods item as it may arrive. The battery health may come as a number, and from records
 * written by older versions under the column's spelling `battery_health`.
 */
export type GoodsWire = Omit<GoodsItemDto, GoodsDefaulted> &
  Loose<Pick<GoodsItemDto, Exclude<GoodsDefaulted, 'batteryHealth'>>> & {
    batteryHealth?: string | number | null;
    battery_health?: string | number | null;
  };

export function toGoodsRecord(raw: GoodsWire): GoodsRecord {
  const batteryHealth = raw.batteryHealth ?? raw.battery_health ?? '';
  return {
    id: raw.id,
    productName: raw.productName,
    brand: raw.brand,
    model: raw.model,
    category: canonicalGoodsCategory(raw.category),
    quantity: raw.quantity,
    buyPrice: raw.buyPrice,
    sellPrice: raw.sellPrice,
    barcode: raw.barcode,
    imei: raw.imei,
    status: raw.status,
    color: raw.color,
    ram: raw.ram,
    storage: raw.storage,
    cpu: raw.cpu,
    gpu: raw.gpu,
    batteryHealth: String(batteryHealth),
    date: raw.date,
    supplierId: raw.supplierId ?? 0,
    supplierName: raw.supplierName ?? '',
    supplierReceiptPdf: raw.supplierReceiptPdf ?? '',
    rowVersion: raw.rowVersion ?? 0,
  };
}

/** What a goods save is built from: the screen's record and, on an edit, the starting quantity. */
export type GoodsPayloadSource = Omit<GoodsItemDto, 'supplierId' | 'supplierName' | 'supplierReceiptPdf' | 'rowVersion'> &
  Loose<Pick<GoodsItemDto, 'supplierId' | 'supplierName' | 'supplierReceiptPdf' | 'rowVersion'>> & {
    expectedQuantity?: number;
  };

/** The `good` argument of `good_upsert`; the attachment reference is never sent. */
export function toGoodsPayload(record: GoodsPayloadSource): GoodsItemSave {
  return {
    id: record.id,
    productName: record.productName,
    brand: record.brand,
    model: record.model,
    category: canonicalGoodsCategory(record.category),
    quantity: record.quantity,
    buyPrice: record.buyPrice,
    sellPrice: record.sellPrice,
    barcode: record.barcode,
    imei: record.imei,
    status: record.status,
    color: record.color,
    ram: record.ram,
    storage: record.storage,
    cpu: record.cpu,
    gpu: record.gpu,
    batteryHealth: record.batteryHealth.trim(),
    date: record.date,
    supplierId: record.supplierId ?? 0,
    supplierName: (record.supplierName ?? '').trim(),
    ...(record.expectedQuantity === undefined ? {} : { expectedQuantity: record.expectedQuantity }),
    rowVersion: record.rowVersion ?? 0,
  };
}

/** The parts screen's record. */
export type PartRecord = PartItemDto;

type PartDefaulted = 'supplierId' | 'supplierName' | 'supplierReceiptPdf' | 'rowVersion';

/** A spare part as it may arrive. */
export type PartWire = Omit<PartItemDto, PartDefaulted> & Loose<Pick<PartItemDto, PartDefaulted>>;

export function toPartRecord(raw: PartWire): PartRecord {
  return {
    id: raw.id,
    name: raw.name,
    compatibleWith: raw.compatibleWith,
    type: raw.type,
    location: raw.location,
    quantity: raw.quantity,
    buyPrice: raw.buyPrice,
    sellPrice: raw.sellPrice,
    barcode: raw.barcode,
    supplierId: raw.supplierId ?? 0,
    supplierName: raw.supplierName ?? '',
    supplierReceiptPdf: raw.supplierReceiptPdf ?? '',
    rowVersion: raw.rowVersion ?? 0,
  };
}

/** What a part save is built from (see `GoodsPayloadSource`). */
export type PartPayloadSource = PartWire & { expectedQuantity?: number };

/** The `part` argument of `part_upsert`; the attachment reference is never sent. */
export function toPartPayload(record: PartPayloadSource): PartItemSave {
  return {
    id: record.id,
    name: record.name,
    compatibleWith: record.compatibleWith,
    type: record.type,
    location: record.location,
    quantity: record.quantity,
    buyPrice: record.buyPrice,
    sellPrice: record.sellPrice,
    barcode: record.barcode,
    supplierId: record.supplierId ?? 0,
    supplierName: (record.supplierName ?? '').trim(),
    ...(record.expectedQuantity === undefined ? {} : { expectedQuantity: record.expectedQuantity }),
    rowVersion: record.rowVersion ?? 0,
  };
}
