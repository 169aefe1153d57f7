import { BrandMark } from '../shared/BrandMark';
import './DashboardRoot.css';

/** The dashboard's frame: the brand bar and the main panel that the sections fill. */
export function DashboardFrame() {
  return (
    <div className="dash-frame">
      <header className="dash-frame__bar">
        <BrandMark size={32} />
      </header>
      <main className="dash-frame__main" />
    </div>
  );
}
