// The one HTML escaper of the front end: every text that goes into a printed or exported page,
// in element content and in attribute values alike, passes through it.

const ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

/** & < > " ' become &amp; &lt; &gt; &quot; &#39;; nothing else changes. */
export function escapeHtml(value: string): string {
  return value.replace(/[&<>"']/g, (ch) => ESCAPES[ch] ?? ch);
}
