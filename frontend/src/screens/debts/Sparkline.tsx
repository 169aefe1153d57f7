// A weekly line drawn small beside a figure: eight points, oldest first, in the figure's
// colour. Time runs left to right in every language, as on the shop's other charts.
import { sparklinePoints } from '../../components/listScreen';

const WIDTH = 88;
const HEIGHT = 26;

export function Sparkline({ values, label }: { values: readonly number[]; label: string }) {
  const points = sparklinePoints(values, WIDTH, HEIGHT, 2);
  if (points === '') return null;
  return (
    <svg className="debts-sparkline" viewBox={`0 0 ${WIDTH} ${HEIGHT}`} width={WIDTH} height={HEIGHT} role="img" aria-label={label}>
      <polyline points={points} fill="none" stroke="currentColor" strokeWidth="1.8" strokeLinejoin="round" strokeLinecap="round" />
    </svg>
  );
}
