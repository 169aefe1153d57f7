// A code drawn as a CODE128 barcode for a printed page: black bars on white, as SVG markup.
import { loadJsBarcode } from './lazyLibraries';

export interface BarcodeLook {
  /** Width of the narrowest bar, in SVG units. */
  readonly barWidth: number;
  readonly height: number;
  /** The quiet zone around the bars. */
  readonly margin: number;
  /** When true, the SVG gets a view box and stretches with the box the page gives it. */
  readonly stretch?: boolean;
}

/** The code as SVG markup, or null when it cannot be drawn (the page then prints the code as text). */
export async function code128Svg(code: string, look: BarcodeLook): Promise<string | null> {
  try {
    const draw = await loadJsBarcode();
    const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
    draw(svg, code, {
      format: 'CODE128',
      width: look.barWidth,
      height: look.height,
      margin: look.margin,
      displayValue: false,
      background: '#ffffff',
      lineColor: '#000000',
    });
    if (look.stretch === true) {
      if (!svg.hasAttribute('viewBox')) {
        const width = svg.getAttribute('width');
        const height = svg.getAttribute('height');
        if (width !== null && height !== null) svg.setAttribute('viewBox', `0 0 ${parseFloat(width)} ${parseFloat(height)}`);
      }
      svg.setAttribute('preserveAspectRatio', 'none');
    }
    return svg.outerHTML;
  } catch {
    return null;
  }
}
