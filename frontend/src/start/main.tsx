import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../styles/base.css';
import { openDashboardWindow } from './openDashboard';
import { StartPage } from './StartPage';

const rootElement = document.getElementById('root');
if (rootElement !== null) {
  createRoot(rootElement).render(
    <StrictMode>
      <StartPage openDashboard={openDashboardWindow} />
    </StrictMode>,
  );
}
