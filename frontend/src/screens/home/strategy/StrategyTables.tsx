// The building blocks of the strategy report page: a section with its banner, the metric
// tables, one repair's table, the ranked lists and the empty row.
import type { LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';
import type { StrategyRepairDto } from '../../../commands/records';
import type { UiLanguage } from '../../../i18n';
import { repairStatusLabel } from '../../../i18n/storedWords';
import type { StrategyReportStrings } from '../../../i18n/strategy';
import { issueLabel } from '../../../suggestions/catalogues';

export function StrategySection(props: { name: string; banner: string; icon: LucideIcon; extraClass?: string; children: ReactNode }) {
  const Icon = props.icon;
  const extra = props.extraClass === undefined ? '' : ` ${props.extraClass}`;
  return (
    <section className={`strategy-section strategy-section--${props.name}${extra}`}>
      <h2 className="strategy-section__banner">
        <Icon size={18} aria-hidden="true" />
        <span>{props.banner}</span>
      </h2>
      <div className="strategy-section__body">{props.children}</div>
    </section>
  );
}

export function StrategyEmptyRow({ columns, text }: { columns: number; text: string }) {
  return (
    <tr>
      <td className="strategy-table-empty" colSpan={columns}>
        {text}
      </td>
    </tr>
  );
}

/** A value cell; `positive` marks collected money. */
export interface MetricRow {
  label: string;
  value: string | number;
  positive?: boolean;
}

export function MetricTable({ rows, head }: { rows: readonly MetricRow[]; head?: readonly [string, string] }) {
  return (
    <table className="strategy-table strategy-table--metric">
      {head !== undefined && (
        <thead>
          <tr>
            <th scope="col">{head[0]}</th>
            <th scope="col">{head[1]}</th>
          </tr>
        </thead>
      )}
      <tbody>
        {rows.map((row) => (
          <tr key={row.label}>
            <th scope="row">{row.label}</th>
            <td>{row.positive === true ? <span className="strategy-num strategy-num--pos">{row.value}</span> : <bdi>{row.value}</bdi>}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

export function StrategyRepairTable(props: {
  repair: StrategyRepairDto;
  strings: StrategyReportStrings;
  language: UiLanguage;
  formatDzd: (amount: number) => string;
}) {
  const { repair, strings, language, formatDzd } = props;
  const rows: [string, string][] = [
    [strings.id, String(repair.id)],
    [strings.client, repair.client],
    [strings.device, repair.device],
    [strings.issue, issueLabel(repair.issue ?? '', language)],
    [strings.status, repairStatusLabel(language, repair.status)],
    [strings.paid, formatDzd(repair.paidTotalDzd)],
    [strings.price, formatDzd(repair.priceDzd)],
  ];
  return (
    <table className="strategy-table strategy-table--repair">
      <tbody>
        {rows.map(([label, value]) => (
          <tr key={label}>
            <th scope="row">{label}</th>
            <td>
              <bdi>{value}</bdi>
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

/** A ranked list: headers, then one row of cells per entry after its "#n" badge. */
export function RankedTable(props: {
  name: string;
  headers: readonly string[];
  rows: readonly (readonly ReactNode[])[];
  badge?: 'amber' | 'blue';
  emptyText: string;
}) {
  const badgeClass = props.badge === undefined ? 'strategy-rank-badge' : `strategy-rank-badge strategy-rank-badge--${props.badge}`;
  return (
    <table className={`strategy-table strategy-table--rank strategy-table--${props.name}`}>
      <thead>
        <tr>
          {props.headers.map((header) => (
            <th key={header} scope="col">
              {header}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {props.rows.length === 0 ? (
          <StrategyEmptyRow columns={props.headers.length} text={props.emptyText} />
        ) : (
          props.rows.map((cells, index) => (
            <tr key={index}>
              <td>
                <span className={badgeClass}>#{index + 1}</span>
              </td>
              {cells.map((cell, column) => (
                // A shop's own text (a fault, a part, an item) keeps its own direction.
                <td key={column}>{typeof cell === 'string' ? <bdi>{cell}</bdi> : cell}</td>
              ))}
            </tr>
          ))
        )}
      </tbody>
    </table>
  );
}

/** The share of the repairs that a count is, rounded to one decimal; 0 without repairs. */
export function repairSharePercent(count: number, repairsTotal: number): number {
  if (repairsTotal <= 0) return 0;
  return Math.round((count / repairsTotal) * 1000) / 10;
}

export function ShareCell({ share }: { share: number }) {
  return (
    <div className="strategy-pct-cell">
      <div className="strategy-pct-track">
        <div className="strategy-pct-fill" style={{ width: `${Math.min(100, share)}%` }} />
      </div>
      <span className="strategy-pct-label">{share}%</span>
    </div>
  );
}
