// The five charts of the home overview. They draw the series the frame built and nothing else:
// a chart whose data holds nothing to draw shows the empty text instead. Colours are the
// overview's tokens (the theme sheet sets them for day and night); the x axis runs from the
// oldest day at the start side of the text, so it is mirrored in right-to-left.
import { useId, useSyncExternalStore, type ReactElement, type ReactNode } from 'react';
import {
  Area,
  AreaChart,
  Bar,
  BarChart,
  CartesianGrid,
  Legend,
  ResponsiveContainer,
  Tooltip,
  XAxis,
  YAxis,
} from 'recharts';
import type { DashboardStrings, TextDirection, UiLanguage } from '../../i18n';
import {
  dayLabel,
  drawsCashFlow,
  drawsExpenseMix,
  drawsNet,
  expenseBreakdown,
  labelsByDate,
  percentText,
  shortAmount,
} from './chartFigures';
import type { BreakdownSlice, ExpenseMixPoint, SeriesPoint } from './homeFigures';

export interface HomeChartsProps {
  dir: TextDirection;
  lang: UiLanguage;
  strings: DashboardStrings;
  formatDzd: (amount: number) => string;
  weeklySeries: readonly SeriesPoint[];
  weeklyExpenseMix: readonly ExpenseMixPoint[];
  expenseBreakdownSlices: readonly BreakdownSlice[];
  periodFilterActive: boolean;
  chartNetTitle: string;
  chartExpenseBreakdownTitle: string;
  chartExpenseMixTitle: string;
}

const reducedMotionQuery = '(prefers-reduced-motion: reduce)';

function subscribeReducedMotion(onChange: () => void) {
  if (typeof window.matchMedia !== 'function') return () => undefined;
  const query = window.matchMedia(reducedMotionQuery);
  query.addEventListener('change', onChange);
  return () => query.removeEventListener('change', onChange);
}

/** The window asks for no motion: the charts appear without growing in. */
function usePrefersReducedMotion(): boolean {
  return useSyncExternalStore(
    subscribeReducedMotion,
    () => typeof window.matchMedia === 'function' && window.matchMedia(reducedMotionQuery).matches,
    () => false,
  );
}

/** A prefix for the gradients of one chart, usable in an SVG url(#...). */
function useGradientIds(): (name: string) => string {
  const base = `home-${useId().replace(/[^A-Za-z0-9_-]/g, '')}`;
  return (name) => `${base}-${name}`;
}

function ChartPanel(props: { title: string; hint: string; className?: string; children: ReactNode }) {
  return (
    <section className={`home-chart-panel${props.className ? ` ${props.className}` : ''}`}>
      <h3 className="home-chart-title">{props.title}</h3>
      <p className="home-chart-sub">{props.hint}</p>
      {props.children}
    </section>
  );
}

function EmptyChart({ strings }: { strings: DashboardStrings }) {
  return <p className="home-chart-empty">{strings.homeEmptyChart}</p>;
}

const token = (name: string) => `var(--home-${name})`;

const tooltipStyle = {
  contentStyle: {
    background: token('tooltip-bg'),
    border: `1px solid ${token('tooltip-border')}`,
    borderRadius: 10,
    boxShadow: token('tooltip-shadow'),
    color: token('tooltip-fg'),
  },
  labelStyle: { color: token('tooltip-fg'), fontWeight: 700 },
  itemStyle: { color: token('tooltip-fg') },
};

interface Axes {
  rtl: boolean;
  yWidth: number;
}

/** Grid, axes and tooltip shared by every chart. */
function chartFrame({ rtl, yWidth }: Axes, formatDzd: (amount: number) => string) {
  return [
    <CartesianGrid key="grid" strokeDasharray="4 5" stroke={token('chart-border')} vertical={false} />,
    <XAxis
      key="x"
      dataKey="label"
      reversed={rtl}
      tick={{ fill: token('chart-axis'), fontSize: 11 }}
      axisLine={{ stroke: token('chart-border') }}
      tickLine={false}
      interval="preserveStartEnd"
    />,
    <YAxis
      key="y"
      width={yWidth}
      orientation={rtl ? 'right' : 'left'}
      tickFormatter={shortAmount}
      tick={{ fill: token('chart-axis'), fontSize: 11 }}
      axisLine={false}
      tickLine={false}
    />,
    <Tooltip
      key="tooltip"
      {...tooltipStyle}
      // The drawing area runs left to right; the tooltip's lines read in the page's direction,
      // the series name first.
      contentStyle={{ ...tooltipStyle.contentStyle, direction: rtl ? 'rtl' : 'ltr', textAlign: rtl ? 'right' : 'left' }}
      cursor={{ fill: token('chart-border'), fillOpacity: 0.25 }}
      formatter={(value) => formatDzd(Number(value))}
    />,
  ];
}

/**
 * The legend under a chart, in the page's direction: in Arabic the first series stands on the
 * right and each marker on the right of its name. `order` keeps the series' reading order when
 * the bars are drawn mirrored.
 */
function ChartLegend({ rtl, order }: { rtl: boolean; order?: readonly string[] }) {
  return (
    <Legend
      verticalAlign="bottom"
      itemSorter={order === undefined ? null : (item) => order.indexOf(String(item.dataKey))}
      iconType="circle"
      iconSize={8}
      wrapperStyle={{ fontSize: 12, color: token('chart-axis'), direction: rtl ? 'rtl' : 'ltr' }}
    />
  );
}

/** The chart's drawing area: always laid out left to right, the axes mirror for Arabic. */
function Canvas({ height, grow = false, children }: { height: number; grow?: boolean; children: ReactElement }) {
  // A growing canvas fills the rest of its panel (the wide panel beside the side column).
  return (
    <div className={`home-chart-canvas${grow ? ' home-chart-canvas--grow' : ''}`} dir="ltr" style={{ minHeight: height }}>
      <ResponsiveContainer width="100%" height={grow ? '100%' : height} minHeight={height} initialDimension={{ width: 480, height }}>
        {children}
      </ResponsiveContainer>
    </div>
  );
}

function NetAreaChart(props: HomeChartsProps & { points: LabelledPoint[]; animate: boolean }) {
  const id = useGradientIds();
  const { strings } = props;
  return (
    <Canvas height={176} grow>
      <AreaChart data={props.points} margin={{ top: 8, right: 8, bottom: 0, left: 8 }}>
        <defs>
          <linearGradient id={id('net')} x1="0" y1="0" x2="0" y2="1">
            <stop offset="0%" stopColor={token('area-top')} stopOpacity={0.9} />
            <stop offset="100%" stopColor={token('area-bottom')} stopOpacity={0.05} />
          </linearGradient>
        </defs>
        {chartFrame({ rtl: props.dir === 'rtl', yWidth: 44 }, props.formatDzd)}
        <Area
          type="monotone"
          dataKey="net"
          name={strings.homeLegendNet}
          stroke={token('area-stroke')}
          strokeWidth={2}
          fill={`url(#${id('net')})`}
          dot={{ r: 2.5, fill: token('area-stroke'), strokeWidth: 0 }}
          activeDot={{ r: 4 }}
          isAnimationActive={props.animate}
        />
      </AreaChart>
    </Canvas>
  );
}

const cashFlowSeries = ['income', 'expenses'] as const;

function CashFlowChart(props: HomeChartsProps & { points: LabelledPoint[]; animate: boolean }) {
  const { strings } = props;
  const rtl = props.dir === 'rtl';
  const bar = (key: (typeof cashFlowSeries)[number]) => (
    <Bar
      key={key}
      className={`home-bar-${key}`}
      dataKey={key}
      name={key === 'income' ? strings.homeLegendIncome : strings.homeLegendExpenses}
      fill={token(key === 'income' ? 'income-bar' : 'expense-bar')}
      radius={[4, 4, 0, 0]}
      maxBarSize={18}
      isAnimationActive={props.animate}
    />
  );
  // A day's two bars mirror with the axis: income stands first in the reading direction.
  const bars = rtl ? [...cashFlowSeries].reverse() : cashFlowSeries;
  return (
    <Canvas height={152}>
      <BarChart data={props.points} margin={{ top: 8, right: 4, bottom: 0, left: 4 }} barGap={2}>
        {chartFrame({ rtl, yWidth: 42 }, props.formatDzd)}
        <ChartLegend rtl={rtl} order={cashFlowSeries} />
        {bars.map(bar)}
      </BarChart>
    </Canvas>
  );
}

function ExpenseBreakdown(props: HomeChartsProps) {
  const { strings, formatDzd } = props;
  const breakdown = expenseBreakdown(props.expenseBreakdownSlices);
  return (
    <div className="home-breakdown">
      <p className="home-breakdown-total">
        <span dir="ltr" translate="no">
          {formatDzd(breakdown.total)}
        </span>
      </p>
      {breakdown.segments.length > 0 ? (
        <div className="home-breakdown-bar">
          {breakdown.segments.map(({ slice, width }) => (
            <span
              key={slice.name}
              className="home-breakdown-segment"
              style={{ inlineSize: `${width}%`, background: slice.fill }}
              title={`${slice.name}: ${formatDzd(slice.value)}`}
            />
          ))}
        </div>
      ) : (
        <EmptyChart strings={strings} />
      )}
      <ul className="home-breakdown-cards">
        {breakdown.shares.map(({ slice, percent }) => (
          <li key={slice.name} className="home-breakdown-card">
            <span className="home-breakdown-swatch" style={{ background: slice.fill }} aria-hidden="true" />
            <span className="home-breakdown-amount" dir="ltr" translate="no">
              {formatDzd(slice.value)}
            </span>
            {/* A long name may wrap after a slash ("Cout pieces/marchandises"), not inside a word. */}
            <span className="home-breakdown-name">{slice.name.replaceAll('/', '/\u200b')}</span>
            <span className="home-breakdown-share" dir="ltr" translate="no">
              {percentText(percent)}
            </span>
          </li>
        ))}
      </ul>
    </div>
  );
}

const mixLayers = [
  ['payroll', 'mix-payroll', 'homeLegendPayroll'],
  ['cogs', 'mix-cogs', 'homeLegendCogs'],
  ['other', 'mix-other', 'homeLegendOtherExpenses'],
] as const;

function ExpenseMixChart(props: HomeChartsProps & { points: LabelledMixPoint[]; animate: boolean }) {
  const id = useGradientIds();
  const { strings } = props;
  return (
    <Canvas height={220}>
      <BarChart data={props.points} margin={{ top: 8, right: 4, bottom: 0, left: 4 }}>
        <defs>
          {mixLayers.map(([, name]) => (
            <linearGradient key={name} id={id(name)} x1="0" y1="0" x2="0" y2="1">
              <stop offset="0%" stopColor={token(`${name}-top`)} />
              <stop offset="100%" stopColor={token(`${name}-bottom`)} />
            </linearGradient>
          ))}
        </defs>
        {chartFrame({ rtl: props.dir === 'rtl', yWidth: 44 }, props.formatDzd)}
        <ChartLegend rtl={props.dir === 'rtl'} />
        {mixLayers.map(([key, name, legend]) => (
          <Bar
            key={key}
            dataKey={key}
            stackId="mix"
            name={strings[legend]}
            fill={`url(#${id(name)})`}
            radius={key === 'other' ? [6, 6, 0, 0] : 0}
            isAnimationActive={props.animate}
          />
        ))}
      </BarChart>
    </Canvas>
  );
}

function NetBarChart(props: HomeChartsProps & { points: LabelledPoint[]; animate: boolean }) {
  const id = useGradientIds();
  const { strings } = props;
  return (
    <Canvas height={196}>
      <BarChart data={props.points} margin={{ top: 8, right: 4, bottom: 0, left: 4 }}>
        <defs>
          <linearGradient id={id('net-bar')} x1="0" y1="0" x2="0" y2="1">
            <stop offset="0%" stopColor={token('net-bar-top')} />
            <stop offset="100%" stopColor={token('net-bar-bottom')} />
          </linearGradient>
        </defs>
        {chartFrame({ rtl: props.dir === 'rtl', yWidth: 44 }, props.formatDzd)}
        <Bar
          dataKey="net"
          name={strings.homeLegendNet}
          fill={`url(#${id('net-bar')})`}
          radius={[6, 6, 2, 2]}
          maxBarSize={28}
          isAnimationActive={props.animate}
        />
      </BarChart>
    </Canvas>
  );
}

type LabelledPoint = SeriesPoint & { label: string };
type LabelledMixPoint = ExpenseMixPoint & { label: string };

/** The two chart rows of the overview. */
export function HomeCharts(props: HomeChartsProps) {
  const { strings } = props;
  const animate = !usePrefersReducedMotion();
  const byDate = labelsByDate(props.periodFilterActive, props.weeklySeries.length);
  const series = props.weeklySeries.map((p) => ({ ...p, label: dayLabel(p.ymd, props.lang, byDate) }));
  const mixByDate = labelsByDate(props.periodFilterActive, props.weeklyExpenseMix.length);
  const mix = props.weeklyExpenseMix.map((p) => ({ ...p, label: dayLabel(p.ymd, props.lang, mixByDate) }));
  const net = drawsNet(props.weeklySeries);
  return (
    <div className="home-charts">
      <div className="home-charts-top">
        <ChartPanel title={props.chartNetTitle} hint={strings.homeChartNetHint} className="home-chart-panel--wide">
          {net ? <NetAreaChart {...props} points={series} animate={animate} /> : <EmptyChart strings={strings} />}
        </ChartPanel>
        <div className="home-charts-col">
          <ChartPanel title={strings.homeCashFlowChartTitle} hint={strings.homeChartCashFlowHint}>
            {drawsCashFlow(props.weeklySeries) ? (
              <CashFlowChart {...props} points={series} animate={animate} />
            ) : (
              <EmptyChart strings={strings} />
            )}
          </ChartPanel>
          <ChartPanel title={props.chartExpenseBreakdownTitle} hint={strings.homeChartExpenseBreakdownHint}>
            <ExpenseBreakdown {...props} />
          </ChartPanel>
        </div>
      </div>
      <div className="home-charts-bottom">
        <ChartPanel title={props.chartExpenseMixTitle} hint={strings.homeChartExpenseMixHint}>
          {drawsExpenseMix(props.weeklyExpenseMix) ? (
            <ExpenseMixChart {...props} points={mix} animate={animate} />
          ) : (
            <EmptyChart strings={strings} />
          )}
        </ChartPanel>
        <ChartPanel title={props.chartNetTitle} hint={strings.homeChartNetHint}>
          {net ? <NetBarChart {...props} points={series} animate={animate} /> : <EmptyChart strings={strings} />}
        </ChartPanel>
      </div>
    </div>
  );
}
