// Keyboard-wedge scanners: a scan is a fast burst of key presses, usually ended by Enter.
// The hook tells such bursts from typing anywhere in the page and hands each complete code
// to the listening screen. Employee badges ("EMP-" and digits) only reach listeners that
// ask for them, so a badge never lands in a product search and a product code never
// records attendance. Beside it: the badge test, the attendance-dialog flag, the bus of
// scan notices and the confirmation beep.
//
// Two things are never a scan, whatever their pace: keys typed into a password field (a PIN
// typed quickly must not become a search, nor its Enter be withheld from its form), and keys
// typed while one of the frame's own dialogs covers the page (login, PIN change, message,
// confirmation), during which the screens' listeners rest as they do for their own dialogs.
import { createContext, useContext, useEffect, useRef } from 'react';

/** Two counted key presses belong to one burst when at most this far apart. */
export const SCAN_KEY_GAP_MS = 80;
/** A burst ends after this long without a character key. */
export const SCAN_IDLE_END_MS = 120;

const BADGE_CODE = /^EMP-[0-9]+$/i;

/** "EMP-" and one or more digits, in any case, after trimming. */
export function isBadgeCode(text: string): boolean {
  return BADGE_CODE.test(text.trim());
}

function startsAsBadge(text: string): boolean {
  return text.toUpperCase().startsWith('EMP-');
}

/** True while a dialog of the frame (login, PIN change, message, confirmation) is open. */
export const FrameDialogOpenContext = createContext(false);

function isPasswordField(target: EventTarget | null): boolean {
  return target instanceof HTMLInputElement && target.type === 'password';
}

export interface BarcodeScannerOptions {
  readonly active: boolean;
  readonly onScan: (code: string) => void;
  readonly minLength?: number;
  readonly acceptBadges?: boolean;
  /** Listens on while a dialog of the frame is open (the page-wide badge listener); false by default. */
  readonly duringFrameDialogs?: boolean;
}

/**
 * Listens to the page's key presses while `active` and no dialog of the frame is open (unless
 * `duringFrameDialogs`); renders nothing.
 */
export function useBarcodeScanner({
  active,
  onScan,
  minLength = 3,
  acceptBadges = false,
  duringFrameDialogs = false,
}: BarcodeScannerOptions): void {
  const onScanRef = useRef(onScan);
  useEffect(() => {
    onScanRef.current = onScan;
  }, [onScan]);
  const frameDialogOpen = useContext(FrameDialogOpenContext);
  const listening = active && (duringFrameDialogs || !frameDialogOpen);

  useEffect(() => {
    if (!listening) return undefined;
    let collected = '';
    let lastKeyAt = 0;
    let timer: ReturnType<typeof setTimeout> | undefined;

    const clearTimer = () => {
      if (timer !== undefined) clearTimeout(timer);
      timer = undefined;
    };

    const endBurst = () => {
      clearTimer();
      const code = collected.trim();
      collected = '';
      if (code.length < minLength) return;
      if (/\s/.test(code)) return;
      if (isBadgeCode(code) !== acceptBadges) return;
      onScanRef.current(code);
    };

    const onKeyDown = (event: KeyboardEvent) => {
      if (event.ctrlKey || event.altKey || event.metaKey) return;
      const now = event.timeStamp > 0 ? event.timeStamp : performance.now();
      const gap = now - lastKeyAt;
      lastKeyAt = now;

      // A password field's keys, its Enter included, go to the field alone and end any burst.
      if (isPasswordField(event.target)) {
        collected = '';
        clearTimer();
        return;
      }
      if (event.key === 'Enter') {
        if (collected.length >= minLength) {
          event.preventDefault();
          event.stopPropagation();
          endBurst();
        } else {
          collected = '';
          clearTimer();
        }
        return;
      }
      if (event.key.length !== 1) return;

      collected = gap > SCAN_KEY_GAP_MS ? event.key : collected + event.key;
      if (startsAsBadge(collected)) {
        event.preventDefault();
        event.stopPropagation();
      }
      clearTimer();
      timer = setTimeout(endBurst, SCAN_IDLE_END_MS);
    };

    document.addEventListener('keydown', onKeyDown, true);
    return () => {
      document.removeEventListener('keydown', onKeyDown, true);
      clearTimer();
      collected = '';
    };
  }, [listening, minLength, acceptBadges]);
}

let attendanceDialogOpen = false;

export function setAttendanceDialogOpen(open: boolean): void {
  attendanceDialogOpen = open;
}

export function isAttendanceDialogOpen(): boolean {
  return attendanceDialogOpen;
}

export type ScanNoticeKind = 'in' | 'out' | 'ignored' | 'unknown' | 'error';

export interface ScanNotice {
  readonly kind: ScanNoticeKind;
  readonly title: string;
  readonly sub?: string;
  readonly id: number;
}

const noticeSubscribers = new Set<(notice: ScanNotice) => void>();
let nextNoticeId = 1;

/** Gives the notice the next id and hands it to every subscriber, in subscription order. */
export function publishScanNotice(notice: Omit<ScanNotice, 'id'>): void {
  const published: ScanNotice = { ...notice, id: nextNoticeId };
  nextNoticeId += 1;
  for (const subscriber of [...noticeSubscribers]) subscriber(published);
}

/** Subscribes to later scan notices; returns the unsubscribe function. */
export function subscribeScanNotices(callback: (notice: ScanNotice) => void): () => void {
  const subscriber = (notice: ScanNotice) => callback(notice);
  noticeSubscribers.add(subscriber);
  return () => {
    noticeSubscribers.delete(subscriber);
  };
}

interface Tone {
  readonly frequency: number;
  readonly startS: number;
  readonly lengthS: number;
}

/** The tones of a beep: a high one for a check-in, a lower one for a check-out, two low ones otherwise. */
export function scanBeepTones(kind: string): readonly Tone[] {
  if (kind === 'in') return [{ frequency: 1046, startS: 0, lengthS: 0.12 }];
  if (kind === 'out') return [{ frequency: 660, startS: 0, lengthS: 0.16 }];
  return [
    { frequency: 280, startS: 0, lengthS: 0.14 },
    { frequency: 200, startS: 0.16, lengthS: 0.2 },
  ];
}

/** Plays the confirmation beep of a scan; silent when the page has no audio output. */
export function playScanBeep(kind: string): void {
  try {
    const AudioOutput = window.AudioContext;
    if (AudioOutput === undefined) return;
    const audio = new AudioOutput();
    const t0 = audio.currentTime;
    for (const tone of scanBeepTones(kind)) {
      const oscillator = audio.createOscillator();
      const gain = audio.createGain();
      oscillator.type = 'sine';
      oscillator.frequency.value = tone.frequency;
      const start = t0 + tone.startS;
      const end = start + tone.lengthS;
      gain.gain.setValueAtTime(0.0001, start);
      gain.gain.exponentialRampToValueAtTime(0.25, start + 0.01);
      gain.gain.exponentialRampToValueAtTime(0.0001, end);
      oscillator.connect(gain);
      gain.connect(audio.destination);
      oscillator.start(start);
      oscillator.stop(end + 0.02);
    }
    window.setTimeout(() => {
      void audio.close().catch(() => undefined);
    }, 800);
  } catch {
    // No audio output: the scan goes on silently.
  }
}
