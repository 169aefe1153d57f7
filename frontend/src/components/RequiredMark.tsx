import './RequiredMark.css';

/** The star after the label of a field that must be filled; hidden from assistive technology. */
export function RequiredMark() {
  return (
    <span className="required-mark" aria-hidden="true">
      {' *'}
    </span>
  );
}
