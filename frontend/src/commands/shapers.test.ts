// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { canonicalGoodsCategory } from './goodsCategory';
import type { GoodsItemDto, PartItemDto, RepairDto } from './records';
import { isRefusal } from './refusals';
import {
  type GoodsWire,
  type RepairWire,
  sumPaymentsByRepair,
  toGoodsPayload,
  toGoodsRecord,
  toPartPayload,
  toPartRecord,
  toRepairPayload,
  toRepairRecord,
} from './shapers';
import { repairKept, wireRecord } from './wireRecordsTesting';

// The keys of the back end's repair record, in its order (wireRecords.json, the back end's own dump).
const repairWireKeys = (): string[] => wireRecord('RepairDto')?.keys.map((k) => k.key) ?? [];

const repairDefaults = {
  barcode: '',
  accCharger: false,
  accCase: false,
  accSim: false,
  accSd: false,
  accBox: false,
  brand: '',
  imei: '',
  color: '',
  devicePasscode: '',
  deposit: '',
  notes: '',
  estimatedDurationDays: 0,
  rowVersion: 0,
};

const fullRepair: RepairDto = {
  ...repairKept,
  barcode: 'AB12',
  accCharger: true,
  accCase: true,
  accSim: false,
  accSd: true,
  accBox: false,
  brand: 'Xiaomi',
  imei: '8601',
  color: 'Bleu',
  devicePasscode: 'p:0-1-2',
  deposit: '1000',
  notes: 'rayure',
  estimatedDurationDays: 2,
  rowVersion: 9,
  depositPaymentNote: '',
  depositPaymentMethod: '',
};

describe('repair records', () => {
  it.each<[string, RepairWire]>([
    ['missing', repairKept],
    [
      'null',
      {
        ...repairKept,
        barcode: null,
        accCharger: null,
        accBox: null,
        brand: null,
        imei: null,
        color: null,
        devicePasscode: null,
        deposit: null,
        notes: null,
        estimatedDurationDays: null,
        rowVersion: null,
      },
    ],
  ])('default every field that is %s', (_, raw) => {
    expect(toRepairRecord(raw)).toStrictEqual({ ...repairKept, ...repairDefaults });
  });

  it('keep every field the back end sent, and drop the deposit payment fields', () => {
    const { depositPaymentNote: _, depositPaymentMethod: __, ...record } = fullRepair;
    expect(toRepairRecord({ ...fullRepair, depositPaymentNote: 'x' })).toStrictEqual(record);
  });

  it.each([
    [2.9, 2],
    [-3, 0],
    [0.4, 0],
    [Number.NaN, 0],
    [null, 0],
    [undefined, 0],
  ])('save %s days as %s whole days', (days, whole) => {
    const payload = toRepairPayload({ ...repairKept, ...(days === undefined ? {} : { estimatedDurationDays: days }) });
    expect(payload.estimatedDurationDays).toBe(whole);
  });

  it("save every key of the back end's record in its order, the deposit payment fields included", () => {
    const minimal = toRepairPayload(repairKept);
    expect(repairWireKeys()).toHaveLength(26);
    expect(Object.keys(minimal)).toStrictEqual(repairWireKeys());
    expect(minimal).toStrictEqual({
      ...repairKept,
      ...repairDefaults,
      depositPaymentNote: '',
      depositPaymentMethod: '',
    });

    const withDeposit = toRepairPayload({ ...fullRepair, depositPaymentNote: 'Acompte', depositPaymentMethod: 'نقدي' });
    expect(withDeposit).toStrictEqual({ ...fullRepair, depositPaymentNote: 'Acompte', depositPaymentMethod: 'نقدي' });
  });

  it('sum the payments of each repair that has any', () => {
    const sums = sumPaymentsByRepair([
      { repairId: 3, amount: 1000 },
      { repairId: 5, amount: 250.5 },
      { repairId: 3, amount: 500 },
    ]);
    expect([...sums]).toEqual([
      [3, 1500],
      [5, 250.5],
    ]);
    expect(sumPaymentsByRepair([]).size).toBe(0);
  });
});

const goodsItem: GoodsItemDto = {
  id: 8,
  productName: 'ThinkPad T480',
  brand: 'Lenovo',
  model: 'T480',
  category: 'لابتوب',
  quantity: 2,
  buyPrice: 45000,
  sellPrice: 60000,
  barcode: '123',
  imei: '',
  status: 'كمية منخفضة',
  color: 'Noir',
  ram: '16',
  storage: '512',
  cpu: 'i5',
  gpu: '',
  batteryHealth: '88',
  date: '2026-01-10',
  supplierId: 2,
  supplierName: 'Pièces Alger',
  supplierReceiptPdf: 'bon.pdf',
  rowVersion: 4,
};

describe('goods records', () => {
  const { batteryHealth: _b, supplierId: _s, supplierName: _n, supplierReceiptPdf: _p, rowVersion: _r, ...kept } =
    goodsItem;

  it.each<[string, GoodsWire, string]>([
    ['the record key', { ...kept, batteryHealth: '91' }, '91'],
    ['a number', { ...kept, batteryHealth: 85 }, '85'],
    ['the column spelling', { ...kept, battery_health: '77' }, '77'],
    ['the record key before the column spelling', { ...kept, batteryHealth: '70', battery_health: '60' }, '70'],
    ['nowhere', kept, ''],
  ])('read the battery health from %s', (_, raw, shown) => {
    expect(toGoodsRecord(raw).batteryHealth).toBe(shown);
  });

  it('default the supplier fields and the row version, and canonicalise the category', () => {
    expect(toGoodsRecord({ ...kept, category: ' لاب توب ', supplierName: null })).toStrictEqual({
      ...kept,
      category: 'لابتوب',
      batteryHealth: '',
      supplierId: 0,
      supplierName: '',
      supplierReceiptPdf: '',
      rowVersion: 0,
    });
    expect(toGoodsRecord(goodsItem)).toStrictEqual(goodsItem);
  });

  it('save without the attachment, with the category canonical and the texts trimmed', () => {
    const payload = toGoodsPayload({
      ...goodsItem,
      category: 'هواتف',
      batteryHealth: ' 88 ',
      supplierName: ' Pièces Alger ',
      expectedQuantity: 5,
    });
    const { supplierReceiptPdf: _, ...sent } = goodsItem;
    expect(payload).toStrictEqual({ ...sent, category: 'هاتف', expectedQuantity: 5 });
  });

  it('save a new good without an expected quantity and with the defaults', () => {
    const payload = toGoodsPayload({ ...kept, batteryHealth: '' });
    expect('expectedQuantity' in payload).toBe(false);
    expect('supplierReceiptPdf' in payload).toBe(false);
    expect(payload).toMatchObject({ supplierId: 0, supplierName: '', rowVersion: 0 });
  });
});

const part: PartItemDto = {
  id: 4,
  name: 'Écran A54',
  compatibleWith: 'A54',
  type: 'écran',
  location: 'B2',
  quantity: 3,
  buyPrice: 4000,
  sellPrice: 6500,
  barcode: '-',
  supplierId: 2,
  supplierName: 'Pièces Alger',
  supplierReceiptPdf: 'bon.pdf',
  rowVersion: 2,
};

describe('part records', () => {
  const { supplierId: _s, supplierName: _n, supplierReceiptPdf: _p, rowVersion: _r, ...kept } = part;

  it('default the supplier fields and the row version', () => {
    expect(toPartRecord({ ...kept, supplierId: null })).toStrictEqual({
      ...kept,
      supplierId: 0,
      supplierName: '',
      supplierReceiptPdf: '',
      rowVersion: 0,
    });
    expect(toPartRecord(part)).toStrictEqual(part);
  });

  it.each([
    ['an edit', { ...part, supplierName: '  Pièces Alger ', expectedQuantity: 1 }, { expectedQuantity: 1 }],
    ['a new part', { ...kept, id: 0 }, { id: 0, supplierId: 0, supplierName: '', rowVersion: 0 }],
  ])('save %s without the attachment', (_, record, expected) => {
    const { supplierReceiptPdf: __, ...sent } = part;
    const payload = toPartPayload(record);
    expect(payload).toStrictEqual({ ...sent, ...expected });
    expect('supplierReceiptPdf' in payload).toBe(false);
  });
});

describe('canonicalGoodsCategory', () => {
  it.each([
    ['هواتف', 'هاتف'],
    ['  هواتف  ', 'هاتف'],
    ['لاب توب', 'لابتوب'],
    ['لاب   توب', 'لابتوب'],
    ['لاب\u200cتوب', 'لابتوب'],
    ['كرت الشاشة', 'كرت شاشة'],
    ['كرت\tالشاشة', 'كرت شاشة'],
    ['هاتف', 'هاتف'],
    ['ساعة  ذكية ', 'ساعة ذكية'],
    ['Cafe\u0301', 'Café'],
    ['', ''],
  ])('gives %j the stored form %j', (category, canonical) => {
    expect(canonicalGoodsCategory(category)).toBe(canonical);
  });
});

describe('isRefusal', () => {
  it.each([
    ['the code word at the start of the text', 'RECEIPT_VALIDATED: bon validé', 'receiptValidated', true],
    ['the code word inside an error', new Error('Refus: RECEIPT_STOCK_GONE (article 4)'), 'receiptStockGone', true],
    ['the remote deletion refusal', 'Suppression non autorisée à distance : effectuez-la sur le poste serveur.', 'remoteDeletionRefused', true],
    ['another refusal', 'RECEIPT_DEBT_PAID', 'receiptLegacy', false],
    ['a failure without text', { code: 3 }, 'badgeUnknown', false],
  ] as const)('recognises %s', (_, failure, kind, recognised) => {
    expect(isRefusal(failure, kind)).toBe(recognised);
  });
});
