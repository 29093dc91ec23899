// A page served over HTTP can be installed and keeps working offline; its service worker brings each
// new build to a returning visitor and says so (service-worker.js). A page opened from a folder needs
// neither.
'use strict';

if (location.protocol === 'http:' || location.protocol === 'https:') {
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  document.head.append(manifest);
  const build = document.querySelector('meta[name="build"]').content;
  navigator.serviceWorker?.register(`service-worker.js?build=${build}`, { updateViaCache: 'none' })
    .catch((error) => console.warn(`The page is not kept for use offline: ${error.message}`));
  // The worker answers this page from what it kept and looks for a newer build meanwhile.
  navigator.serviceWorker?.addEventListener('message', (event) => {
    if (event.data === 'newer build') {
      document.getElementById('newer-build').hidden = false;
    }
  });
  navigator.serviceWorker?.controller?.postMessage('newer build?');
}
