// The points of a figure's weekly line: the shape every list screen draws beside its figures.

/**
 * The points of a weekly line drawn in a box of `width` by `height` with `pad` kept free on
 * every side, left to right in time: the highest week touches the top, zero (and anything
 * below it) the bottom; a flat series lies on the bottom line. Fewer than two values draw
 * nothing.
 */
export function sparklinePoints(values: readonly number[], width: number, height: number, pad = 0): string {
  if (values.length < 2) return '';
  const top = Math.max(...values.map((value) => Math.max(0, value)));
  const step = (width - 2 * pad) / (values.length - 1);
  const round = (n: number) => Math.round(n * 10) / 10;
  return values
    .map((value, index) => {
      const share = top > 0 ? Math.max(0, value) / top : 0;
      return `${round(pad + index * step)},${round(height - pad - share * (height - 2 * pad))}`;
    })
    .join(' ');
}
