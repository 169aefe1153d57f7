import type { ReactNode } from 'react';

/**
 * One section's panel: always there, hidden while another section is shown. Its screen comes
 * into it the first time the section is shown (AppShell).
 */
export function SectionPanel({ active, children }: { active: boolean; children?: ReactNode }) {
  return (
    <div className="dash-section-panel" hidden={!active} aria-hidden={!active}>
      {children}
    </div>
  );
}

/** What a section shows while its screen is not part of this build: nothing. */
export function EmptySection({ section }: { section: string }) {
  return <div className="dash-section-empty" data-section={section} />;
}

/** What a section shows while its screen's script is still on its way. */
export function SectionLoading({ text }: { text: string }) {
  return (
    <div className="dash-section-loading" role="status" aria-busy="true">
      <span className="dash-section-loading-spinner" aria-hidden="true" />
      <span>{text}</span>
    </div>
  );
}
