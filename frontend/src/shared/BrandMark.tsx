import './BrandMark.css';

/** The brand mark and the product's name, as both pages show them. */
export function BrandMark({ size = 40 }: { size?: number }) {
  return (
    <div className="brand-mark" dir="ltr">
      <img src={`${import.meta.env.BASE_URL}qx-mark.svg`} alt="Logo QX" width={size} height={size} />
      <span className="brand-mark__name">Tolvane</span>
    </div>
  );
}
