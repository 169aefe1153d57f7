// One row of the repairs table: the ticket's columns, its status with the late mark, and its
// five actions. Drawn again only when its own values change, so that a page of a hundred rows
// costs nothing to the rows that a new reply, a keystroke or a dialog leaves as they were.
import { CreditCard, Eye, Pencil, Trash2 } from 'lucide-react';
import { Fragment, memo } from 'react';
import type { RepairDto } from '../../commands/records';
import { dayText } from '../../format/dateText';
import { type DashboardStrings, lateRepairWord, repairStatusLabel, type TextDirection, type UiLanguage } from '../../i18n';
import { WhatsAppGlyph } from '../../output';
import { issueLabel } from '../../suggestions';
import { amountDzd, parsePartsUsed, repairDeviceText, statusChoices } from './repairForm';

/** What a row's controls ask for; the same object for every row and render. */
export interface RepairRowActions {
  onView: (repair: RepairDto) => void;
  onEdit: (repair: RepairDto) => void;
  onPayment: (repair: RepairDto) => void;
  onDelete: (repair: RepairDto) => void;
  onChat: (repair: RepairDto) => void;
  onStatusChange: (repair: RepairDto, status: string) => void;
}

export interface RepairRowProps {
  repair: RepairDto;
  late: boolean;
  paid: number;
  /** Its status change is on its way. */
  busy: boolean;
  readOnly: boolean;
  strings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  actions: RepairRowActions;
}

/**
 * The parts of a repair as the table shows them: "name xQ" items joined by ", ", or a dash.
 * Each item is isolated, so that an Arabic name beside a Latin one keeps its own order and
 * its quantity stays with it.
 */
function PartsShown({ partsUsed }: { partsUsed: string }) {
  const lines = parsePartsUsed(partsUsed);
  if (lines.length === 0) return <>—</>;
  return lines.map((line, index) => (
    <Fragment key={index}>
      {index > 0 ? ', ' : null}
      <bdi>{`${line.name} x${line.quantity}`}</bdi>
    </Fragment>
  ));
}

export const RepairRow = memo(function RepairRow({ repair, late, paid, busy, readOnly, strings, language, dir, formatDzd, actions }: RepairRowProps) {
  const device = repairDeviceText(repair);
  return (
        <tr className={late ? 'rp-row rp-row--late' : 'rp-row'}>
          <td>
            {/* The page's direction, so that a name in the other script keeps to the column's start. */}
            <bdi className="list-name" dir={dir}>
              {repair.client}
            </bdi>
          </td>
          <td>
            <bdi className="list-num">{repair.phone}</bdi>
          </td>
          <td className="rp-wrap">
            <bdi>{device}</bdi>
          </td>
          <td className="rp-wrap">
            <bdi>{issueLabel(repair.issue, language)}</bdi>
          </td>
          <td className="list-num">
            <bdi>{formatDzd(amountDzd(repair.price))}</bdi>
            <span className="list-sub">
              {strings.repairsPaidPrefix} {formatDzd(paid)}
            </span>
          </td>
          <td className="rp-parts-cell">
            <PartsShown partsUsed={repair.partsUsed} />
          </td>
          <td className="rp-wrap">
            <bdi>{repair.employee.trim() === '' ? '—' : repair.employee}</bdi>
          </td>
          <td>
            {readOnly ? (
              <span className="list-status">{repairStatusLabel(language, repair.status)}</span>
            ) : (
              <select
                className="rp-status-select"
                aria-label={strings.repairsColStatus}
                value={repair.status}
                disabled={busy}
                onChange={(e) => actions.onStatusChange(repair, e.target.value)}
              >
                {statusChoices(repair.status).map((word) => (
                  <option key={word} value={word}>
                    {repairStatusLabel(language, word)}
                  </option>
                ))}
              </select>
            )}
            {late ? <span className="list-status list-status--danger rp-late">{repairStatusLabel(language, lateRepairWord)}</span> : null}
          </td>
          <td className="list-num">{dayText(repair.date)}</td>
          <td className="table-actions">
            <div className="list-row-actions" role="group" aria-label={strings.repairsRowActionsAria}>
              <button type="button" className="table-action-btn" aria-label={strings.repairsViewAria} onClick={() => actions.onView(repair)}>
                <Eye size={15} aria-hidden="true" />
              </button>
              {readOnly ? null : (
                <>
                  <button type="button" className="table-action-btn" aria-label={strings.frameEditAria} onClick={() => actions.onEdit(repair)}>
                    <Pencil size={15} aria-hidden="true" />
                  </button>
                  <button type="button" className="table-action-btn" aria-label={strings.repairsPaymentsAria} onClick={() => actions.onPayment(repair)}>
                    <CreditCard size={15} aria-hidden="true" />
                  </button>
                  <button type="button" className="table-action-btn danger" aria-label={strings.frameDeleteAria} onClick={() => actions.onDelete(repair)}>
                    <Trash2 size={15} aria-hidden="true" />
                  </button>
                </>
              )}
              <button type="button" className="table-action-btn rp-chat-btn" aria-label={strings.repairsWhatsappAria} onClick={() => actions.onChat(repair)}>
                <WhatsAppGlyph size={15} />
              </button>
            </div>
          </td>
        </tr>
  );
});
