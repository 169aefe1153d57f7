// @vitest-environment node
// The set-up dialog's overlay must leave the window's own title bar uncovered: the window has
// no system frame, so a first start could otherwise be neither moved nor closed. (jsdom lays
// nothing out, so the sheet itself is read here.)
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { cssDeclarations } from '../theme/cssScan';

const sheet = readFileSync(new URL('./StartPage.css', import.meta.url), 'utf8').replace(/\/\*[\s\S]*?\*\//g, '');

/** The declarations of the one rule whose selector is exactly `selector`. */
function rule(selector: string): Record<string, string> {
  const blocks = [...sheet.matchAll(/([^{}]+)\{([^}]*)\}/g)].filter(([, head]) => head?.trim() === selector);
  expect(blocks, selector).toHaveLength(1);
  return Object.fromEntries(cssDeclarations(blocks[0]?.[2] ?? ''));
}

describe('the start page sheet', () => {
  it('draws the title bar above the set-up overlay, which starts below the bar', () => {
    const page = rule('.start-page');
    const bar = rule('.title-bar');
    const overlay = rule('.setup-overlay');

    expect(page['--title-bar-height']).toMatch(/^\d+px$/);
    expect(bar.height).toBe('var(--title-bar-height)');
    expect(overlay.position).toBe('fixed');
    expect(overlay.inset?.split(' ')).toEqual(['var(--title-bar-height)', '0', '0']);
    expect(bar.position).toBe('relative');
    expect(Number(bar['z-index'])).toBeGreaterThan(Number(overlay['z-index']));
  });
});
