// The accounts tab as drawn: the PIN row, the error line and the table of accounts.
import { Activity, IdCard, Settings2, Shield, User } from 'lucide-react';
import type { AccountRowDto } from '../../commands';
import type { DashboardStrings, TextDirection } from '../../i18n';
import { accountsPage } from './accountForm';
import { Pagination, RequiredMark } from '../../components';

export interface AccountsAdminViewProps {
  strings: DashboardStrings;
  textDir: TextDirection;
  pin: string;
  onPinChange: (pin: string) => void;
  onUnlock: () => void;
  busy: boolean;
  error: string;
  accounts: readonly AccountRowDto[] | null;
  page: number;
  onPageChange: (page: number) => void;
  ownAccountId: number;
  onAdd: () => void;
  onEdit: (account: AccountRowDto) => void;
  onDelete: (account: AccountRowDto) => void;
}

export function AccountsAdminView(props: AccountsAdminViewProps) {
  const { strings, textDir, accounts } = props;
  const pageOf = accountsPage(accounts ?? [], props.page);
  return (
    <div className="accounts-admin" dir={textDir}>
      <div className="table-header">
        <div>
          <h3>{strings.accountsSectionTitle}</h3>
          <p>{strings.accountsSectionSubtitle}</p>
        </div>
        <button type="button" className="primary-btn" disabled={props.busy} onClick={props.onAdd}>
          {strings.accountsAddBtn}
        </button>
      </div>
      <div className="accounts-admin-pin-row">
        <label htmlFor="accounts-admin-pin">
          {strings.sessionAccountFieldPin}
          <RequiredMark />
        </label>
        <input
          id="accounts-admin-pin"
          type="password"
          autoComplete="current-password"
          placeholder={strings.sessionAccountFieldPin}
          aria-label={strings.accountsUnlockHint}
          value={props.pin}
          onChange={(e) => props.onPinChange(e.target.value)}
        />
        <button type="button" className="secondary-btn" disabled={props.busy} onClick={props.onUnlock}>
          {props.busy ? '…' : strings.accountsUnlockBtn}
        </button>
      </div>
      {props.error !== '' ? (
        <p className="account-login-error" role="alert" dir="auto">
          {props.error}
        </p>
      ) : null}
      {accounts !== null && accounts.length > 0 ? (
        <>
          <div className="accounts-table-wrap">
            <table className="accounts-table">
              <thead>
                <tr>
                  <th>
                    <User size={14} aria-hidden="true" /> {strings.accountsColName}
                  </th>
                  <th>
                    <IdCard size={14} aria-hidden="true" /> {strings.accountsColLogin}
                  </th>
                  <th>
                    <Shield size={14} aria-hidden="true" /> {strings.accountsColRole}
                  </th>
                  <th>
                    <Activity size={14} aria-hidden="true" /> {strings.accountsColActive}
                  </th>
                  <th>
                    <Settings2 size={14} aria-hidden="true" /> {strings.accountsColActions}
                  </th>
                </tr>
              </thead>
              <tbody>
                {pageOf.shown.map((account) => (
                  <tr key={account.id}>
                    <td>
                      <bdi>{account.displayName}</bdi>
                    </td>
                    <td>
                      <bdi>{account.loginCode}</bdi>
                    </td>
                    <td>{account.isAdmin ? strings.accountsRoleAdmin : strings.accountsRoleCustom}</td>
                    <td>{account.active ? '✓' : '—'}</td>
                    <td className="table-actions">
                      <button type="button" className="table-action-btn" onClick={() => props.onEdit(account)}>
                        {strings.accountsEditBtn}
                      </button>{' '}
                      <button
                        type="button"
                        className="table-action-btn danger"
                        disabled={account.id === props.ownAccountId}
                        onClick={() => props.onDelete(account)}
                      >
                        {strings.accountsDeleteBtn}
                      </button>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
          <div className="table-pagination">
            <span>{strings.accountsPaginationTemplate(pageOf.first, pageOf.last, accounts.length)}</span>
            <Pagination
              currentPage={pageOf.current}
              totalPages={pageOf.totalPages}
              onPageChange={props.onPageChange}
              prevLabel={strings.framePaginationPrev}
              nextLabel={strings.framePaginationNext}
              dir={textDir}
            />
          </div>
        </>
      ) : null}
    </div>
  );
}
