import { cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { keyDownNow } from './keyPressTesting';
import {
  FrameDialogOpenContext,
  isBadgeCode,
  publishScanNotice,
  type ScanNotice,
  scanBeepTones,
  subscribeScanNotices,
  useBarcodeScanner,
  type BarcodeScannerOptions,
} from './useBarcodeScanner';

function Listener(props: BarcodeScannerOptions) {
  useBarcodeScanner(props);
  return null;
}

let field: HTMLInputElement;
let pinField: HTMLInputElement;
let reachedField: string[];

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2026, 11, 15, 9, 0, 0));
  field = document.createElement('input');
  pinField = document.createElement('input');
  pinField.type = 'password';
  document.body.append(field, pinField);
  field.focus();
  reachedField = [];
  for (const input of [field, pinField]) {
    input.addEventListener('keydown', (event) => {
      if (!event.defaultPrevented) reachedField.push(event.key);
    });
  }
});

afterEach(() => {
  cleanup();
  field.remove();
  pinField.remove();
  vi.useRealTimers();
});

interface Press {
  readonly key: string;
  /** Milliseconds since the previous press. */
  readonly after: number;
  readonly ctrl?: boolean;
  /** Typed into the password field instead of the text field. */
  readonly pin?: boolean;
}

function press(key: string, ctrl = false, target: HTMLInputElement = field): KeyboardEvent {
  const event = keyDownNow({ key, ctrlKey: ctrl });
  target.dispatchEvent(event);
  return event;
}

function typeSequence(presses: readonly Press[]): void {
  for (const { key, after, ctrl, pin } of presses) {
    vi.advanceTimersByTime(after);
    press(key, ctrl ?? false, pin === true ? pinField : field);
  }
}

const burst = (text: string, gap = 20): Press[] => [...text].map((key, index) => ({ key, after: index === 0 ? 500 : gap }));
const intoPin = (presses: Press[]): Press[] => presses.map((entry) => ({ ...entry, pin: true }));

describe('useBarcodeScanner bursts', () => {
  it.each<[string, Press[], string[], string[]]>([
    ['eight fast characters and Enter', [...burst('12345678'), { key: 'Enter', after: 20 }], ['12345678'], [...'12345678']],
    ['eight fast characters without Enter end after 120 ms', burst('ABCD1234'), ['ABCD1234'], [...'ABCD1234']],
    ['three letters 150 ms apart', burst('abc', 150), [], ['a', 'b', 'c']],
    ['two characters then Enter', [...burst('ab'), { key: 'Enter', after: 20 }], [], ['a', 'b', 'Enter']],
    ['a burst with a space', burst('12 345'), [], [...'12 345']],
    [
      'Shift between the characters does not break it',
      [...burst('ab'), { key: 'Shift', after: 30 }, { key: 'C', after: 30 }, { key: 'd', after: 30 }, { key: 'Enter', after: 10 }],
      ['abCd'],
      ['a', 'b', 'Shift', 'C', 'd'],
    ],
    [
      'a Shift 100 ms late is no part of the burst, and the next letter starts anew',
      [...burst('abc'), { key: 'Shift', after: 100 }, { key: 'd', after: 50 }, { key: 'e', after: 20 }, { key: 'f', after: 20 }],
      ['abc', 'def'],
      ['a', 'b', 'c', 'Shift', 'd', 'e', 'f'],
    ],
    [
      'Shift moves the clock: a letter 20 ms after it continues a burst 105 ms old',
      [...burst('ab'), { key: 'Shift', after: 85 }, { key: 'c', after: 20 }, { key: 'd', after: 20 }, { key: 'e', after: 20 }, { key: 'Enter', after: 10 }],
      ['abcde'],
      ['a', 'b', 'Shift', 'c', 'd', 'e'],
    ],
    [
      'a Ctrl key neither extends nor breaks the burst',
      [...burst('1234'), { key: 'v', after: 10, ctrl: true }, { key: '5', after: 60 }, { key: 'Enter', after: 10 }],
      ['12345'],
      ['1', '2', '3', '4', 'v', '5'],
    ],
    [
      'a pause longer than 80 ms restarts the collection',
      [...burst('999'), { key: '1', after: 90 }, { key: '2', after: 20 }, { key: '3', after: 20 }, { key: 'Enter', after: 20 }],
      ['123'],
      ['9', '9', '9', '1', '2', '3'],
    ],
    [
      'a PIN typed fast into a password field is no scan, and its Enter reaches the form',
      intoPin([...burst('00004821'), { key: 'Enter', after: 20 }]),
      [],
      [...'00004821', 'Enter'],
    ],
    [
      'a key in a password field ends the burst begun in another field',
      [...burst('12'), { key: '3', after: 20, pin: true }, { key: '4', after: 20 }, { key: '5', after: 20 }, { key: '6', after: 20 }, { key: 'Enter', after: 20 }],
      ['456'],
      ['1', '2', '3', '4', '5', '6'],
    ],
  ])('%s', (_label, presses, scans, keysReachingField) => {
    const onScan = vi.fn();
    render(<Listener active onScan={onScan} />);
    typeSequence(presses);
    vi.advanceTimersByTime(119);
    const beforeIdleEnd = onScan.mock.calls.length;
    vi.advanceTimersByTime(1);
    expect(onScan.mock.calls.map(([code]) => code)).toEqual(scans);
    expect(reachedField).toEqual(keysReachingField);
    // A burst ended by Enter is reported at once, the last one without Enter only 120 ms
    // after its last key.
    const endedByEnter = presses.at(-1)?.key === 'Enter';
    expect(beforeIdleEnd).toBe(scans.length === 0 || endedByEnter ? scans.length : scans.length - 1);
  });

  it('reports the burst only at the 120 ms mark when there is no Enter', () => {
    const onScan = vi.fn();
    render(<Listener active onScan={onScan} />);
    typeSequence(burst('ABCD1234'));
    vi.advanceTimersByTime(119);
    expect(onScan).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(onScan).toHaveBeenCalledTimes(1);
  });

  it.each<[string, string, boolean, string[]]>([
    ['a badge reaches a badge listener', 'EMP-1234', true, ['EMP-1234']],
    ['a badge does not reach a product listener', 'EMP-1234', false, []],
    ['digits and a letter after EMP- are no badge', 'EMP-12A4', false, ['EMP-12A4']],
    ['digits and a letter after EMP- do not reach a badge listener', 'EMP-12A4', true, []],
    ['the lower-case prefix with one digit is a badge', 'emp-7', true, ['emp-7']],
    ['a product code does not reach a badge listener', '6130000123456', true, []],
  ])('%s', (_label, code, acceptBadges, scans) => {
    const onScan = vi.fn();
    render(<Listener active onScan={onScan} acceptBadges={acceptBadges} />);
    typeSequence([...burst(code), { key: 'Enter', after: 20 }]);
    vi.advanceTimersByTime(200);
    expect(onScan.mock.calls.map(([scanned]) => scanned)).toEqual(scans);
  });

  it('withholds a badge from the focused field from its fourth character on', () => {
    render(<Listener active onScan={vi.fn()} acceptBadges />);
    typeSequence([...burst('EMP-42'), { key: 'Enter', after: 20 }]);
    expect(reachedField).toEqual(['E', 'M', 'P']);
  });

  it('hands one burst to every active listener, each with its own filter', () => {
    const products = vi.fn();
    const badges = vi.fn();
    render(
      <>
        <Listener active onScan={products} />
        <Listener active onScan={badges} acceptBadges />
      </>,
    );
    typeSequence([...burst('EMP-9'), { key: 'Enter', after: 20 }, ...burst('PRD-77'), { key: 'Enter', after: 20 }]);
    expect(badges.mock.calls).toEqual([['EMP-9']]);
    expect(products.mock.calls).toEqual([['PRD-77']]);
  });

  it('stops listening and forgets the collected text when it turns inactive', () => {
    const onScan = vi.fn();
    const view = render(<Listener active onScan={onScan} />);
    typeSequence(burst('1234'));
    view.rerender(<Listener active={false} onScan={onScan} />);
    vi.advanceTimersByTime(500);
    typeSequence([...burst('5678'), { key: 'Enter', after: 20 }]);
    view.rerender(<Listener active onScan={onScan} />);
    typeSequence([{ key: '9', after: 20 }, { key: '8', after: 20 }, { key: 'Enter', after: 20 }]);
    vi.advanceTimersByTime(500);
    expect(onScan).not.toHaveBeenCalled();
    expect(reachedField.at(-1)).toBe('Enter');
  });

  it.each<[string, boolean, boolean, string[]]>([
    ['a dialog of the frame silences a screen listener', true, false, []],
    ['the page-wide listener hears through the dialogs of the frame', true, true, ['ABC123']],
    ['without a dialog of the frame the screen listener hears', false, false, ['ABC123']],
  ])('%s', (_label, frameDialogOpen, duringFrameDialogs, scans) => {
    const onScan = vi.fn();
    render(
      <FrameDialogOpenContext.Provider value={frameDialogOpen}>
        <Listener active onScan={onScan} duringFrameDialogs={duringFrameDialogs} />
      </FrameDialogOpenContext.Provider>,
    );
    typeSequence([...burst('ABC123'), { key: 'Enter', after: 20 }]);
    expect(onScan.mock.calls.map(([code]) => code)).toEqual(scans);
    // An Enter that ends no scan reaches the focused field.
    expect(reachedField.at(-1) === 'Enter').toBe(scans.length === 0);
  });

  it('forgets what was typed under a dialog of the frame and listens again once it closes', () => {
    const onScan = vi.fn();
    const under = (open: boolean) => (
      <FrameDialogOpenContext.Provider value={open}>
        <Listener active onScan={onScan} />
      </FrameDialogOpenContext.Provider>
    );
    const view = render(under(true));
    typeSequence(burst('1234'));
    view.rerender(under(false));
    typeSequence([{ key: '5', after: 20 }, { key: 'Enter', after: 20 }]);
    expect(onScan).not.toHaveBeenCalled();
    typeSequence([...burst('778899'), { key: 'Enter', after: 20 }]);
    expect(onScan.mock.calls).toEqual([['778899']]);
  });

  it('calls the latest onScan given', () => {
    const first = vi.fn();
    const second = vi.fn();
    const view = render(<Listener active onScan={first} />);
    view.rerender(<Listener active onScan={second} />);
    typeSequence([...burst('ABC123'), { key: 'Enter', after: 20 }]);
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledWith('ABC123');
  });

  it('honours minLength', () => {
    const onScan = vi.fn();
    render(<Listener active onScan={onScan} minLength={6} />);
    typeSequence([...burst('12345'), { key: 'Enter', after: 20 }, ...burst('123456'), { key: 'Enter', after: 20 }]);
    expect(onScan.mock.calls).toEqual([['123456']]);
    expect(reachedField.filter((key) => key === 'Enter')).toHaveLength(1);
  });
});

describe('isBadgeCode', () => {
  it.each([
    ['EMP-1', true],
    ['  emp-0042  ', true],
    ['Emp-12', true],
    ['EMP-', false],
    ['EMP-12A', false],
    ['XEMP-12', false],
    ['EMP 12', false],
    ['EMP-١٢', false],
  ])('%j → %s', (code, expected) => {
    expect(isBadgeCode(code)).toBe(expected);
  });
});

describe('scan notices and beeps', () => {
  it('numbers notices and hands them to the subscribers in order, not to later ones', () => {
    const seen: string[] = [];
    const early = subscribeScanNotices((notice: ScanNotice) => seen.push(`a${notice.id}:${notice.kind}`));
    const later = subscribeScanNotices((notice: ScanNotice) => seen.push(`b${notice.id}:${notice.title}`));
    publishScanNotice({ kind: 'in', title: 'Amine' });
    later();
    publishScanNotice({ kind: 'error', title: 'x', sub: 'y' });
    early();
    publishScanNotice({ kind: 'out', title: 'nobody hears' });
    expect(seen).toHaveLength(3);
    const ids = seen.map((entry) => Number(/\d+/.exec(entry)?.[0]));
    expect(ids[0]).toBe(ids[1]);
    expect(ids[2]).toBe((ids[0] ?? 0) + 1);
    expect(seen[0]).toMatch(/^a\d+:in$/);
    expect(seen[1]).toMatch(/^b\d+:Amine$/);
    expect(seen[2]).toMatch(/^a\d+:error$/);
  });

  it.each([
    ['in', [[1046, 0, 0.12]]],
    ['out', [[660, 0, 0.16]]],
    ['error', [[280, 0, 0.14], [200, 0.16, 0.2]]],
  ])('beep for %s', (kind, tones) => {
    expect(scanBeepTones(kind).map((tone) => [tone.frequency, tone.startS, tone.lengthS])).toEqual(tones);
  });
});
