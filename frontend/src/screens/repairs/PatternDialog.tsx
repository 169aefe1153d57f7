// The screen-lock pattern dialog: a 3 by 3 grid of dots numbered 0 to 8 row by row; each
// click adds a dot (at most once), in drawing order. Applying hands the dots back; opened
// for viewing it only shows the pattern. Props in, markup out, no calls.
import { useState } from 'react';
import { type DashboardStrings, fillTemplate, type TextDirection } from '../../i18n';
import { patternText } from './repairForm';
import type { RepairsTexts } from './repairsTexts';

export interface PatternDialogProps {
  strings: DashboardStrings;
  texts: RepairsTexts;
  dir: TextDirection;
  initial: readonly number[];
  viewOnly: boolean;
  onApply: (dots: number[]) => void;
  onClose: () => void;
}

const dots = [0, 1, 2, 3, 4, 5, 6, 7, 8] as const;

export function PatternDialog({ strings, texts, dir, initial, viewOnly, onApply, onClose }: PatternDialogProps) {
  const [drawn, setDrawn] = useState<number[]>([...initial]);
  const touch = (dot: number) => {
    if (!viewOnly) setDrawn((held) => (held.includes(dot) ? held : [...held, dot]));
  };
  return (
    <div className="rm-overlay rp-pattern-overlay">
      <div className="rm-modal rm-modal--compact rp-pattern-modal" role="dialog" aria-modal="true" aria-label={strings.rmPatternModalTitle} dir={dir}>
        <div className="rm-header">
          <h3>{strings.rmPatternModalTitle}</h3>
          <button type="button" className="rm-close" aria-label={strings.closeAria} onClick={onClose}>
            ×
          </button>
        </div>
        <div className="rm-body">
          <p className="rp-pattern-hint">{viewOnly ? strings.rmPatternViewOnly : strings.rmPatternModalHint}</p>
          <div className="rp-pattern-grid" dir="ltr">
            {dots.map((dot) => {
              const order = drawn.indexOf(dot);
              return (
                <button
                  key={dot}
                  type="button"
                  className={order >= 0 ? 'rp-pattern-dot rp-pattern-dot--on' : 'rp-pattern-dot'}
                  aria-label={fillTemplate(texts.patternDotAria, { dot })}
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
              {strings.rmFooterClose}
            </button>
          ) : (
            <>
              <button type="button" className="rm-btn rm-btn-neutral" onClick={() => setDrawn([])}>
                {strings.rmPatternClear}
              </button>
              <button type="button" className="rm-btn rm-btn-add" onClick={() => onApply(drawn)}>
                {strings.rmPatternApply}
              </button>
            </>
          )}
        </div>
      </div>
    </div>
  );
}
