// The shape of the notification bell's string tables.

/** A counted alert's text: for a count of 1, and for other counts with {n}. */
export interface CountedText {
  one: string;
  many: string;
}

export interface NotificationStrings {
  bellAria: string;
  panelTitle: string;
  empty: string;
  /** The toast's text for the alerts that came in since the previous load. */
  newArrived: CountedText;
  /** The receivables alert with its amount, {amount} in whole dinars. */
  receivablesAmount: string;
  /** The receivables alert without an amount. */
  receivablesUnpaid: string;
  /** Per alert id: a counted text, or one text for the state alerts. */
  items: Readonly<Record<string, CountedText | string>>;
  /** Per section key, the label under an alert. */
  sections: Readonly<Record<string, string>>;
}
