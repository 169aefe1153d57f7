// A cashbook row and a drawer state for the cash screen's tests: a manual money-in movement of
// 1000 DZD, and a closed drawer expecting 10 000 DZD, with the fields a test changes.
import type { CashbookEntryDto, CashRegisterStateDto } from '../../commands/records';

export function cashEntry(rowId: string, change: Partial<CashbookEntryDto> = {}): CashbookEntryDto {
  return {
    rowId,
    source: 'manual',
    entryType: 'دخول',
    amount: 1000,
    date: '2026-03-04',
    paymentMethod: 'نقدي',
    note: '',
    repairId: null,
    repairClient: null,
    saleItem: null,
    saleQty: null,
    manualLabel: `Mouvement ${rowId}`,
    manualCategory: null,
    recordedAt: '',
    ...change,
  };
}

export function drawerState(change: Partial<CashRegisterStateDto> = {}): CashRegisterStateDto {
  return {
    openingBalanceDzd: 2000,
    isSessionOpen: false,
    sessionOpenedAt: '',
    lastClosedAt: '',
    lastCountedPhysicalDzd: 0,
    lastExpectedDzd: 0,
    lastDifferenceDzd: 0,
    computedNetMovementDzd: 8000,
    computedExpectedBalanceDzd: 10000,
    sessionOpeningPhysicalDzd: 0,
    sessionNetSinceOpenDzd: 0,
    sessionTotalInDzd: 0,
    sessionTotalOutDzd: 0,
    sessionOperationCount: 0,
    sessionManualCount: 0,
    ...change,
  };
}
