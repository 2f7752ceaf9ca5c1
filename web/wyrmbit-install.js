// The page as an installed program: its service worker (web/service-worker.js) keeps the site
// for play without a network, a new version is said in the status line, and the first
// saved score asks the browser to keep the page's storage, so that a browser short of space
// does not purge the hall of fame.
'use strict';

(function () {
  const VERSION = '@SITE_VERSION@';
  const VERSION_KEY = 'wyrmbit-site-version';
  const status = document.getElementById('status');

  // A page from file:// (the single file) or a site not made by scripts/web has no worker.
  const stamped = !VERSION.startsWith('@');
  if (stamped && 'serviceWorker' in navigator) {
    // After the first picture and the page's load, so that the worker's copy of the site
    // does not compete with the program's start.
    let registered = false;
    const register = () => {
      if (registered) return;
      registered = true;
      navigator.serviceWorker.register('service-worker.js').catch((error) => {
        console.warn('wyrmbit: no play without a network: ' + error.message);
      });
    };
    const afterLoad = () => {
      if (document.readyState === 'complete') register();
      else window.addEventListener('load', register, { once: true });
    };
    window.wyrmbitPage.on('frame', afterLoad);
    window.wyrmbitPage.on('end', afterLoad);
    let kept = null;
    try {
      kept = localStorage.getItem(VERSION_KEY);
      localStorage.setItem(VERSION_KEY, VERSION);
    } catch (error) {
      kept = null;
    }
    if (kept && kept !== VERSION && !status.textContent) {
      status.textContent = 'wyrmbit has been updated: this is version ' + VERSION + '.';
    }
  }

  // A score is saved as each game ends, before the main menu shows again.
  let played = false;
  let asked = false;
  // Each screen the game goes to comes with a picture the page shows.
  function watch() {
    if (asked || !(window.Module && Module.page && Module.page.running())) return;
    const now = Module.UTF8ToString(Module._web_screen());
    if (now === 'play') played = true;
    if (played && now === 'menu') {
      asked = true;
      if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    }
  }
  window.wyrmbitPage.on('frame', watch);
})();
