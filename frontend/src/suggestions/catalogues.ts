// The built-in entries that the suggestion families offer: the device brands, and the colour,
// fault and cash-category catalogues with their form in each interface language, with the
// label functions that show a catalogue text in the interface language.
import type { UiLanguage } from '../i18n/languages';

/** The device brands offered in every language, in this order. */
export const deviceBrandNames: readonly string[] = [
  'Apple',
  'Samsung',
  'Xiaomi',
  'Huawei',
  'Honor',
  'Oppo',
  'Realme',
  'Vivo',
  'OnePlus',
  'Google',
  'Sony',
  'Motorola',
  'Nokia',
  'Nothing',
  'Tecno',
  'Infinix',
  'Itel',
  'Blackview',
  'Fairphone',
  'Dell',
  'HP',
  'Lenovo',
  'Acer',
  'Asus',
  'MSI',
  'Microsoft',
  'Razer',
  'Gigabyte',
  'Alienware',
  'Fujitsu',
  'Toshiba',
  'Framework',
  'PlayStation',
  'Xbox',
  'Nintendo',
  'Steam Deck',
  'Asus ROG Ally',
  'Ayaneo',
  'Meta Quest',
  'Analogue',
];

const brandKeys = new Set(deviceBrandNames.map((name) => name.toLowerCase()));

/** A brand is built-in when its trimmed lower-case form is one of the brand names'. */
export function isBuiltinBrand(text: string): boolean {
  return brandKeys.has(text.trim().toLowerCase());
}

/** One entry of a catalogue: its form in each interface language. */
export type CatalogueEntry = Readonly<Record<UiLanguage, string>>;

const entry = (ar: string, fr: string, en: string, es: string): CatalogueEntry => ({ ar, fr, en, es });

/** The colours of the repair screens. */
export const repairColorCatalogue: readonly CatalogueEntry[] = [
  entry('أحمر', 'Rouge', 'Red', 'Rojo'),
  entry('أسود', 'Noir', 'Black', 'Negro'),
  entry('أبيض', 'Blanc', 'White', 'Blanco'),
  entry('فضي', 'Argent', 'Silver', 'Plata'),
  entry('ذهبي', 'Or', 'Gold', 'Dorado'),
  entry('أزرق', 'Bleu', 'Blue', 'Azul'),
  entry('أخضر', 'Vert', 'Green', 'Verde'),
  entry('أصفر', 'Jaune', 'Yellow', 'Amarillo'),
  entry('وردي', 'Rose', 'Pink', 'Rosa'),
  entry('برتقالي', 'Orange', 'Orange', 'Naranja'),
  entry('بني', 'Marron', 'Brown', 'Marrón'),
  entry('رمادي', 'Gris', 'Gray', 'Gris'),
  entry('بنفسجي', 'Violet', 'Purple', 'Morado'),
  entry('تيتانيوم', 'Titane', 'Titanium', 'Titanio'),
  entry('Rose Gold', 'Or rose', 'Rose Gold', 'Oro rosa'),
  entry('Space Gray', 'Gris sidéral', 'Space Gray', 'Gris espacial'),
  entry('Midnight', 'Minuit', 'Midnight', 'Midnight'),
  entry('Starlight', 'Starlight', 'Starlight', 'Starlight'),
  entry('Graphite', 'Graphite', 'Graphite', 'Graphite'),
  entry('Natural Titanium', 'Titane naturel', 'Natural Titanium', 'Titanio natural'),
  entry('Sierra Blue', 'Bleu Sierra', 'Sierra Blue', 'Sierra Blue'),
];

/** The faults of the repair screens. */
export const repairIssueCatalogue: readonly CatalogueEntry[] = [
  entry('ازرار لا تعمل', 'Boutons ne répondent pas', 'Buttons not working', 'Botones no funcionan'),
  entry('بلوتوث لا يعمل', 'Bluetooth ne fonctionne pas', 'Bluetooth not working', 'Bluetooth no funciona'),
  entry('بطارية ضعيفة', 'Batterie faible', 'Weak battery', 'Batería débil'),
  entry('جهاز لا يعمل', "Appareil ne s'allume pas", "Device won't turn on", 'Dispositivo no enciende'),
  entry('شاشة مكسورة', 'Écran cassé', 'Broken screen', 'Pantalla rota'),
  entry('كاميرا لا تعمل', 'Caméra ne fonctionne pas', 'Camera not working', 'Cámara no funciona'),
  entry('لا يشحن', 'Ne charge pas', "Won't charge", 'No carga'),
  entry('مشكلة في البرمجيات', 'Problème logiciel', 'Software issue', 'Problema de software'),
  entry('مشكلة في الشحن', 'Problème de charge', 'Charging issue', 'Problema de carga'),
  entry('مشكلة في الصوت', 'Problème audio', 'Sound issue', 'Problema de sonido'),
  entry('مشكلة في السماعة', 'Problème haut-parleur', 'Speaker issue', 'Problema de altavoz'),
  entry('مشكلة في الميكروفون', 'Problème micro', 'Microphone issue', 'Problema de micrófono'),
  entry('واي فاي لا يعمل', 'Wi-Fi ne fonctionne pas', 'Wi-Fi not working', 'Wi-Fi no funciona'),
];

/** The cash categories of the cash screen. */
export const cashCategoryCatalogue: readonly CatalogueEntry[] = [
  entry('كهرباء', 'Électricité', 'Electricity', 'Electricidad'),
  entry('إيجار', 'Loyer', 'Rent', 'Alquiler'),
  entry('ماء', 'Eau', 'Water', 'Agua'),
  entry('إنترنت', 'Internet', 'Internet', 'Internet'),
  entry('رواتب', 'Salaires', 'Salaries', 'Salarios'),
  entry('مستلزمات', 'Fournitures', 'Supplies', 'Suministros'),
  entry('صيانة', 'Entretien', 'Maintenance', 'Mantenimiento'),
  entry('نقل', 'Transport', 'Transport', 'Transporte'),
  entry('ضرائب', 'Impôts', 'Taxes', 'Impuestos'),
  entry('تسويق', 'Marketing', 'Marketing', 'Marketing'),
  entry('تأمين', 'Assurance', 'Insurance', 'Seguro'),
  entry('أخرى', 'Autre', 'Other', 'Otro'),
];

const languages: readonly UiLanguage[] = ['ar', 'fr', 'en', 'es'];

/** The catalogue entry whose form in some language is the trimmed text, exactly; else null. */
export function catalogueEntryOf(catalogue: readonly CatalogueEntry[], text: string): CatalogueEntry | null {
  const wanted = text.trim();
  if (!wanted) return null;
  return catalogue.find((row) => languages.some((language) => row[language] === wanted)) ?? null;
}

const grayRow = repairColorCatalogue.find((row) => row.en === 'Gray');

/** The colour entry of a text: a catalogue form, or "grey" / "gray" in any letter case. */
export function colorEntryOf(text: string): CatalogueEntry | null {
  const found = catalogueEntryOf(repairColorCatalogue, text);
  if (found) return found;
  const lower = text.trim().toLowerCase();
  return (lower === 'grey' || lower === 'gray') && grayRow ? grayRow : null;
}

/** A catalogue colour in the interface language; any other text as it is. */
export function colorLabel(text: string, language: UiLanguage): string {
  return colorEntryOf(text)?.[language] ?? text;
}

/** A catalogue fault in the interface language; any other text as it is. */
export function issueLabel(text: string, language: UiLanguage): string {
  return catalogueEntryOf(repairIssueCatalogue, text)?.[language] ?? text;
}

/** A catalogue cash category in the interface language; any other text as it is. */
export function cashCategoryLabel(text: string, language: UiLanguage): string {
  return catalogueEntryOf(cashCategoryCatalogue, text)?.[language] ?? text;
}
