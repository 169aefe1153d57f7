// The two small marks of the sharing buttons, drawn on a 24 × 24 grid.

export interface GlyphProps {
  readonly size?: number;
}

/** The chat service's mark, in the current text colour. */
export function WhatsAppGlyph({ size = 14 }: GlyphProps) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" fill="currentColor" aria-hidden="true" focusable="false">
      <path d="M12 2.2a9.7 9.7 0 0 0-8.4 14.6L2.2 21.8l5.1-1.3A9.7 9.7 0 1 0 12 2.2Zm0 17.7a8 8 0 0 1-4.1-1.1l-.3-.2-3 .8.8-2.9-.2-.3A8 8 0 1 1 12 19.9Z" />
      <path d="M16.5 14.1c-.2-.1-1.5-.7-1.7-.8-.2-.1-.4-.1-.6.1l-.8 1c-.1.2-.3.2-.5.1a6.6 6.6 0 0 1-3.3-2.9c-.2-.4.2-.4.7-1.3.1-.2 0-.3 0-.4l-.8-1.8c-.2-.5-.4-.4-.6-.4h-.5a1 1 0 0 0-.7.3 3 3 0 0 0-.9 2.2 5.2 5.2 0 0 0 1.1 2.7 11.9 11.9 0 0 0 4.5 4c1.7.7 2.3.8 3.2.6.5-.1 1.5-.6 1.7-1.2.2-.6.2-1.1.2-1.2-.1-.1-.3-.2-.5-.3Z" />
    </svg>
  );
}

/** A five-colour envelope for the e-mail buttons. */
export function GmailGlyph({ size = 14 }: GlyphProps) {
  return (
    <svg width={size} height={size} viewBox="0 0 24 24" aria-hidden="true" focusable="false">
      <path fill="#4285F4" d="M2 6.5v11A1.5 1.5 0 0 0 3.5 19H6v-8.2L2 7.8Z" />
      <path fill="#34A853" d="M18 19h2.5a1.5 1.5 0 0 0 1.5-1.5v-11l-4 1.3Z" />
      <path fill="#FBBC04" d="M18 5.3v5.5l4-3V6.5a1.8 1.8 0 0 0-2.9-1.4Z" />
      <path fill="#EA4335" d="M6 10.8V5.3l6 4.5 6-4.5v5.5l-6 4.5Z" />
      <path fill="#C5221F" d="M2 6.5v1.3l4 3V5.3l-1.1-.8A1.8 1.8 0 0 0 2 6.5Z" />
    </svg>
  );
}
