// The screen-lock pattern dialog: a 3 by 3 grid of dots numbered 0 to 8 row by row; each
// click adds a dot (at most once), in drawing order. Applying hands the dots back; opened
// for viewing it only shows the pattern. Props in, markup out, no calls.
import { useState } from 'react';
import { type DashboardStrings, fillTemplate, type TextDirection } from '../../i18n';
import { patternText } from './repairForm';

export interface PatternDialogProps {
  strings: DashboardStrings;
  dir: TextDirection;
  initial: readonly number[];
  viewOnly: boolean;
  onApply: (dots: number[]) => void;
  onClose: () => void;
}

const dots = [0, 1, 2, 3, 4, 5, 6, 7, 8] as const;

export function PatternDialog({ strings, dir, initial, viewOnly, onApply, onClose }: PatternDialogProps) {
  const [drawn, setDrawn] = useState<number[]>([...initial]);
  const touch = (dot: number) => {
    if (!viewOnly) setDrawn((held) => (held.includes(dot) ? held : [...held, dot]));
  };
  return (
    <div className="rm-overlay rp-pattern-overlay">
      <div className="rm-modal rm-modal--compact rp-pattern-modal" role="dialog" aria-modal="true" aria-label={strings.repairsPatternTitle} dir={dir}>
        <div className="rm-header">
          <h3>{strings.repairsPatternTitle}</h3>
          <button type="button" className="rm-close" aria-label={strings.frameCloseAria} onClick={onClose}>
            ×
          </button>
        </div>
        <div className="rm-body">
          <p className="rp-pattern-hint">{viewOnly ? strings.repairsPatternViewOnly : strings.repairsPatternHint}</p>
          <div className="rp-pattern-grid" dir="ltr">
            {dots.map((dot) => {
              const order = drawn.indexOf(dot);
              return (
                <button
                  key={dot}
                  type="button"
                  className={order >= 0 ? 'rp-pattern-dot rp-pattern-dot--on' : 'rp-pattern-dot'}
                  aria-label={fillTemplate(strings.repairsPatternDotAria, { dot })}
                  aria-pressed={order >= 0}
                  disabled={viewOnly}
                  onClick={() => touch(dot)}
                >
                  {order >= 0 ? order + 1 : ''}
                </button>
              );
            })}
          </div>
          <p className="rp-pattern-token" dir="ltr">
            {drawn.length > 0 ? patternText(drawn) : '—'}
          </p>
        </div>
        <div className="rm-footer">
          {viewOnly ? (
            <button type="button" className="rm-btn rm-btn-neutral" onClick={onClose}>
              {strings.repairsFormClose}
            </button>
          ) : (
            <>
              <button type="button" className="rm-btn rm-btn-neutral" onClick={() => setDrawn([])}>
                {strings.repairsPatternClear}
              </button>
              <button type="button" className="rm-btn rm-btn-add" onClick={() => onApply(drawn)}>
                {strings.repairsPatternApply}
              </button>
            </>
          )}
        </div>
      </div>
    </div>
  );
}
