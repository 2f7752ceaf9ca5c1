// The theatre: the page keeps the player's games by itself (the last 20 and the best of each
// scene, in IndexedDB beside the player's files), listed with date, scene, score and length,
// each to Watch, Share, Download or Delete; and while a link is watched, its controls: play
// and pause, 1x to 8x, a seek bar and one frame at a time. A seek starts the page anew and
// replays the link to that frame at full speed (wyrmbit-links.js, the program's seeking host).
// Loaded after wyrmbit-links.js.
'use strict';

(function () {
  const KEEP_LAST = 20;
  const links = window.wyrmbitLinks;
  const notice = document.getElementById('notice');
  const status = document.getElementById('status');
  const controls = document.getElementById('watch-controls');

  // ---- the kept games ----

  function database() {
    return new Promise((resolve, reject) => {
      const request = indexedDB.open('wyrmbit-theatre', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('games', { keyPath: 'id', autoIncrement: true });
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }

  async function withGames(mode, body) {
    const db = await database();
    return new Promise((resolve, reject) => {
      const transaction = db.transaction('games', mode);
      const result = body(transaction.objectStore('games'));
      transaction.oncomplete = () => resolve(result && result.result !== undefined ? result.result : undefined);
      transaction.onerror = () => reject(transaction.error);
    });
  }

  const allGames = () => withGames('readonly', (store) => store.getAll());

  // The last KEEP_LAST and the best of each scene stay; the rest go.
  async function keep(game) {
    await withGames('readwrite', (store) => store.add(game));
    const games = await allGames();
    const kept = new Set(games.slice(-KEEP_LAST).map((g) => g.id));
    const best = {};
    for (const g of games) if (!best[g.scene] || g.score > best[g.scene].score) best[g.scene] = g;
    for (const g of Object.values(best)) kept.add(g.id);
    await withGames('readwrite', (store) => {
      for (const g of games) if (!kept.has(g.id)) store.delete(g.id);
    });
  }

  function readState() {
    return JSON.parse(Module.UTF8ToString(Module._wyrmbit_state()));
  }

  // Each game over of a session of the player's own keeps the session so far.
  let screen = '';
  let playStartMs = 0;
  window.wyrmbitPage.on('frame', () => {
    const now = Module.UTF8ToString(Module._wyrmbit_screen());
    if (now === screen) return;
    const before = screen;
    screen = now;
    if (location.hash.startsWith('#g=')) return;
    if (now === 'play') playStartMs = readState().clock_ms;
    if (now !== 'gameover' || before !== 'play') return;
    const state = readState();
    const bytes = links.sessionBytes();
    if (bytes.length === 0) return;
    links.through(bytes, new CompressionStream('deflate-raw')).then((packed) => keep({
      date: new Date().toISOString(), scene: state.scene.displayName, score: state.play.totalScore,
      gameMs: state.clock_ms - playStartMs, payload: links.toBase64Url(packed),
    })).catch((error) => {
      status.textContent = 'The theatre could not keep this game: ' + (error && error.message ? error.message : error);
    });
  });

  // ---- the list ----

  function cell(row, content) {
    const td = document.createElement('td');
    if (typeof content === 'string') td.textContent = content; else td.append(...content);
    row.append(td);
  }

  function action(text, run) {
    const b = document.createElement('button');
    b.textContent = text;
    b.addEventListener('click', run);
    return b;
  }

  function length(ms) {
    const seconds = Math.round(ms / 1000);
    return seconds < 60 ? seconds + ' s' : Math.floor(seconds / 60) + ' min ' + (seconds % 60) + ' s';
  }

  function download(game) {
    const a = document.createElement('a');
    const text = links.pageAddress() + '#g=' + game.payload + '\n';
    a.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    a.download = 'wyrmbit-' + game.date.replace(/[-:]/g, '').replace('T', '-').slice(0, 15) + '-link.txt';
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 1000);
  }

  async function showTheatre() {
    const games = (await allGames()).reverse();
    const parts = [];
    const heading = document.createElement('p');
    heading.textContent = games.length ? 'Your games (the last ' + KEEP_LAST + ' and the best of each scene):'
                                       : 'No games kept yet: every game over of yours is kept here.';
    parts.push(heading);
    if (games.length) {
      const table = document.createElement('table');
      table.id = 'theatre';
      for (const game of games) {
        const row = document.createElement('tr');
        cell(row, game.date.slice(0, 16).replace('T', ' '));
        cell(row, game.scene);
        cell(row, game.score.toLocaleString('en-US'));
        cell(row, length(game.gameMs));
        cell(row, [
          action('Watch', () => links.open(game.payload)), ' ',
          action('Share', () => links.share(links.pageAddress() + '#g=' + game.payload)), ' ',
          action('Download', () => download(game)), ' ',
          action('Delete', async () => {
            await withGames('readwrite', (store) => store.delete(game.id));
            showTheatre();
          }),
        ]);
        table.append(row);
      }
      parts.push(table);
    }
    parts.push(action('Close', () => { notice.hidden = true; }));
    notice.replaceChildren(...parts);
    notice.hidden = false;
  }

  document.getElementById('theatre-open').addEventListener('click', showTheatre);

  // ---- watching ----

  const playPause = document.getElementById('play-pause');
  const speed = document.getElementById('speed');
  const seekBar = document.getElementById('seek');
  const frameShown = document.getElementById('frame');
  let tick = 0;

  function setPaused(paused) {
    const watched = links.watching();
    watched.paused = paused;
    Module._web_focus(paused ? 0 : 1);
    playPause.textContent = paused ? 'Play' : 'Pause';
  }

  function currentFrame() {
    return Math.round(Module._wyrmbit_frame());
  }

  // The controls appear once the watched replay has begun, at its seek's frame.
  window.wyrmbitPage.on('frame', () => {
    const watched = links.watching();
    if (!watched || !controls.hidden || watched.frames === undefined) return;
    controls.hidden = false;
    seekBar.max = String(watched.frames);
    speed.value = String(watched.permille);
    Module._web_speed(watched.permille);
    setPaused(watched.paused);
    tick = setInterval(() => {
      const frame = currentFrame();
      seekBar.value = String(frame);
      frameShown.textContent = 'frame ' + frame + ' of ' + watched.frames;
    }, 250);
  });

  playPause.addEventListener('click', () => setPaused(!links.watching().paused));
  speed.addEventListener('change', () => {
    links.watching().permille = Number(speed.value);
    Module._web_speed(Number(speed.value));
  });
  seekBar.addEventListener('change', () => {
    clearInterval(tick);
    links.seek(Number(seekBar.value), links.watching().paused, links.watching().permille);
  });
  document.getElementById('step').addEventListener('click', () => {
    links.seek(currentFrame() + 1, true, links.watching().permille);
  });

  if (window.wyrmbit) window.wyrmbit.theatre = allGames;
})();
