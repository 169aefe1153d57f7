import { describe, expect, it } from 'vitest';
import type { DebtRowDto } from '../../commands/records';
import { dashboardStrings } from '../../i18n';
import { debtFiguresFilters, debtsListFilters, defaultDebtFilters, hasDebtFilters } from './debtFilters';
import { debtMissingFields, debtPayload, editDebtForm, newDebtForm } from './debtForm';
import { newPayDraft, payMissingFields, payRequest, paysOverRepairBalance, supplierOfDebt } from './debtPayment';
import { debtSheetRows } from './debtsExport';
import { debtRow } from './debtsTesting';

const fr = dashboardStrings.fr;

const debt = debtRow;

describe('the list filters', () => {
  it('send all eight keys as texts, the stored words unchanged, newest first at the start', () => {
    expect(debtsListFilters({ ...defaultDebtFilters, debtType: 'مورد', status: 'مسدد جزئيا', amountFrom: '12,5' })).toStrictEqual({
      search: '',
      debtType: 'مورد',
      status: 'مسدد جزئيا',
      amountFrom: '12,5',
      amountTo: '',
      dueDateFrom: '',
      dueDateTo: '',
      sortBy: 'latest',
    });
    expect(Object.values(debtFiguresFilters)).toEqual(['', '', '', '', '', '', '', 'latest']);
  });

  it.each([
    ['nothing changed', {}, false],
    ['another order only', { sortBy: 'amount' }, false],
    ['a search of blanks', { search: '   ' }, false],
    ['a search', { search: 'amine' }, true],
    ['a type', { debtType: 'زبون' }, true],
    ['a status', { status: 'مسدد' }, true],
    ['an upper bound', { amountTo: '900' }, true],
    ['a first due day', { dueDateFrom: '2026-01-01' }, true],
  ])('narrow the list or not: %s', (_, change, narrowed) => {
    expect(hasDebtFilters({ ...defaultDebtFilters, ...change })).toBe(narrowed);
  });
});

describe('the debt form', () => {
  it('starts a new debt from the prefill of another screen, else as a customer debt', () => {
    expect(newDebtForm({ type: 'مورد', name: 'Pièces Alger', phone: '021 55' })).toMatchObject({
      id: 0,
      type: 'مورد',
      name: 'Pièces Alger',
      phone: '021 55',
      amount: '',
    });
    expect(newDebtForm(null)).toMatchObject({ type: 'زبون', name: '', phone: '' });
    expect(newDebtForm({ type: ' ', name: 'Amine', phone: '' })).toMatchObject({ type: 'زبون', name: 'Amine' });
  });

  it('sends a new debt open at version 0, trimmed, with today for an empty due day', () => {
    const form = { ...newDebtForm(null), name: '  Amine  ', phone: ' 0550 ', amount: '1500,5', description: 'écran' };
    expect(debtPayload(form, '2026-03-04')).toStrictEqual({
      id: 0,
      type: 'زبون',
      name: 'Amine',
      phone: '0550',
      amount: 1500.5,
      dueDate: '2026-03-04',
      status: 'مفتوح',
      description: 'écran',
      sourceRepairId: 0,
      creationManualCashId: 0,
      rowVersion: 0,
    });
  });

  it('sends an edit with its id, the row version read and the stored status', () => {
    const stored = debt(7, { type: 'مورد', status: 'مسدد جزئيا', amount: 800, dueDate: '2026-05-01', rowVersion: 5 });
    const payload = debtPayload({ ...editDebtForm(stored), amount: '900' }, '2026-03-04');
    expect(payload).toMatchObject({ id: 7, type: 'مورد', amount: 900, dueDate: '2026-05-01', status: 'مسدد جزئيا', rowVersion: 5 });
  });

  it.each([
    ['nothing typed', {}, [fr.debtsFieldName, fr.debtsFieldAmount]],
    ['a name and an amount', { name: 'Amine', amount: '10' }, []],
    ['a blank name', { name: '  ', amount: '10' }, [fr.debtsFieldName]],
    ['an amount of 0', { name: 'Amine', amount: '0' }, [fr.debtsFieldAmount]],
    ['a negative amount', { name: 'Amine', amount: '-3' }, [fr.debtsFieldAmount]],
    ['an amount that is not a number', { name: 'Amine', amount: '12a' }, [fr.debtsFieldAmount]],
  ])('holds the fields a save needs: %s', (_, change, missing) => {
    expect(debtMissingFields({ ...newDebtForm(null), ...change }, fr)).toEqual(missing.map((label) => label.replace(/\s*\*$/, '')));
  });
});

describe('a payment', () => {
  const draft = (row: DebtRowDto, change = {}) => ({ ...newPayDraft(row, '2026-03-04'), ...change });
  const supplierDebt = debt(9, { type: 'مورد', name: 'Pièces Alger', amount: 3000 });
  const supplier = { supplierId: 4, name: ' pièces alger ', outstanding: 5000 };

  it('starts with all that remains, today and the default method', () => {
    expect(draft(debt(1, { amount: 2500.75 }))).toStrictEqual({ amount: '2500.75', date: '2026-03-04', method: '', account: '', note: '', scope: 'debt' });
  });

  it.each([
    [
      'a customer debt',
      debt(1),
      {},
      { command: 'customer_debt_pay', payload: { debtId: 1, amount: 1200, date: '2026-03-04', paymentMethod: 'Espèces', paymentAccount: '', note: 'acompte' } },
    ],
    [
      'a supplier debt alone',
      supplierDebt,
      {},
      { command: 'supplier_debt_pay', payload: { debtId: 9, amount: 1200, date: '2026-03-04', paymentMethod: 'Espèces', paymentAccount: '', note: 'acompte' } },
    ],
    [
      'a supplier debt spread over the supplier',
      supplierDebt,
      { scope: 'supplier' },
      { command: 'supplier_debt_pay', payload: { supplierId: 4, amount: 1200, date: '2026-03-04', paymentMethod: 'Espèces', paymentAccount: '', note: 'acompte' } },
    ],
    [
      "a repair's debt, through the repair's own payment",
      debt(3, { sourceRepairId: 41 }),
      {},
      { command: 'repair_payment_add', payload: { repairId: 41, amount: 1200, date: '2026-03-04', paymentMethod: 'Espèces', paymentAccount: '', note: 'acompte' } },
    ],
  ] as const)('goes to its command: %s', (_, row, change, request) => {
    const typed = draft(row, { amount: '1200', note: ' acompte ', ...change });
    expect(payRequest(row, typed, 'fr', supplierOfDebt(row, [supplier]))).toStrictEqual(request);
  });

  it('sends the method and account picked, and pays one debt when its supplier is not known', () => {
    const typed = draft(supplierDebt, { scope: 'supplier', method: 'CCP', account: ' 0012345 ' });
    expect(payRequest(supplierDebt, typed, 'ar', null)).toStrictEqual({
      command: 'supplier_debt_pay',
      payload: { debtId: 9, amount: 3000, date: '2026-03-04', paymentMethod: 'CCP', paymentAccount: '0012345', note: '' },
    });
    expect(supplierOfDebt(debt(1, { name: 'Pièces Alger' }), [supplier])).toBeNull();
  });

  it.each([
    ["a repair's debt paid in full", debt(3, { sourceRepairId: 41, amount: 2000 }), '2000', false],
    ["a repair's debt paid half a dinar above", debt(3, { sourceRepairId: 41, amount: 2000 }), '2000.5', false],
    ["a repair's debt paid more", debt(3, { sourceRepairId: 41, amount: 2000 }), '2001', true],
    ['a manual debt paid more (the back end answers)', debt(1, { amount: 2000 }), '2500', false],
  ])('is held back above the balance of a repair or not: %s', (_, row, amount, held) => {
    expect(paysOverRepairBalance(row, draft(row, { amount }))).toBe(held);
  });

  it.each([
    ['everything given', {}, []],
    ['no amount', { amount: '' }, [fr.debtsPayAmount]],
    ['no date', { date: ' ' }, [fr.debtsPayDate]],
    ['a CCP without its account', { method: 'CCP' }, ['Compte CCP']],
  ])('holds the fields it needs: %s', (_, change, missing) => {
    expect(payMissingFields(draft(debt(1), change), 'fr', fr).map((label) => label.replace(/\s*\*$/, ''))).toEqual(
      missing.map((label) => label.replace(/\s*\*$/, '')),
    );
  });
});

describe('the spreadsheet rows', () => {
  it('write the stored words in the interface language, nothing owed for a paid debt, and where each debt came from', () => {
    const rows = debtSheetRows(
      [
        debt(1, { description: 'écran' }),
        debt(2, { type: 'مورد', status: 'مسدد', amount: 700 }),
        debt(3, { sourceRepairId: 41, status: 'مسدد جزئيا', amount: 1500.5 }),
        debt(4, { description: 'POS T-0012', dueDate: '' }),
      ],
      'fr',
      fr,
    );
    expect(rows.map((row) => Object.values(row))).toEqual([
      [1, 'Client', 'Client 1', '0550 11 22 33', 4500, 'Ouvert', '2026-03-20', 'Saisie', 'écran'],
      [2, 'Fournisseur', 'Client 2', '0550 11 22 33', 0, 'Solde', '2026-03-20', 'Saisie', ''],
      [3, 'Client', 'Client 3', '0550 11 22 33', 1500.5, 'Partiel', '2026-03-20', 'Reparation #41', ''],
      [4, 'Client', 'Client 4', '0550 11 22 33', 4500, 'Ouvert', '', 'Caisse', 'POS T-0012'],
    ]);
    expect(Object.keys(rows[0]!)).toEqual(['ID', 'Type', 'Nom', 'Telephone', 'Reste DZD', 'Statut', 'Echeance', 'Origine', 'Description']);
    expect(Object.values(debtSheetRows([debt(2, { type: 'مورد' })], 'ar', dashboardStrings.ar)[0]!).slice(1, 2)).toEqual(['مورد']);
  });
});
