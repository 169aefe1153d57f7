// A whole repair ticket as the repair form sends it, for the tests that need one stored: a
// ticket waiting for its repair, with no deposit, no accessory and no part, unless the test says
// otherwise.
import type { RepairDto } from '../../../frontend/src/commands/records';

export function repairTicket(fields: Partial<RepairDto> & Pick<RepairDto, 'client'>): RepairDto {
  return {
    id: 0,
    phone: '0661 00 11 22',
    device: 'Galaxy A15',
    issue: 'شاشة مكسورة',
    price: '8500',
    partsUsed: '-',
    employee: '',
    status: 'قيد الانتظار',
    date: '2026-12-01',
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
    deposit: '0',
    notes: '',
    estimatedDurationDays: 0,
    rowVersion: 0,
    depositPaymentNote: '',
    depositPaymentMethod: 'نقدي',
    ...fields,
  };
}
