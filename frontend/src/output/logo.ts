// Which shop logo a printed page may carry.

/**
 * The logo address to print, or null: only an image held in the profile itself (a `data:image/`
 * address) is printed. Any other address (`javascript:`, a remote file, a broken text) is not
 * put into the page at all, and the shop's name is printed in its place.
 */
export function printableLogo(value: unknown): string | null {
  const logo = typeof value === 'string' ? value.trim() : '';
  return /^data:image\//i.test(logo) ? logo : null;
}
