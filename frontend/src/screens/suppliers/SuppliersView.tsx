// The supplier list as drawn: the two figures (the suppliers that match, the shop's total
// payable), the card with its search, the table of the page with each supplier's contacts and
// open debt and its row actions (month view, pay, chat, mail, edit, delete), and the page
// navigator. Props in, markup out, no calls.
import { BadgeDollarSign, Building2, CalendarRange, HandCoins, Mail, Pencil, Trash2 } from 'lucide-react';
import type { SupplierDto } from '../../commands/records';
import { type ListEmpty, ListFigures, ListLoadError, ListPager, ListSearchFilter, ListTable } from '../../components/listScreen';
import { formatInteger } from '../../format/numberFormat';
import { type DashboardStrings, fillTemplate, type TextDirection } from '../../i18n';
import { WhatsAppGlyph } from '../../output';

export interface SuppliersViewProps {
  strings: DashboardStrings;
  dir: TextDirection;
  readOnly: boolean;
  formatDzd: (amount: number) => string;
  search: string;
  onSearch: (text: string) => void;
  onResetFilters: () => void;
  /** The shop's open supplier debts; null before the first page came. */
  payableTotal: number | null;
  items: readonly SupplierDto[];
  page: number;
  pageSize: number;
  pageCount: number;
  totalCount: number;
  loadError: unknown;
  empty: ListEmpty;
  onPage: (page: number) => void;
  onDetail: (row: SupplierDto) => void;
  /** Absent when the operator may not record debts. */
  onAddDebt: ((row: SupplierDto) => void) | null;
  onChat: (row: SupplierDto) => void;
  onMail: (row: SupplierDto) => void;
  onEdit: (row: SupplierDto) => void;
  onDelete: (row: SupplierDto) => void;
}

const UNKNOWN = '—';
const orDash = (text: string) => (text.trim() === '' ? UNKNOWN : text);

export function SuppliersView(props: SuppliersViewProps) {
  const { strings: s, dir, readOnly, items } = props;
  const first = props.totalCount === 0 ? 0 : (props.page - 1) * props.pageSize + 1;
  const last = first === 0 ? 0 : first + items.length - 1;
  const known = props.empty !== 'loading';
  return (
    <div className="list-screen suppliers-screen" dir={dir}>
      <ListFigures
        label={s.suppliersFiguresAria}
        figures={[
          {
            key: 'count',
            label: s.suppliersKpiCount,
            value: known ? formatInteger(props.totalCount) : UNKNOWN,
            icon: Building2,
            trend: s.suppliersKpiCountNote,
          },
          {
            key: 'payable',
            label: s.suppliersKpiPayable,
            value: props.payableTotal === null ? UNKNOWN : props.formatDzd(props.payableTotal),
            icon: BadgeDollarSign,
            warn: (props.payableTotal ?? 0) > 0,
            trend: s.suppliersKpiPayableNote,
          },
        ]}
      />

      <section className="table-card list-card">
        <div className="table-header">
          <h3>{s.suppliersTableTitle}</h3>
          {props.search !== '' ? (
            <button type="button" className="secondary-btn" onClick={props.onResetFilters}>
              {s.suppliersFiltersReset}
            </button>
          ) : null}
        </div>
        <div className="list-filters">
          <ListSearchFilter
            label={s.suppliersSearchLabel}
            placeholder={s.suppliersSearchPlaceholder}
            value={props.search}
            onSearch={props.onSearch}
            settleMs={250}
          />
        </div>

        <ListLoadError text={s.suppliersLoadFailed} error={props.loadError} />

        <ListTable
          className="sup-table"
          label={s.suppliersTableAria}
          empty={props.empty}
          emptyTexts={{ loading: s.frameListLoading, noRecords: s.suppliersNoRecords, noMatch: s.suppliersEmpty }}
        >
          <thead>
            <tr>
              <th>{s.suppliersColName}</th>
              <th>{s.suppliersColPhone}</th>
              <th>{s.suppliersColEmail}</th>
              <th>{s.suppliersColAddress}</th>
              <th>{s.suppliersColOutstanding}</th>
              <th>{s.suppliersColActions}</th>
            </tr>
          </thead>
          <tbody>
            {items.map((row) => (
              <tr key={row.id}>
                <td>
                  <button type="button" className="sup-name-btn" onClick={() => props.onDetail(row)}>
                    <bdi className="list-name" dir={dir}>
                      {row.name}
                    </bdi>
                  </button>
                </td>
                <td>
                  <bdi className="list-num">{orDash(row.phone.trim() !== '' ? row.phone : row.phoneFix)}</bdi>
                </td>
                <td>
                  <bdi className="sup-email">{orDash(row.email)}</bdi>
                </td>
                <td>
                  <bdi className="sup-address">{orDash(row.address)}</bdi>
                </td>
                <td className="list-num">
                  <span className={row.outstanding > 0 ? 'list-status list-status--warn' : undefined}>
                    <bdi>{props.formatDzd(row.outstanding)}</bdi>
                  </span>
                </td>
                <td>
                  <div className="list-row-actions" role="group" aria-label={s.suppliersRowActionsAria}>
                    <button type="button" className="table-action-btn" aria-label={s.suppliersDetailAria} onClick={() => props.onDetail(row)}>
                      <CalendarRange size={15} aria-hidden="true" />
                    </button>
                    {props.onAddDebt === null ? null : (
                      <button type="button" className="table-action-btn" aria-label={s.suppliersPayAria} onClick={() => props.onAddDebt?.(row)}>
                        <HandCoins size={15} aria-hidden="true" />
                      </button>
                    )}
                    <button type="button" className="table-action-btn sup-chat-btn" aria-label={s.suppliersWhatsappAria} onClick={() => props.onChat(row)}>
                      <WhatsAppGlyph size={15} />
                    </button>
                    <button type="button" className="table-action-btn" aria-label={s.suppliersMailAria} onClick={() => props.onMail(row)}>
                      <Mail size={15} aria-hidden="true" />
                    </button>
                    {readOnly ? null : (
                      <>
                        <button type="button" className="table-action-btn" aria-label={s.suppliersEditAria} onClick={() => props.onEdit(row)}>
                          <Pencil size={15} aria-hidden="true" />
                        </button>
                        <button type="button" className="table-action-btn danger" aria-label={s.suppliersDeleteAria} onClick={() => props.onDelete(row)}>
                          <Trash2 size={15} aria-hidden="true" />
                        </button>
                      </>
                    )}
                  </div>
                </td>
              </tr>
            ))}
          </tbody>
        </ListTable>

        <ListPager
          strings={s}
          dir={dir}
          range={fillTemplate(s.suppliersPagination, { first, last, total: props.totalCount })}
          page={props.page}
          pageCount={props.pageCount}
          onPage={props.onPage}
        />
      </section>
    </div>
  );
}
