// The repair ticket as the form holds it, and the rules the form applies on its own: the
// generated barcode, the screen-lock pattern token inside the unlock code, the parts-used
// text built from the parts lines, the amount reading of a price or deposit text, the
// fields a save needs, and the record the save sends. Pure functions, no calls.
import { type RepairRecord, toRepairPayload } from '../../commands/shapers';
import type { RepairDto } from '../../commands/records';
import { defaultPaymentMethod } from '../../components/paymentMethods';
import { collectMissingFields } from '../../components/requiredFields';
import { repairStatusWords, type UiLanguage } from '../../i18n';

/** The status of a new ticket, and the one whose entry cancels a repair. */
export const waitingStatus = 'قيد الانتظار';
export const repairedStatus = 'تم الإصلاح';
export const deliveredStatus = 'تم التسليم';
export const cancelledStatus = 'تم الإلغاء';

export const isCancelled = (status: string) => status.trim() === cancelledStatus;

/** The status choices of the form: the four stored words, plus a stored word outside them. */
export function statusChoices(current: string): string[] {
  const words: string[] = [...repairStatusWords];
  return current !== '' && !words.includes(current) ? [...words, current] : words;
}

// ---------------------------------------------------------------------------------------
// Barcode

/** "QX-", the last eight digits of the time in milliseconds, "-", a number from 100 to 999. */
export function makeRepairBarcode(nowMs: number, random: () => number = Math.random): string {
  const digits = String(Math.trunc(Math.abs(nowMs))).slice(-8).padStart(8, '0');
  const tail = 100 + Math.min(899, Math.floor(random() * 900));
  return `QX-${digits}-${tail}`;
}

/** What a print shows as the repair's code: its barcode, or "QX-" and the id. */
export function repairCode(repair: Pick<RepairDto, 'id' | 'barcode'>): string {
  const barcode = repair.barcode.trim();
  return barcode !== '' ? barcode : `QX-${repair.id}`;
}

/** The device as the list and the payments window show it: brand and model, the blank ones left out. */
export function repairDeviceText(repair: Pick<RepairDto, 'brand' | 'device'>): string {
  return [repair.brand, repair.device].filter((part) => part.trim() !== '').join(' ');
}

// ---------------------------------------------------------------------------------------
// Screen-lock pattern: "p:" and the touched dots (0 to 8, row by row) joined by "-".

const patternToken = /\s*p:\d+(?:-\d+)*/g;

/** The token of a pattern: "p:" and the dots joined by "-". */
export const patternText = (dots: readonly number[]): string => `p:${dots.join('-')}`;

/** The unlock code with every pattern token removed, blanks collapsed and trimmed. */
export function unlockCodeOf(passcode: string): string {
  return passcode.replace(patternToken, ' ').replace(/\s+/g, ' ').trim();
}

/** The dots of the first pattern token, each 0 to 8 and at most once, in drawing order. */
export function patternOf(passcode: string): number[] {
  const match = /p:(\d+(?:-\d+)*)/.exec(passcode);
  if (match === null) return [];
  const dots: number[] = [];
  for (const piece of (match[1] ?? '').split('-')) {
    const dot = Number(piece);
    if (Number.isInteger(dot) && dot >= 0 && dot <= 8 && !dots.includes(dot)) dots.push(dot);
  }
  return dots;
}

/** The passcode with its pattern replaced: the code, a blank and the new token (the token alone without code). */
export function withPattern(passcode: string, dots: readonly number[]): string {
  const code = unlockCodeOf(passcode);
  const kept = dots.filter((dot, i) => Number.isInteger(dot) && dot >= 0 && dot <= 8 && dots.indexOf(dot) === i);
  if (kept.length === 0) return code;
  const token = patternText(kept);
  return code === '' ? token : `${code} ${token}`;
}

/** The passcode with a new unlock code typed and its pattern kept. */
export function withUnlockCode(passcode: string, code: string): string {
  const dots = patternOf(passcode);
  const trimmed = code.replace(/\s+/g, ' ');
  if (dots.length === 0) return trimmed;
  const token = patternText(dots);
  return trimmed.trim() === '' ? token : `${trimmed.trimEnd()} ${token}`;
}

// ---------------------------------------------------------------------------------------
// Parts used

/** One line of the parts table: a part of the stock (id above 0) or one named only. */
export interface PartsLine {
  name: string;
  quantity: number;
  partId: number | null;
}

const digitsOnly = /^[0-9]+$/;
const signedDigits = /^[+-]?[0-9]+$/;

/** The items of a parts-used text, read as the back end reads them. */
export function parsePartsUsed(text: string): PartsLine[] {
  const whole = text.trim();
  if (whole === '' || whole === '-') return [];
  const lines: PartsLine[] = [];
  for (const raw of whole.split('|')) {
    const piece = raw.trim();
    if (piece === '') continue;
    lines.push(readPiece(piece) ?? { name: piece, quantity: 1, partId: null });
  }
  return lines;
}

function readPiece(piece: string): PartsLine | null {
  for (const separator of [' x', ' X']) {
    const at = piece.lastIndexOf(separator);
    if (at < 0) continue;
    const rest = piece.slice(at + separator.length).trim();
    const hash = rest.indexOf('#');
    const quantityText = (hash < 0 ? rest : rest.slice(0, hash)).trim();
    const idText = hash < 0 ? '' : rest.slice(hash + 1).trim();
    if (!digitsOnly.test(quantityText)) continue;
    const quantity = Number(quantityText);
    if (!Number.isSafeInteger(quantity)) continue;
    const name = piece.slice(0, at).trim();
    if (name === '') continue;
    const id = signedDigits.test(idText) ? Number(idText) : 0;
    return { name, quantity: Math.max(1, quantity), partId: Number.isSafeInteger(id) && id > 0 ? id : null };
  }
  return null;
}

/** The text the save sends: "-" for no lines, else "name xQ#id" items joined by " | ". */
export function composePartsUsed(lines: readonly PartsLine[]): string {
  const items = lines
    .filter((line) => line.name.trim() !== '')
    .map((line) => {
      const quantity = Math.max(1, Math.trunc(Number.isFinite(line.quantity) ? line.quantity : 1));
      const id = line.partId !== null && line.partId > 0 ? `#${line.partId}` : '';
      return `${line.name.trim()} x${quantity}${id}`;
    });
  return items.length === 0 ? '-' : items.join(' | ');
}

/** The lines with one more of a part: its line grows, or a new line of one is added. */
export function addPartLine(lines: readonly PartsLine[], part: { id: number; name: string }): PartsLine[] {
  const at = lines.findIndex((line) => line.partId === part.id);
  if (at < 0) return [...lines, { name: part.name, quantity: 1, partId: part.id }];
  return lines.map((line, i) => (i === at ? { ...line, quantity: line.quantity + 1 } : line));
}

// ---------------------------------------------------------------------------------------
// Amounts

const arabicDigit = (c: number) => (c >= 0x660 && c <= 0x669 ? c - 0x660 : c >= 0x6f0 && c <= 0x6f9 ? c - 0x6f0 : -1);

/**
 * Whole dinars of an amount text, read as the back end reads a price or deposit: Arabic-Indic
 * digits count, other characters drop out; one "." or "," is the decimal point (rounded half
 * away from zero), two or more are grouping. Never negative, never fails.
 */
export function amountDzd(text: string): number {
  let cleaned = '';
  for (const ch of text) {
    const code = ch.codePointAt(0) ?? 0;
    if ((ch >= '0' && ch <= '9') || ch === '.' || ch === ',') cleaned += ch;
    else if (arabicDigit(code) >= 0) cleaned += String(arabicDigit(code));
  }
  if (cleaned === '') return 0;
  const separators = cleaned.replace(/[0-9]/g, '').length;
  if (separators === 1) {
    const value = Number(cleaned.replace(',', '.'));
    if (!Number.isFinite(value)) return 0;
    return Math.min(Number.MAX_SAFE_INTEGER, Math.round(value));
  }
  const digits = cleaned.replace(/[.,]/g, '');
  const value = Number(digits);
  return Number.isSafeInteger(value) ? value : 0;
}

/** What is left to pay on a repair: its price less what was paid, never below 0. */
export function remainingDzd(price: string, paid: number): number {
  return Math.max(0, amountDzd(price) - (Number.isFinite(paid) ? paid : 0));
}

// ---------------------------------------------------------------------------------------
// The draft and its save

export type RepairFormMode = 'add' | 'edit' | 'view';

export interface RepairDraft {
  record: RepairRecord;
  lines: PartsLine[];
  /** The note of the deposit's payment, as typed. */
  depositNote: string;
  /** The status the repair had when the form opened (the new status for a new ticket). */
  openedStatus: string;
}

export function newRepairDraft(today: string, nowMs: number, random?: () => number): RepairDraft {
  return {
    record: {
      id: 0,
      client: '',
      phone: '',
      device: '',
      issue: '',
      price: '',
      partsUsed: '-',
      employee: '',
      status: waitingStatus,
      date: today,
      barcode: makeRepairBarcode(nowMs, random),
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
    },
    lines: [],
    depositNote: '',
    openedStatus: waitingStatus,
  };
}

/** The draft of a stored repair; one without barcode is given a new one (stored only when saved). */
export function storedRepairDraft(record: RepairRecord, nowMs: number, random?: () => number): RepairDraft {
  const barcode = record.barcode.trim() === '' ? makeRepairBarcode(nowMs, random) : record.barcode;
  return { record: { ...record, barcode }, lines: parsePartsUsed(record.partsUsed), depositNote: '', openedStatus: record.status };
}

export interface RequiredLabels {
  client: string;
  phone: string;
  brand: string;
  device: string;
  issue: string;
  employee: string;
}

/** The labels of the fields the save still needs: customer, device and fault, and the technician when parts are listed. */
export function repairMissingFields(draft: RepairDraft, labels: RequiredLabels): string[] {
  const { record } = draft;
  const fields = [
    { label: labels.client, value: record.client },
    { label: labels.phone, value: record.phone },
    { label: labels.brand, value: record.brand },
    { label: labels.device, value: record.device },
    { label: labels.issue, value: record.issue },
  ];
  if (draft.lines.length > 0) fields.push({ label: labels.employee, value: record.employee });
  return collectMissingFields(fields);
}

/** The save leaves a status for the cancelled one: it asks for confirmation first. */
export function savesIntoCancellation(draft: RepairDraft): boolean {
  return isCancelled(draft.record.status) && !isCancelled(draft.openedStatus);
}

/**
 * The `repair` argument of the save: every key, an empty price or deposit as "0", a
 * cancelled repair without parts and deposit, the deposit's payment note (the typed one,
 * else the form's deposit label) and the cash word of the interface language.
 */
export function repairSavePayload(draft: RepairDraft, language: UiLanguage, depositLabel: string): RepairDto {
  const { record } = draft;
  const cancelled = isCancelled(record.status);
  const price = record.price.trim() === '' ? '0' : record.price;
  const deposit = cancelled || record.deposit.trim() === '' ? '0' : record.deposit;
  const note = draft.depositNote.trim();
  return toRepairPayload({
    ...record,
    price,
    deposit,
    partsUsed: cancelled ? '-' : composePartsUsed(draft.lines),
    depositPaymentNote: note === '' ? depositLabel : note,
    depositPaymentMethod: defaultPaymentMethod(language),
  });
}

// ---------------------------------------------------------------------------------------
// Late rule

const dayText = /^(\d{4})-(\d{2})-(\d{2})$/;

/**
 * A repair is late when it has an estimated duration of a day or more, is neither repaired,
 * delivered nor cancelled, and its intake day plus that many days lies before today.
 */
export function repairIsLate(status: string, date: string, days: number, today: Date): boolean {
  if (!Number.isFinite(days) || days < 1) return false;
  const trimmed = status.trim();
  if (trimmed === repairedStatus || trimmed === deliveredStatus || trimmed === cancelledStatus) return false;
  const match = dayText.exec(date.trim().slice(0, 10));
  if (match === null) return false;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const start = new Date(year, month - 1, day);
  if (start.getFullYear() !== year || start.getMonth() !== month - 1 || start.getDate() !== day) return false;
  const due = new Date(year, month - 1, day + Math.min(days, 3_000_000));
  if (Number.isNaN(due.getTime())) return false;
  const todayStart = new Date(today.getFullYear(), today.getMonth(), today.getDate());
  return todayStart.getTime() > due.getTime();
}
