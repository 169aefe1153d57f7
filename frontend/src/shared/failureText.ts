/**
 * What a screen shows for a failed call: the failure itself when it is a text (the bridge
 * rejects with the back end's message), else its message, else the screen's own fallback.
 */
export function failureText(failure: unknown, fallback: string): string {
  if (typeof failure === 'string' && failure !== '') return failure;
  if (typeof failure === 'object' && failure !== null && 'message' in failure) {
    const { message } = failure;
    if (typeof message === 'string' && message !== '') return message;
  }
  return fallback;
}
