import { BrandMark } from '../shared/BrandMark';
import type { StartStrings } from '../i18n/start/startStrings';

export interface StartCardProps {
  strings: StartStrings;
  /** The failure of the way into the dashboard, when there was one. */
  error: string;
}

/** The card: the brand, what the program is for, and the alert line of a failure. */
export function StartCard({ strings, error }: StartCardProps) {
  return (
    <section className="start-card" dir="ltr">
      <div className="start-card__hero">
        <BrandMark size={64} />
        <h1 className="start-card__title" dir="auto">
          {strings.heroTitle}
        </h1>
        <p className="start-card__description" dir="auto">
          {strings.heroDescription}
        </p>
      </div>
      {error !== '' && (
        <p className="start-card__error" role="alert" dir="auto">
          {error}
        </p>
      )}
    </section>
  );
}
