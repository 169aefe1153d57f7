// One employee's repairs, as stored: id and device, client and date, status and price; the
// footer closes it or opens the repairs section. Props in, markup out, no calls.
import type { TextDirection } from '../../i18n';
import type { EmployeesStrings } from '../../i18n/employees';
import type { RepairsDialogState } from './useEmployeesScreen';

export interface EmployeeRepairsDialogProps {
  strings: EmployeesStrings;
  dir: TextDirection;
  state: RepairsDialogState;
  onClose: () => void;
  /** Absent while the dashboard cannot switch sections from here. */
  onOpenRepairs?: (() => void) | undefined;
}

export function EmployeeRepairsDialog({ strings, dir, state, onClose, onOpenRepairs }: EmployeeRepairsDialogProps) {
  return (
    <div className="rm-overlay">
      <div className="rm-modal employees-repairs-modal" role="dialog" aria-modal="true" aria-labelledby="employee-repairs-title" dir={dir}>
        <div className="rm-header">
          <h3 id="employee-repairs-title">
            {strings.repairsHeading} <bdi>{state.name}</bdi>
          </h3>
          <button type="button" className="rm-close" aria-label={strings.closeAria} onClick={onClose}>
            ×
          </button>
        </div>
        <div className="rm-body">
          {state.loading ? (
            <p role="status">…</p>
          ) : state.repairs.length === 0 ? (
            <p className="list-empty">{strings.repairsEmpty}</p>
          ) : (
            <ul className="employees-repairs-list">
              {state.repairs.map((repair) => (
                <li key={repair.id} className="employees-repair-item">
                  <strong dir="auto">
                    #{repair.id} - {repair.device}
                  </strong>
                  <small dir="auto">
                    {repair.client} - {repair.date}
                  </small>
                  <small dir="auto">
                    {repair.status} - {repair.price}
                  </small>
                </li>
              ))}
            </ul>
          )}
        </div>
        <div className="rm-footer">
          <button type="button" className="rm-btn rm-btn-neutral" onClick={onClose}>
            {strings.close}
          </button>
          {onOpenRepairs !== undefined ? (
            <button type="button" className="rm-btn rm-btn-primary" onClick={onOpenRepairs}>
              {strings.openRepairs}
            </button>
          ) : null}
        </div>
      </div>
    </div>
  );
}
