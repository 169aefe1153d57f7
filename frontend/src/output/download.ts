// Hands bytes that the page made to the web view as a file download.

/**
 * Clicks a temporary link carrying the download name. The object address is released
 * `releaseAfterMs` after the click (at once when 0).
 */
export function downloadBlob(blob: Blob, fileName: string, releaseAfterMs = 0): void {
  const address = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = address;
  link.download = fileName;
  link.rel = 'noopener';
  link.style.display = 'none';
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
    if (releaseAfterMs > 0) window.setTimeout(() => URL.revokeObjectURL(address), releaseAfterMs);
    else URL.revokeObjectURL(address);
  }
}
