// The shop profile: the page's one copy of it and the settings card that edits it.
//
//   storeProfile.ts          load, hold and save; the local-storage mode outside the shell and
//                            the one-time carry-over of a local record to an empty back end
//   useStoreProfileForm.ts   the form's state: the edited record, the logo checks, the save
//   StoreProfileForm.tsx     the card of the settings screen's general tab
//   StoreProfileForm.css     the card's styles, every class under settings-store-
export {
  cachedStoreProfile,
  loadStoreProfile,
  saveStoreProfile,
  storeLogoForPrint,
  type StoreProfileRecord,
} from './storeProfile';
export { StoreProfileForm, type StoreProfileFormProps } from './StoreProfileForm';
