import { useState } from 'react';
import { BrandMark } from '../shared/BrandMark';
import { failureText } from '../shared/failureText';
import './StartPage.css';

const texts = {
  open: 'فتح لوحة التحكم',
  retryError: 'حدث خطأ، يرجى المحاولة مرة أخرى',
};

export interface StartPageProps {
  openDashboard: () => Promise<unknown>;
}

/** The first screen of the window "main": the brand and the way into the dashboard. */
export function StartPage({ openDashboard }: StartPageProps) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');

  const onOpen = async () => {
    setBusy(true);
    setError('');
    try {
      await openDashboard();
    } catch (failure) {
      setError(failureText(failure, texts.retryError));
    } finally {
      setBusy(false);
    }
  };

  return (
    <main className="start-page">
      <section className="start-card">
        <BrandMark size={56} />
        <button type="button" className="start-card__open" disabled={busy} onClick={onOpen}>
          {texts.open}
        </button>
        {error !== '' && (
          <p className="start-card__error" role="alert">
            {error}
          </p>
        )}
      </section>
    </main>
  );
}
