// Stock rows and catalogue items for the point-of-sale tests.
import type { GoodsItemDto, PartItemDto, SaleRowDto } from '../../commands/records';
import type { CatalogItem } from './catalog';

export function goodRow(id: number, fields: Partial<GoodsItemDto> = {}): GoodsItemDto {
  return {
    id,
    productName: `Good ${id}`,
    brand: '',
    model: '',
    category: '',
    quantity: 5,
    buyPrice: 0,
    sellPrice: 100,
    barcode: '',
    imei: '',
    status: '',
    color: '',
    ram: '',
    storage: '',
    cpu: '',
    gpu: '',
    batteryHealth: '',
    date: '2026-01-01',
    supplierId: 0,
    supplierName: '',
    supplierReceiptPdf: '',
    rowVersion: 1,
    ...fields,
  };
}

export function partRow(id: number, fields: Partial<PartItemDto> = {}): PartItemDto {
  return {
    id,
    name: `Part ${id}`,
    compatibleWith: '',
    type: '',
    location: '',
    quantity: 5,
    buyPrice: 0,
    sellPrice: 50,
    barcode: '',
    supplierId: 0,
    supplierName: '',
    supplierReceiptPdf: '',
    rowVersion: 1,
    ...fields,
  };
}

export function catalogItem(key: string, fields: Partial<CatalogItem> = {}): CatalogItem {
  const [kind, id] = key.split('-');
  return {
    key,
    sourceKind: kind === 'part' ? 'part' : 'good',
    sourceId: Number(id),
    label: key,
    barcode: '',
    unitPrice: 100,
    stock: 5,
    searchText: '',
    ...fields,
  };
}

export function saleRow(id: number, fields: Partial<SaleRowDto> = {}): SaleRowDto {
  return {
    id,
    item: `Sale ${id}`,
    quantity: 1,
    unitPrice: 100,
    total: 100,
    date: '2026-12-17',
    customerName: '',
    customerPhone: '',
    isCredit: false,
    finalizePosDebt: false,
    posDebtAmount: 0,
    posDebtPaidAmount: 0,
    posDebtDescription: '',
    ...fields,
  };
}
