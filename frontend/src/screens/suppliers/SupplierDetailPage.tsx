// One supplier's month: the back action, the supplier's name and contacts, the month picker
// (the month before, the month after, this month), the figures of the month, of all time and
// of the stock bought from him, and the merged list of his movements as the back end cuts it
// (its most recent ones, with how many there are in all). Loaded again at each change of month
// and each reload of the workspace; the header's export writes its movements and figures.
import { ArrowLeft, ArrowRight, ChevronLeft, ChevronRight } from 'lucide-react';
import { useState } from 'react';
import { supplierDetail } from '../../commands';
import type { SupplierDetail } from '../../commands/records';
import { type ListScreenServices, pageServices, reportInDialog, useCommandQuery, useTokenRequests, withPageFileServices } from '../../components/listScreen';
import { InfoModal } from '../../components';
import { dayText } from '../../format/dateText';
import { formatInteger } from '../../format/numberFormat';
import { type DashboardStrings, fillTemplate, type TextDirection, type UiLanguage } from '../../i18n';
import { exportFileName } from '../../output';
import { failureText } from '../../shared/failureText';
import { detailFigureGroups, detailRowCount, detailSheets, monthOf, monthTitle, movementKindText, movementStatusText, shiftMonth } from './supplierModel';

export interface SupplierDetailPageProps {
  supplierId: number;
  strings: DashboardStrings;
  language: UiLanguage;
  dir: TextDirection;
  workspaceVersion: number;
  formatDzd: (amount: number) => string;
  exportTriggerToken: number;
  onBack: () => void;
  services?: ListScreenServices | undefined;
}

type Shown = { month: string; detail: SupplierDetail } | { month: string; error: string } | null;

export function SupplierDetailPage(props: SupplierDetailPageProps) {
  const { strings: s, language, dir, formatDzd } = props;
  const services = props.services ?? pageServices;
  const [month, setMonth] = useState(() => monthOf(services.now()));
  const [shown, setShown] = useState<Shown>(null);
  const [notice, setNotice] = useState<{ title: string; message: string } | null>(null);

  useCommandQuery({
    enabled: true,
    keys: [props.supplierId, month, props.workspaceVersion],
    run: () => supplierDetail(props.supplierId, month),
    onReply: (detail) => setShown({ month, detail }),
    onFailure: (failure) => setShown({ month, error: failureText(failure, '') }),
  });

  const detail = shown !== null && 'detail' in shown ? shown.detail : null;

  useTokenRequests(props.exportTriggerToken, () => {
    if (detail === null) return;
    const files = withPageFileServices({ ...services, showInfo: (title: string, message: string) => setNotice({ title, message }) });
    void files
      .writeSheets(exportFileName(`supplier_${detail.supplier.id}_${detail.month}`, files.now()), detailSheets(detail, s, language, formatDzd))
      .catch(reportInDialog(s, files));
  });

  const Back = dir === 'rtl' ? ArrowRight : ArrowLeft;
  const Before = dir === 'rtl' ? ChevronRight : ChevronLeft;
  const After = dir === 'rtl' ? ChevronLeft : ChevronRight;
  const supplier = detail?.supplier ?? null;
  const rowCount = detail === null ? 0 : detailRowCount(detail);
  const contacts = supplier === null ? [] : [supplier.phone, supplier.phoneFix, supplier.email, supplier.address].filter((text) => text.trim() !== '');

  return (
    <div className="list-screen supplier-detail" dir={dir}>
      <div className="sup-detail-head">
        <button type="button" className="secondary-btn" onClick={props.onBack}>
          <Back size={15} aria-hidden="true" /> {s.suppliersDetailBack}
        </button>
        <div className="sup-detail-who">
          <h2 className="sup-detail-name">
            <bdi>{supplier?.name ?? '…'}</bdi>
          </h2>
          {contacts.length > 0 ? (
            <p className="list-sub">
              {contacts.map((text, index) => (
                <span key={index}>
                  {index > 0 ? <span className="sup-contact-sep"> · </span> : null}
                  <bdi className="sup-contact">{text}</bdi>
                </span>
              ))}
            </p>
          ) : null}
        </div>
        <div className="sup-month" role="group" aria-label={s.suppliersDetailMonth}>
          <button type="button" className="table-action-btn" aria-label={s.suppliersDetailPrevMonth} onClick={() => setMonth((held) => shiftMonth(held, -1))}>
            <Before size={16} aria-hidden="true" />
          </button>
          <output className="sup-month-name" aria-live="polite" data-month={month}>
            {monthTitle(month, language)}
          </output>
          <button type="button" className="table-action-btn" aria-label={s.suppliersDetailNextMonth} onClick={() => setMonth((held) => shiftMonth(held, 1))}>
            <After size={16} aria-hidden="true" />
          </button>
          <button type="button" className="secondary-btn" disabled={month === monthOf(services.now())} onClick={() => setMonth(monthOf(services.now()))}>
            {s.suppliersDetailThisMonth}
          </button>
        </div>
      </div>

      {shown !== null && 'error' in shown ? (
        <p className="list-error" role="alert" dir="auto">
          {s.suppliersDetailLoadFailed} {shown.error}
        </p>
      ) : null}
      {shown === null ? (
        <p className="list-empty" role="status">
          {s.suppliersDetailLoading}
        </p>
      ) : null}

      {detail !== null ? (
        <>
          <section className="sup-figures" aria-label={s.suppliersDetailFiguresAria} aria-busy={shown?.month !== month}>
            {detailFigureGroups(detail, s, formatDzd).map((group) => (
              <article key={group.key} className="table-card sup-figure-group" data-group={group.key}>
                <h3>{group.key === 'month' ? `${group.title} · ${monthTitle(detail.month, language)}` : group.title}</h3>
                <dl>
                  {group.figures.map((figure) => (
                    <div key={figure.key} className="sup-figure" data-figure={figure.key}>
                      <dt>{figure.label}</dt>
                      <dd>
                        <bdi>{figure.value}</bdi>
                      </dd>
                    </div>
                  ))}
                </dl>
              </article>
            ))}
          </section>

          <section className="table-card list-card">
            <div className="table-header">
              <h3>{s.suppliersMovementsTitle}</h3>
              {rowCount > detail.movements.length ? (
                <p className="list-sub sup-movements-cut">
                  {fillTemplate(s.suppliersMovementsCut, { shown: formatInteger(detail.movements.length), total: formatInteger(rowCount) })}
                </p>
              ) : null}
            </div>
            <div className="list-table-wrap">
              <table className="list-table sup-movements" aria-label={s.suppliersMovementsAria}>
                <thead>
                  <tr>
                    <th>{s.suppliersColDate}</th>
                    <th>{s.suppliersColKind}</th>
                    <th>{s.suppliersColLabel}</th>
                    <th>{s.suppliersColAmount}</th>
                    <th>{s.suppliersColStatus}</th>
                  </tr>
                </thead>
                <tbody>
                  {detail.movements.map((movement, index) => (
                    <tr key={`${movement.kind}-${movement.refId}-${index}`} data-kind={movement.kind}>
                      <td className="list-num">{movement.date.trim() === '' ? '—' : dayText(movement.date)}</td>
                      <td>{movementKindText(movement.kind, s)}</td>
                      <td>
                        <bdi>{movement.label}</bdi>
                      </td>
                      <td className="list-num">
                        <bdi>{formatDzd(movement.amount)}</bdi>
                      </td>
                      <td>
                        <bdi>{movementStatusText(movement, s, language)}</bdi>
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
              {detail.movements.length === 0 ? (
                <p className="list-empty list-empty--noRecords" role="status">
                  {s.suppliersMovementsEmpty}
                </p>
              ) : null}
            </div>
          </section>
        </>
      ) : null}
      <InfoModal
        open={notice !== null}
        title={notice?.title ?? ''}
        message={notice?.message ?? ''}
        okLabel={s.frameInfoModalOk}
        onClose={() => setNotice(null)}
      />
    </div>
  );
}
