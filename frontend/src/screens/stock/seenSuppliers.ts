// The suppliers a stock list has shown so far, for its supplier filter: the list rows carry
// each item's supplier id and name, and the choices grow as pages are read.

export type SupplierChoices = ReadonlyMap<number, string>;

/** The choices with the suppliers of these rows added; the same map when nothing is new. */
export function withSeenSuppliers(
  choices: SupplierChoices,
  rows: readonly { supplierId: number; supplierName: string }[],
): SupplierChoices {
  let next: Map<number, string> | null = null;
  for (const { supplierId, supplierName } of rows) {
    const name = supplierName.trim();
    if (supplierId <= 0 || name === '' || (next ?? choices).get(supplierId) === name) continue;
    next ??= new Map(choices);
    next.set(supplierId, name);
  }
  return next ?? choices;
}

/** The choices in name order, for a list of options. */
export function supplierOptions(choices: SupplierChoices): [id: number, name: string][] {
  return [...choices].sort(([, a], [, b]) => a.localeCompare(b));
}
