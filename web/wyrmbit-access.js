// What the screen says, said: the game's words as text in the document (for a screen reader,
// and to select), the screen's name and its keys, and a polite live region that tells what
// happens in a game. It only reads the machine (web/wyrmbit-page.js's wyrmbitPage): the game,
// its files and its recordings are the same with it as without.
'use strict';

(function () {
  const api = window.wyrmbitPage;
  // A screen reader can follow about one announcement a second; what comes sooner waits and
  // is said with the next.
  const ANNOUNCE_EVERY_MS = 1000;
  const LOOK_EVERY_MS = 200;

  // Each screen's name; its keys are the shared table's (src/host/input/key_hints), as the
  // touch buttons show them.
  const screens = {
    speed: { name: 'The speed question (in Finnish)', finnish: true },
    delay: { name: 'Typing a frame delay (in Finnish)', finnish: true },
    title: { name: 'The title' },
    menu: { name: 'The main menu' },
    scenes: { name: 'The scene menu' },
    play: { name: 'A game' },
    gameover: { name: 'Game over' },
    name: { name: 'The hall of fame: your name' },
    halloffame: { name: 'The hall of fame' },
    credits: { name: 'The credits' },
    other: { name: 'The game' },
  };
  const keyNames = { '<up>': 'Up', '<down>': 'Down', '<left>': 'Left', '<right>': 'Right', '<enter>': 'Enter',
                     '<esc>': 'Esc', '<bksp>': 'Backspace', '<space>': 'Space' };

  // The keys of the screen at hand, in words: "1 for Play, 2 for Scene, ...".
  function keysOfScreen() {
    const hints = JSON.parse(Module.UTF8ToString(Module._web_screen_keys())).hints;
    return hints.map((hint) => {
      const key = keyNames[hint.key] || hint.key;
      return !key || key === hint.label ? hint.label : key + ' for ' + hint.label;
    }).join(', ');
  }

  const screenName = document.getElementById('screen-name');
  const screenWords = document.getElementById('screen-words');
  const screenKeys = document.getElementById('screen-keys');
  const announcer = document.getElementById('announce');
  const wordsPanel = document.getElementById('words');
  const wordsButton = document.getElementById('show-words');

  wordsButton.addEventListener('click', () => {
    const shown = wordsPanel.classList.toggle('shown');
    wordsButton.setAttribute('aria-expanded', String(shown));
    wordsButton.textContent = shown ? "Hide the screen's words" : "Show the screen's words";
    // Shown, the words may be longer than their place: the keyboard scrolls them once they
    // have the focus.
    if (shown) wordsPanel.tabIndex = 0; else wordsPanel.removeAttribute('tabindex');
  });

  // ---- the live region ----

  let waiting = [];
  let lastSaidAt = -Infinity;
  let sayTimer = 0;

  function announce(text) {
    waiting.push(text);
    if (sayTimer) return;
    sayTimer = setTimeout(sayWaiting, Math.max(0, lastSaidAt + ANNOUNCE_EVERY_MS - performance.now()));
  }

  function sayWaiting() {
    sayTimer = 0;
    if (!waiting.length) return;
    announcer.textContent = waiting.join(' ');
    waiting = [];
    lastSaidAt = performance.now();
    if (window.wyrmbit) window.wyrmbit.announced.push({ at: lastSaidAt, text: announcer.textContent });
  }

  if (window.wyrmbit) window.wyrmbit.announced = [];

  // ---- the screen's words ----

  function element(tag, text, attributes = {}) {
    const made = document.createElement(tag);
    if (text !== undefined) made.textContent = text;
    for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
    return made;
  }

  function list(items, label) {
    const made = element('ol', undefined, { 'aria-label': label });
    for (const item of items) made.append(element('li', item));
    return made;
  }

  // The words of the screen at hand, as elements, and a key to tell when they change.
  function wordsOf(state) {
    const screen = state.screen;
    if (state.mode === 3) {
      const text = api.text().replace(/\n+$/, '');
      const pre = element('pre', text);
      if (screens[screen] && screens[screen].finnish) pre.lang = 'fi';
      return { key: 'text:' + text, parts: [pre] };
    }
    if (screen === 'scenes') {
      const names = api.pictureWords().scenes.filter((name) => name.trim() !== '');
      return { key: 'scenes:' + names.join('|'), parts: [list(names, 'The scenes')] };
    }
    if (screen === 'halloffame') {
      const entries = api.pictureWords().hallOfFame.map((entry, i) =>
        (i + 1) + '. ' + (entry.name.trim() || '(nobody)') + ', ' + entry.score + (entry.scene.trim() ? ', ' + entry.scene : ''));
      return { key: 'fame:' + entries.join('|'), parts: [list(entries, 'The hall of fame')] };
    }
    if (screen === 'name') {
      const said = 'YOU MADE IT TO THE HALL OF FAME! ENTER YOUR NAME:';
      return { key: 'name', parts: [element('p', said)] };
    }
    if (screen === 'gameover' || screen === 'play') {
      const said = 'Score ' + state.play.totalScore + ' on ' + state.scene.displayName +
        (screen === 'play' ? ', ' + state.play.frameDelay + ' ms a frame.' : '.');
      return { key: screen + ':' + said, parts: [element('p', said)] };
    }
    return { key: screen, parts: [] };
  }

  // ---- following the game ----

  let last = null;       // the state when last looked at
  let shownKey = '';
  let lookTimer = 0;
  let fameBefore = null; // the hall of fame as the game over found it, to tell the new entry's place

  function look() {
    lookTimer = 0;
    const state = api.state();
    if (!state) return;
    const words = wordsOf(state);
    if (words.key !== shownKey) {
      shownKey = words.key;
      const about = screens[state.screen] || screens.other;
      const keys = keysOfScreen();
      screenName.textContent = about.name;
      screenWords.replaceChildren(...words.parts);
      screenKeys.textContent = keys ? 'Keys: ' + keys + '.' : '';
    }
    if (last) tellChanges(last, state);
    last = state;
  }

  function tellChanges(before, now) {
    const screenChanged = before.screen !== now.screen;
    if (now.screen === 'play') {
      if (screenChanged) announce('A game starts on ' + now.scene.displayName + '.');
      if (now.play.totalScore > before.play.totalScore) announce('A meal: score ' + now.play.totalScore + '.');
      if (!screenChanged && now.play.frameDelay < before.play.frameDelay) {
        announce('Faster: ' + now.play.frameDelay + ' ms a frame.');
      }
    }
    if (!screenChanged) return;
    if (now.screen === 'gameover') {
      fameBefore = api.pictureWords().hallOfFame;
      announce('The worm is dead. Final score ' + now.play.totalScore + '. Press q.');
    } else if (now.screen === 'name') {
      announce('You made it to the hall of fame! Type your name, then Enter.');
    } else if (before.screen === 'name') {
      const fame = api.pictureWords().hallOfFame;
      const place = fameBefore ? fame.findIndex((entry, i) => JSON.stringify(entry) !== JSON.stringify(fameBefore[i])) : -1;
      announce(place >= 0 ? 'Your name is in the hall of fame, in place ' + (place + 1) + '.' : 'Your name is in the hall of fame.');
    } else if (now.screen !== 'play') {
      const about = screens[now.screen] || screens.other;
      const keys = keysOfScreen();
      if (keys) announce(about.name + '. Keys: ' + keys + '.');
    }
  }

  api.on('frame', () => {
    if (!lookTimer) lookTimer = setTimeout(look, LOOK_EVERY_MS);
  });
  api.on('pause', (paused) => announce(paused ? 'Paused.' : 'Playing again.'));
  api.on('end', () => {
    look();
    const notice = document.getElementById('notice');
    announce(notice.querySelector('p') ? notice.querySelector('p').textContent : 'The game has ended.');
  });
})();
