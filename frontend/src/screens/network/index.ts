// The settings network panel: the station's role on the shop's network and its station values.
//
//   NetworkPanel.tsx      the container: joins the state hook to the view and the confirmation
//   useNetworkPanel.ts    the state and the calls to this station's back end
//   NetworkPanelView.tsx  the view: props in, markup out, no calls
//   networkPanel.ts       the form model: loading, field rules, the payloads it sends
//   NetworkPanel.css      the styles, every class under the panel's prefix (network-)
export { NetworkPanel, type NetworkPanelProps } from './NetworkPanel';
