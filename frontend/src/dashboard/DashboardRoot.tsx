import { useEffect } from 'react';
import { BrandMark } from '../shared/BrandMark';
import './DashboardRoot.css';

export interface DashboardRootProps {
  /** Called after the first render has been committed. */
  onFirstRender: () => void;
}

/** The dashboard's frame: the brand bar and the main panel that the sections fill. */
export function DashboardRoot({ onFirstRender }: DashboardRootProps) {
  useEffect(() => {
    onFirstRender();
  }, [onFirstRender]);

  return (
    <div className="dash-frame">
      <header className="dash-frame__bar">
        <BrandMark size={32} />
      </header>
      <main className="dash-frame__main" />
    </div>
  );
}
