import { describe, expect, it } from 'vitest';
import { repairStatusWords } from '../../i18n';
import {
  addPartLine,
  amountDzd,
  composePartsUsed,
  makeRepairBarcode,
  newRepairDraft,
  parsePartsUsed,
  patternOf,
  remainingDzd,
  repairIsLate,
  repairMissingFields,
  repairSavePayload,
  savesIntoCancellation,
  statusChoices,
  storedRepairDraft,
  unlockCodeOf,
  withPattern,
  withUnlockCode,
} from './repairForm';

describe('the generated barcode', () => {
  it.each([
    ['the last eight digits of the time and the low end of the number', 1_717_171_234_567, 0, 'QX-71234567-100'],
    ['the high end of the number', 1_717_171_234_567, 0.99999, 'QX-71234567-999'],
    ['a time of fewer than eight digits, padded', 1234, 0.5, 'QX-00001234-550'],
  ])('takes %s', (_, nowMs, random, expected) => {
    expect(makeRepairBarcode(nowMs, () => random)).toBe(expected);
  });

  it('gives a stored repair without barcode a new one and keeps an existing one', () => {
    const draft = newRepairDraft('2026-03-04', 1_700_000_000_000, () => 0);
    const bare = storedRepairDraft({ ...draft.record, id: 5, barcode: '  ' }, 1_700_000_000_123, () => 0);
    expect(bare.record.barcode).toBe('QX-00000123-100');
    const kept = storedRepairDraft({ ...draft.record, id: 5, barcode: 'AB-7' }, 1_700_000_000_123, () => 0);
    expect(kept.record.barcode).toBe('AB-7');
  });
});

describe('the screen-lock pattern in the unlock code', () => {
  it.each([
    ['a code and a new pattern', '1234', [0, 4, 8], '1234 p:0-4-8'],
    ['no code: the token alone', '', [2, 1], 'p:2-1'],
    ['an earlier token replaced, blanks collapsed', '  12   p:1-2  34 p:5 ', [6, 7], '12 34 p:6-7'],
    ['a repeated or out-of-grid dot dropped', 'x', [3, 3, 9, 4], 'x p:3-4'],
    ['no dots: the token removed', '0000 p:1-2-3', [], '0000'],
  ])('applies %s', (_, passcode, dots, expected) => {
    expect(withPattern(passcode, dots)).toBe(expected);
  });

  it.each([
    ['the first token', '12 p:0-4-8 p:1-2', [0, 4, 8]],
    ['only the dots 0 to 8, each once', 'p:9-1-1-12-3', [1, 3]],
    ['no token', '1234', []],
  ])('reads %s', (_, passcode, dots) => {
    expect(patternOf(passcode)).toEqual(dots);
  });

  it('edits the code while the pattern stays', () => {
    expect(unlockCodeOf('12 p:0-4-8')).toBe('12');
    expect(withUnlockCode('12 p:0-4-8', '5678')).toBe('5678 p:0-4-8');
    expect(withUnlockCode('12 p:0-4-8', '')).toBe('p:0-4-8');
    expect(withUnlockCode('12', '99')).toBe('99');
  });
});

describe('the parts-used text', () => {
  it.each([
    ['Ecran x2#15', [{ name: 'Ecran', quantity: 2, partId: 15 }]],
    ['Vitre x tactile x1', [{ name: 'Vitre x tactile', quantity: 1, partId: null }]],
    ['Batterie X3', [{ name: 'Batterie', quantity: 3, partId: null }]],
    ['Ecran x 2', [{ name: 'Ecran', quantity: 2, partId: null }]],
    ['Ecran x0', [{ name: 'Ecran', quantity: 1, partId: null }]],
    ['Ecran x2#abc | Ecran x2#-4', [{ name: 'Ecran', quantity: 2, partId: null }, { name: 'Ecran', quantity: 2, partId: null }]],
    ['Ecranx2', [{ name: 'Ecranx2', quantity: 1, partId: null }]],
    ['Nappe x#5', [{ name: 'Nappe x#5', quantity: 1, partId: null }]],
    ['Batterie Xiaomi', [{ name: 'Batterie Xiaomi', quantity: 1, partId: null }]],
    ['a | - | b x2', [{ name: 'a', quantity: 1, partId: null }, { name: '-', quantity: 1, partId: null }, { name: 'b', quantity: 2, partId: null }]],
    [' - ', []],
    ['', []],
  ])('reads %j', (text, items) => {
    expect(parsePartsUsed(text)).toEqual(items);
  });

  it('writes the lines back in the form the back end reads, "-" for none', () => {
    const lines = [
      { name: ' Ecran ', quantity: 1, partId: 12 },
      { name: 'Nappe', quantity: 2, partId: null },
      { name: '  ', quantity: 3, partId: 4 },
    ];
    expect(composePartsUsed(lines)).toBe('Ecran x1#12 | Nappe x2');
    expect(parsePartsUsed(composePartsUsed(lines))).toEqual([
      { name: 'Ecran', quantity: 1, partId: 12 },
      { name: 'Nappe', quantity: 2, partId: null },
    ]);
    expect(composePartsUsed([])).toBe('-');
  });

  it('adds one more of a listed part to its line, and a new part as a line of one', () => {
    const once = addPartLine([], { id: 7, name: 'Ecran' });
    const twice = addPartLine(addPartLine(once, { id: 9, name: 'Nappe' }), { id: 7, name: 'Ecran' });
    expect(twice).toEqual([
      { name: 'Ecran', quantity: 2, partId: 7 },
      { name: 'Nappe', quantity: 1, partId: 9 },
    ]);
  });
});

describe('amount texts', () => {
  it.each([
    ['2 500 DA', 2500],
    ['12,500', 13],
    ['1.250.000', 1250000],
    ['1.234,56', 123456],
    ['٣٥٠٠', 3500],
    ['0.5', 1],
    ['-300', 300],
    ['', 0],
    ['abc', 0],
  ])('reads %j as %d dinars', (text, dinars) => {
    expect(amountDzd(text)).toBe(dinars);
  });

  it('never leaves a negative remainder', () => {
    expect(remainingDzd('5000', 1500)).toBe(3500);
    expect(remainingDzd('5000', 6000)).toBe(0);
  });
});

describe('the late rule', () => {
  const today = new Date(2024, 0, 5, 9, 0);
  it.each([
    ['due yesterday, waiting', 'قيد الانتظار', '2024-01-01', 3, true],
    ['due today', 'قيد الانتظار', '2024-01-02', 3, false],
    ['no estimated duration', 'قيد الانتظار', '2023-01-01', 0, false],
    ['repaired, with a trailing blank', 'تم الإصلاح ', '2023-01-01', 3, false],
    ['delivered', 'تم التسليم', '2023-01-01', 3, false],
    ['cancelled', 'تم الإلغاء', '2023-01-01', 3, false],
    ['a date with a time part', 'قيد الانتظار', ' 2024-01-01T18:00:00', 3, true],
    ['a date that does not read', 'قيد الانتظار', '01/01/2024', 3, false],
    ['an unbounded duration', 'قيد الانتظار', '2024-01-01', Number.MAX_SAFE_INTEGER, false],
  ])('%s', (_, status, date, days, late) => {
    expect(repairIsLate(status, date, days, today)).toBe(late);
  });
});

describe('the save of the form', () => {
  const base = () => {
    const draft = newRepairDraft('2026-03-04', 1_772_600_000_000, () => 0.25);
    draft.record = { ...draft.record, client: 'Amine', phone: '0555 12 34 56', brand: 'Samsung', device: 'A52', issue: 'شاشة مكسورة' };
    return draft;
  };

  it('starts a new ticket waiting, today, with no parts, and sends every key', () => {
    const payload = repairSavePayload(base(), 'fr', 'Acompte (1er versement)');
    expect(Object.keys(payload)).toHaveLength(26);
    expect(payload).toMatchObject({
      id: 0,
      status: 'قيد الانتظار',
      date: '2026-03-04',
      partsUsed: '-',
      price: '0',
      deposit: '0',
      rowVersion: 0,
      depositPaymentNote: 'Acompte (1er versement)',
      depositPaymentMethod: 'Espèces',
    });
    expect(payload.barcode).toMatch(/^QX-\d{8}-325$/);
  });

  it.each([
    ['ar', 'نقدي'],
    ['en', 'Cash'],
    ['es', 'Efectivo'],
  ] as const)('pays the deposit in the cash word of %s', (language, word) => {
    expect(repairSavePayload(base(), language, 'x').depositPaymentMethod).toBe(word);
  });

  it('sends the typed deposit note, the parts and the typed amounts', () => {
    const draft = base();
    draft.record = { ...draft.record, price: '4 500', deposit: '1000', estimatedDurationDays: 2.7 };
    draft.lines = [{ name: 'Ecran', quantity: 1, partId: 12 }, { name: 'Vitre', quantity: 2, partId: 3 }];
    draft.depositNote = '  avance  ';
    const payload = repairSavePayload(draft, 'fr', 'Acompte (1er versement)');
    expect(payload).toMatchObject({ price: '4 500', deposit: '1000', partsUsed: 'Ecran x1#12 | Vitre x2#3', depositPaymentNote: 'avance', estimatedDurationDays: 2 });
  });

  it('sends a cancelled repair without parts and with a deposit of 0, and asks before cancelling', () => {
    const draft = storedRepairDraft({ ...base().record, id: 9, deposit: '1000', partsUsed: 'Ecran x1#12', rowVersion: 4 }, 0);
    expect(savesIntoCancellation(draft)).toBe(false);
    draft.record = { ...draft.record, status: 'تم الإلغاء' };
    expect(savesIntoCancellation(draft)).toBe(true);
    expect(repairSavePayload(draft, 'fr', 'x')).toMatchObject({ id: 9, partsUsed: '-', deposit: '0', rowVersion: 4, status: 'تم الإلغاء' });
    // A repair opened cancelled is saved without a second question.
    expect(savesIntoCancellation({ ...draft, openedStatus: ' تم الإلغاء' })).toBe(false);
  });

  const labels = { client: 'Client', phone: 'Tel', brand: 'Marque', device: 'Modele', issue: 'Panne', employee: 'Technicien' };
  it.each([
    ['a complete ticket without parts', {}, [], []],
    ['blank customer and device fields', { client: ' ', brand: '', device: '' }, [], ['Client', 'Marque', 'Modele']],
    ['parts without technician', {}, [{ name: 'Ecran', quantity: 1, partId: 1 }], ['Technicien']],
    ['parts with a technician', { employee: 'Karim' }, [{ name: 'Ecran', quantity: 1, partId: 1 }], []],
  ])('needs nothing more than the missing labels for %s', (_, change, lines, missing) => {
    const draft = base();
    draft.record = { ...draft.record, ...change };
    draft.lines = lines;
    expect(repairMissingFields(draft, labels)).toEqual(missing);
  });

  it('offers the four stored statuses, and keeps an unknown stored one', () => {
    expect(statusChoices('قيد الانتظار')).toEqual([...repairStatusWords]);
    expect(statusChoices('جاهز')).toEqual([...repairStatusWords, 'جاهز']);
  });
});
