// One game at a time in a browser, as one game at a time in a data directory on the desktop:
// every tab of the page reads the player's files once and writes them all back after each
// change, so two games at once would each drop the other's scores. The game plays in the tab
// that holds the Web Lock; a second tab says so, starts by itself once the first is closed,
// and can take the game over: the first then saves what it has, stops, and lets go, and only
// then does the second read the files.
'use strict';

(function () {
  const api = window.wyrmbitPage;
  const LOCK = 'wyrmbit-game';
  if (!navigator.locks || typeof BroadcastChannel === 'undefined') return;  // plays as it always did
  const channel = new BroadcastChannel(LOCK);
  let letGo = null;  // while this tab holds the lock: lets it go

  function say(...parts) {
    api.notice.replaceChildren(...parts);
    api.notice.hidden = false;
  }

  function button(text, action) {
    const element = document.createElement('button');
    element.textContent = text;
    element.addEventListener('click', action);
    return element;
  }

  // Held until letGo is called.
  function hold() {
    return new Promise((release) => {
      letGo = release;
    });
  }

  api.readFilesWhen(() => new Promise((owned) => {
    navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
      if (lock) {
        owned();
        return hold();
      }
      const takeOver = button('Play here instead', () => {
        takeOver.disabled = true;
        channel.postMessage('take-over');
      });
      say(api.paragraph('wyrmbit plays in another tab of this browser. One game at a time keeps every ' +
                        'score: the game starts here when that tab is closed, or now, if you take it over.'),
          takeOver);
      takeOver.focus();
      navigator.locks.request(LOCK, () => {
        api.notice.hidden = true;
        owned();
        return hold();
      });
      return undefined;
    });
  }));

  channel.addEventListener('message', (event) => {
    if (event.data !== 'take-over' || !letGo) return;
    const release = letGo;
    letGo = null;
    api.playElsewhere().then(release);
    const again = button('Play here again', () => location.reload());
    say(api.paragraph('wyrmbit now plays in another tab of this browser; everything played here is saved.'), again);
  });
})();
