// The suggestion lists of the dashboard's free-text fields: the catalogues of built-in
// entries, the families that offer, remember, hide and rename entries, and their list names.
// The store itself (local cache mirrored to the back end, hydration at page start) and the
// payment-method and account families are in components/.
export * from './catalogues';
export * from './families';
export * from './family';
