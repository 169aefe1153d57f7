import type { ReactNode } from 'react';

/** One section's panel: always mounted, hidden while another section is shown. */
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
