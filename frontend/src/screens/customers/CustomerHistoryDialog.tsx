// The history of one customer: his repairs and sales lines, newest first, each with its day,
// its kind, what it was and the money received, and their total. Props in, markup out, no calls.
import { useId } from 'react';
import type { CustomerHistoryEntry } from '../../commands/records';
import { dayText } from '../../format/dateText';
import { type DashboardStrings, fillTemplate, type TextDirection, type UiLanguage } from '../../i18n';
import { historyDetail, historyKindLabel, historyTotal } from './customersModel';
import type { CustomerHistoryState } from './useCustomersScreen';

export interface CustomerHistoryDialogProps {
  strings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  formatDzd: (amount: number) => string;
  history: CustomerHistoryState;
  onClose: () => void;
}

export function CustomerHistoryDialog({ strings, language, dir, formatDzd, history, onClose }: CustomerHistoryDialogProps) {
  const titleId = useId();
  const { row, entries, error } = history;
  const lines: readonly CustomerHistoryEntry[] = entries ?? [];
  return (
    <div className="rm-overlay">
      <div className="rm-modal list-modal cu-history" role="dialog" aria-modal="true" aria-labelledby={titleId} dir={dir}>
        <div className="rm-header">
          <h3 id={titleId}>
            {fillTemplate(strings.customersHistoryTitle, { name: row.name.trim() === '' ? row.phone : row.name })}
          </h3>
          <button type="button" className="rm-close" aria-label={strings.frameCloseAria} onClick={onClose}>
            ×
          </button>
        </div>
        <div className="rm-body list-modal-body">
          <p className="cu-history-who">
            <bdi dir="ltr">{row.phone}</bdi>
            {entries !== null && error === '' ? (
              <span>{fillTemplate(strings.customersHistoryTotal, { count: lines.length, amount: formatDzd(historyTotal(lines)) })}</span>
            ) : null}
          </p>
          {error !== '' ? (
            <p className="list-error" role="alert" dir="auto">
              {error}
            </p>
          ) : null}
          <div className="list-table-wrap" aria-busy={entries === null}>
            <table className="list-table cu-history-table" aria-label={strings.customersHistoryListAria}>
              <thead>
                <tr>
                  <th>{strings.customersHistoryColDate}</th>
                  <th>{strings.customersHistoryColKind}</th>
                  <th>{strings.customersHistoryColTitle}</th>
                  <th>{strings.customersHistoryColAmount}</th>
                </tr>
              </thead>
              <tbody>
                {lines.map((entry) => (
                  <tr key={`${entry.kind}-${entry.id}`} data-kind={entry.kind}>
                    <td className="list-num">{dayText(entry.date)}</td>
                    <td>
                      <span className={entry.kind === 'repair' ? 'list-status list-status--ok' : 'list-status'}>
                        {historyKindLabel(entry.kind, strings)}
                      </span>
                    </td>
                    <td>
                      <bdi className="list-name" dir={dir}>
                        {entry.title}
                      </bdi>
                      <bdi className="list-sub" dir={dir}>
                        {historyDetail(entry, language)}
                      </bdi>
                    </td>
                    <td className="list-num">
                      <bdi>{formatDzd(entry.amount)}</bdi>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
            {entries === null ? (
              <p className="list-empty list-empty--loading" role="status">
                {strings.customersHistoryLoading}
              </p>
            ) : lines.length === 0 && error === '' ? (
              <p className="list-empty list-empty--noRecords" role="status">
                {strings.customersHistoryEmpty}
              </p>
            ) : null}
          </div>
        </div>
        <div className="rm-footer">
          <button type="button" className="rm-btn rm-btn-neutral" onClick={onClose}>
            {strings.customersHistoryClose}
          </button>
        </div>
      </div>
    </div>
  );
}
