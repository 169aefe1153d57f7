import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '../styles/base.css';
import { createReadyAnnouncer } from './announceReady';
import { DashboardRoot } from './DashboardRoot';

const rootElement = document.getElementById('root');
if (rootElement !== null) {
  const announceReady = createReadyAnnouncer();
  createRoot(rootElement).render(
    <StrictMode>
      <DashboardRoot onFirstRender={announceReady} />
    </StrictMode>,
  );
}
