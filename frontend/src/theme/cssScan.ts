// A small reader of our own style sheets for the checks of the theme: the declarations of a
// sheet, the colours written in it outside the palettes, and the custom properties it reads.
// It knows just enough CSS for sheets written as ours are (no strings holding braces).

/** Every declaration of a sheet as [property, value], comments left out, in order. */
export function cssDeclarations(css: string): [string, string][] {
  const text = css.replace(/\/\*[\s\S]*?\*\//g, '');
  const declarations: [string, string][] = [];
  for (const chunk of text.split(/[{};]/)) {
    const colon = chunk.indexOf(':');
    if (colon < 0) continue;
    const property = chunk.slice(0, colon).trim();
    // A selector with a pseudo-class (".a:hover") has no value part after a split at braces.
    if (!/^(--[\w-]+|-?[a-z][a-z-]*)$/.test(property)) continue;
    declarations.push([property, chunk.slice(colon + 1).trim().replace(/\s+/g, ' ')]);
  }
  return declarations;
}

const namedColours = [
  'white', 'black', 'red', 'green', 'blue', 'gray', 'grey', 'orange', 'yellow', 'purple', 'pink',
  'brown', 'cyan', 'magenta', 'navy', 'teal', 'silver', 'gold', 'indigo', 'violet',
];
const colourLiteral = new RegExp(
  String.raw`#[0-9a-fA-F]{3,8}\b|\b(?:rgba?|hsla?|hwb|lab|lch|oklab|oklch|color)\(|\b(?:${namedColours.join('|')})\b`,
);

/**
 * The declarations that write a colour themselves ("color: #fff"), as "property: value".
 * Custom properties are where colours belong, so their values are not counted.
 */
export function literalColours(css: string): string[] {
  return cssDeclarations(css)
    .filter(([property, value]) => !property.startsWith('--') && colourLiteral.test(value))
    .map(([property, value]) => `${property}: ${value}`);
}

/** The custom properties a sheet reads with var(), each once, and whether a fallback is given. */
export function usedTokens(css: string): { name: string; fallback: boolean }[] {
  const text = css.replace(/\/\*[\s\S]*?\*\//g, '');
  const seen = new Map<string, boolean>();
  for (const match of text.matchAll(/var\(\s*(--[\w-]+)\s*(,)?/g)) {
    const name = match[1]!;
    seen.set(name, (seen.get(name) ?? true) && match[2] !== undefined);
  }
  return [...seen].map(([name, fallback]) => ({ name, fallback }));
}
