// The card that covers the dashboard while no operator is logged in on the window: pick an
// account, type the PIN, and, while the account still has the built-in PIN, choose a new one.
import { type FormEvent, useCallback, useEffect, useRef, useState } from 'react';
import {
  dashboardAccountChangeOwnPin,
  dashboardAccountLogin,
  type AccountLoginResult,
  type AccountPickDto,
} from '../commands';
import { type DashboardStrings, fillTemplate, type TextDirection } from '../i18n';
import { failureText } from '../shared/failureText';
import { type DashboardSession, makeDashboardSession, writeDashboardSession } from './dashboardSession';
import {
  acceptedLogin,
  loadAccountPickList,
  newPinProblem,
  type NewPinProblem,
  type PendingPinChange,
} from './loginFlow';
import './OperatorLoginDialog.css';

export interface OperatorLoginDialogProps {
  open: boolean;
  strings: DashboardStrings;
  textDir: TextDirection;
  onLoggedIn: (session: DashboardSession) => void;
}

function pinProblemText(problem: NewPinProblem, strings: DashboardStrings): string {
  if (problem === 'tooShort') return strings.sessionAccountPinChangeTooShort;
  if (problem === 'mismatch') return strings.sessionAccountPinChangeMismatch;
  return strings.sessionAccountPinChangeForbidden;
}

/**
 * What a refused login shows: a locked account's wait in the dialog's language, otherwise the
 * back end's own message, or the generic failure when it has none.
 */
function refusalText(reply: AccountLoginResult, strings: DashboardStrings): string {
  const seconds = reply.retryAfterSeconds;
  if (reply.code === 'TOO_MANY_ATTEMPTS' && typeof seconds === 'number' && Number.isInteger(seconds) && seconds >= 0) {
    return fillTemplate(strings.sessionAccountTooManyAttempts, { n: seconds });
  }
  return reply.message !== '' && typeof reply.message === 'string' ? reply.message : strings.sessionAccountLoginError;
}

function RequiredStar() {
  return (
    <span className="required-star" aria-hidden="true">
      *
    </span>
  );
}

export function OperatorLoginDialog({ open, strings, textDir, onLoggedIn }: OperatorLoginDialogProps) {
  const [accounts, setAccounts] = useState<AccountPickDto[]>([]);
  const [loading, setLoading] = useState(false);
  const [loginCode, setLoginCode] = useState('');
  const [pin, setPin] = useState('');
  const [error, setError] = useState('');
  const [submitting, setSubmitting] = useState(false);
  const [pending, setPending] = useState<PendingPinChange | null>(null);
  const [newPin, setNewPin] = useState('');
  const [confirmPin, setConfirmPin] = useState('');
  const submittingRef = useRef(false);

  useEffect(() => {
    if (!open) return;
    let current = true;
    setPending(null);
    setNewPin('');
    setConfirmPin('');
    setError('');
    setLoginCode('');
    setAccounts([]);
    setLoading(true);
    loadAccountPickList(undefined, () => current).then(
      (list) => {
        if (!current) return;
        setAccounts(list);
        setLoginCode(list[0]?.loginCode ?? '');
        setLoading(false);
      },
      () => {
        if (!current) return;
        setError(strings.sessionAccountLoginError);
        setLoading(false);
      },
    );
    return () => {
      current = false;
    };
  }, [open, strings]);

  const enterAsOperator = useCallback(
    (account: Omit<PendingPinChange, 'currentPin'>) => {
      const session = makeDashboardSession(account.accountId, account.displayName, account.isAdmin, account.permissionsJson);
      writeDashboardSession(session);
      onLoggedIn(session);
      setPin('');
      setNewPin('');
      setConfirmPin('');
      setPending(null);
    },
    [onLoggedIn],
  );

  const begin = () => {
    if (submittingRef.current) return false;
    submittingRef.current = true;
    setSubmitting(true);
    return true;
  };
  const finish = () => {
    submittingRef.current = false;
    setSubmitting(false);
  };

  const submitLogin = async (event?: FormEvent) => {
    event?.preventDefault();
    if (loading || submittingRef.current) return;
    setError('');
    const code = loginCode.trim();
    const typedPin = pin.trim();
    if (code === '' || typedPin === '') {
      setError(strings.sessionAccountLoginError);
      return;
    }
    if (!begin()) return;
    try {
      const reply = await dashboardAccountLogin(code, typedPin);
      const account = acceptedLogin(reply);
      if (account === null) {
        setError(refusalText(reply, strings));
      } else if (account.mustChangePin) {
        setPending({ ...account, currentPin: typedPin });
        setPin('');
      } else {
        enterAsOperator(account);
      }
    } catch {
      setError(strings.sessionAccountLoginError);
    } finally {
      finish();
    }
  };

  const submitPinChange = async (event?: FormEvent) => {
    event?.preventDefault();
    if (pending === null || submittingRef.current) return;
    setError('');
    const problem = newPinProblem(newPin, confirmPin);
    if (problem !== null) {
      setError(pinProblemText(problem, strings));
      return;
    }
    if (!begin()) return;
    try {
      await dashboardAccountChangeOwnPin(pending.accountId, pending.currentPin, newPin.trim());
      enterAsOperator(pending);
    } catch (failure) {
      setError(failureText(failure, strings.sessionAccountLoginError));
    } finally {
      finish();
    }
  };

  if (!open) return null;

  const errorLine = error !== '' ? <p className="account-login-error" role="alert" dir="auto">{error}</p> : null;

  return (
    <div className="account-login-overlay">
      {pending === null ? (
        <form
          className="account-login-card"
          dir={textDir}
          role="dialog"
          aria-modal="true"
          aria-labelledby="account-login-title"
          onSubmit={submitLogin}
        >
          <h2 id="account-login-title">{strings.sessionAccountLoginTitle}</h2>
          <p className="account-login-hint">{strings.sessionAccountLoginSubtitle}</p>
          <p className="account-login-default-hint">{strings.sessionAccountsDefaultHint}</p>
          {errorLine}
          <div className="account-login-fields">
            <label className="account-login-field-label">
              <span>
                {strings.sessionAccountFieldLogin} <RequiredStar />
              </span>
              {loading || accounts.length > 0 ? (
                <select
                  className="account-login-select"
                  dir={textDir}
                  value={loginCode}
                  disabled={loading || submitting}
                  onChange={(e) => setLoginCode(e.target.value)}
                >
                  <option value="">{loading ? '…' : strings.sessionAccountPickerPlaceholder}</option>
                  {accounts.map((account) => (
                    <option key={account.id} value={account.loginCode}>
                      {`${account.displayName} (${account.loginCode})`}
                    </option>
                  ))}
                </select>
              ) : (
                <input
                  type="text"
                  dir={textDir}
                  value={loginCode}
                  placeholder="admin"
                  autoComplete="username"
                  onChange={(e) => setLoginCode(e.target.value)}
                />
              )}
            </label>
            <label className="account-login-field-label">
              <span>
                {strings.sessionAccountFieldPin} <RequiredStar />
              </span>
              <input
                type="password"
                value={pin}
                autoComplete="current-password"
                onChange={(e) => setPin(e.target.value)}
              />
            </label>
          </div>
          <div className="account-login-actions">
            <button type="submit" className="primary-btn" disabled={submitting || loading}>
              {submitting ? '…' : strings.sessionAccountLoginSubmit}
            </button>
          </div>
        </form>
      ) : (
        <form
          className="account-login-card"
          dir={textDir}
          role="dialog"
          aria-modal="true"
          aria-labelledby="account-pin-change-title"
          onSubmit={submitPinChange}
        >
          <h2 id="account-pin-change-title">{strings.sessionAccountPinChangeTitle}</h2>
          <p className="account-login-hint">{strings.sessionAccountPinChangeSubtitle}</p>
          {errorLine}
          <div className="account-login-fields">
            <label className="account-login-field-label">
              <span>
                {strings.sessionAccountPinChangeNew} <RequiredStar />
              </span>
              <input
                type="password"
                value={newPin}
                autoComplete="new-password"
                onChange={(e) => setNewPin(e.target.value)}
              />
            </label>
            <label className="account-login-field-label">
              <span>
                {strings.sessionAccountPinChangeConfirm} <RequiredStar />
              </span>
              <input
                type="password"
                value={confirmPin}
                autoComplete="new-password"
                onChange={(e) => setConfirmPin(e.target.value)}
              />
            </label>
          </div>
          <div className="account-login-actions">
            <button type="submit" className="primary-btn" disabled={submitting}>
              {submitting ? '…' : strings.sessionAccountPinChangeSubmit}
            </button>
          </div>
        </form>
      )}
    </div>
  );
}
