// The command layer: `callCommand`, the station mode and the LAN session token, the
// per-command wrappers, the record shapers and the refusal code words.
export {
  callCommand,
  followNetworkSettings,
  getLanSessionToken,
  invokeLocal,
  isClientStation,
  resetStationMode,
  resolveStationMode,
  setLanSessionToken,
  type StationMode,
} from './callCommand';
export type * from './commandMap';
export { canonicalGoodsCategory, GOODS_CATEGORY_WORDS } from './goodsCategory';
export type * from './records';
export { isRefusal, REFUSAL_CODE_WORDS, type RefusalKind } from './refusals';
export * from './shapers';
export * from './wrappers/accounts';
export * from './wrappers/customers';
export * from './wrappers/documents';
export * from './wrappers/receipts';
export * from './wrappers/repairs';
export * from './wrappers/sales';
export * from './wrappers/staff';
export * from './wrappers/station';
export * from './wrappers/stock';
export * from './wrappers/suppliers';
export * from './wrappers/workspace';
