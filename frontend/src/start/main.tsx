import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../styles/base.css';
import { loadFontFaces, whenIdle } from '../theme/fonts';
import { StartPage } from './StartPage';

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
