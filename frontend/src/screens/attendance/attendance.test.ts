import { describe, expect, it, vi } from 'vitest';
import { uiLanguages } from '../../i18n';
import { attendanceStrings, badgeDisplayCode, formatAttendanceMinutes } from './attendanceStrings';
import { scanReply } from './attendanceTesting';
import { createBadgeScanHandler, scanFailureOutcome, scanReplyOutcome } from './scanFeedback';

const reply = scanReply;

describe('attendance texts', () => {
  it('every language has the same keys, none of them blank', () => {
    const keys = Object.keys(attendanceStrings.ar).sort();
    expect(keys).toHaveLength(53);
    for (const language of uiLanguages) {
      expect(Object.keys(attendanceStrings[language]).sort()).toEqual(keys);
      for (const value of Object.values(attendanceStrings[language])) {
        if (typeof value === 'string') expect(value.trim()).not.toBe('');
      }
    }
  });

  it.each([
    ['fr', 135, '2 h 15 min'],
    ['fr', 0, '0 h 0 min'],
    ['fr', -30, '0 h 0 min'],
    ['fr', 59.6, '1 h 0 min'],
    ['fr', 600, '10 h 0 min'],
    ['ar', 135, '2 س 15 د'],
    ['en', Number.NaN, '0 h 0 min'],
  ] as const)('%s: %s minutes read %s', (language, minutes, text) => {
    expect(formatAttendanceMinutes(language, minutes)).toBe(text);
  });

  it.each([
    ['EMP-0042', 42, 'EMP-0042'],
    ['  EMP-0042 ', 42, 'EMP-0042'],
    ['', 42, 'EMP-42'],
    ['   ', 42, 'EMP-42'],
    ['-', 42, 'EMP-42'],
    ['—', 7, 'EMP-7'],
  ])('badge code %j of employee %i prints %s', (stored, id, printed) => {
    expect(badgeDisplayCode(stored, id)).toBe(printed);
  });
});

describe('scan feedback', () => {
  it.each([
    ['in', reply({ action: 'in' }), { kind: 'in', title: 'Samir — entree', sub: '08:05' }, 'in'],
    [
      'out',
      reply({ action: 'out', atTime: '12:20', dayMinutes: 255, present: false }),
      { kind: 'out', title: 'Samir — sortie', sub: '12:20 · Heures: 4 h 15 min' },
      'out',
    ],
    ['ignored', reply({ action: 'ignored', atTime: '08:05' }), { kind: 'ignored', title: 'Scan double ignore' }, null],
    [
      'done',
      reply({ action: 'done', dayMinutes: 480 }),
      { kind: 'ignored', title: 'Samir — journee deja pointee', sub: 'Heures: 8 h 0 min' },
      null,
    ],
  ] as const)('a reply %s', (_label, answer, feedback, tone) => {
    expect(scanReplyOutcome('fr', answer)).toEqual({ feedback, tone });
  });

  it.each([
    ['the bare refusal', 'BADGE_UNKNOWN', { kind: 'unknown', title: 'Badge inconnu' }],
    ['a refusal inside a longer text', 'remote: BADGE_UNKNOWN', { kind: 'unknown', title: 'Badge inconnu' }],
    ['an error object', new Error('database is locked'), { kind: 'error', title: 'Pointage impossible', sub: 'database is locked' }],
    ['a long text', 'x'.repeat(300), { kind: 'error', title: 'Pointage impossible', sub: 'x'.repeat(160) }],
  ])('a failure: %s', (_label, failure, feedback) => {
    expect(scanFailureOutcome('fr', failure)).toEqual({ feedback, tone: 'error' });
  });

  it('Arabic feedback uses the Arabic texts', () => {
    expect(scanReplyOutcome('ar', reply({ action: 'in' })).feedback.title).toBe('Samir — دخول');
    expect(scanFailureOutcome('ar', 'BADGE_UNKNOWN').feedback.title).toBe('بطاقة غير معروفة');
  });
});

describe('one listener’s handling of codes', () => {
  it.each([
    ['the same code within a second', ['EMP-1', 'EMP-1'], [0, 999], ['EMP-1']],
    ['the same code after a second', ['EMP-1', 'EMP-1'], [0, 1000], ['EMP-1', 'EMP-1']],
    ['two codes in quick turn', ['EMP-1', 'EMP-2'], [0, 10], ['EMP-1', 'EMP-2']],
    ['surrounding spaces trimmed', [' EMP-1 ', 'EMP-1'], [0, 10], ['EMP-1']],
    ['an empty code', ['   '], [0], []],
  ])('%s', async (_label, codes, times, sent) => {
    const scan = vi.fn(async (code: string) => reply({ badgeCode: code }));
    let clock = 0;
    const handler = createBadgeScanHandler(scan, () => clock);
    for (const [index, code] of codes.entries()) {
      clock = times[index] ?? 0;
      await handler.handle(code, 'fr');
    }
    expect(scan.mock.calls.map(([code]) => code)).toEqual(sent);
  });
});
