import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../styles/base.css';
import { holdFirstPaint } from '../dashboard/firstPaint';
import { loadFontFaces, whenIdle } from '../theme/fonts';
import { StartPage } from './StartPage';

// The page says itself when its window may be shown (StartPage).
holdFirstPaint();

const rootElement = document.getElementById('root');
if (rootElement !== null) {
  createRoot(rootElement).render(
    <StrictMode>
      <StartPage />
    </StrictMode>,
  );
}

whenIdle(() => {
  loadFontFaces().catch((failure: unknown) => console.error('[start] fonts did not load:', failure));
});
