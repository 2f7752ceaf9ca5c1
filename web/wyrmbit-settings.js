// The page's comforts, each the player's choice and each off in the original way to play:
// the settings panel (the comforts and house rules, kept beside the player's files, as the
// window's F2 screen keeps them), the status line under the picture, the ring round the food
// with the worm's head and tail marked, the English words beside the speed question and the
// hall of fame, and the sounds (Web Audio, of samples the program makes as the window's).
// F3 mutes. The program tells the game's state and events (wyrmbit_view, wyrmbit_events);
// this file only shows them. Loaded after wyrmbit-page.js.
'use strict';

(function () {
  const SOUNDS = { meal: 0, death: 1, speedUp: 2, menuKey: 3, newEntry: 4 };
  const EVENTS = [[1, SOUNDS.meal], [2, SOUNDS.death], [4, SOUNDS.speedUp], [8, SOUNDS.newEntry]];
  const CLICKED = ['menu', 'scenes', 'speed'];

  const screenBox = document.getElementById('screen');
  const shown = document.getElementById('shown');
  const bar = document.getElementById('bar');

  const style = document.createElement('style');
  style.textContent = `
    #settings-panel { position: absolute; right: 0.6em; bottom: 0.6em; max-width: 34em; padding: 0.6em 1em;
                      background: rgba(10, 10, 30, 0.95); border: 1px solid #666; }
    #settings-panel[hidden], #status-line[hidden], #comfort-words[hidden], .comfort-mark[hidden] { display: none; }
    #settings-panel label { display: block; margin: 0.15em 0; }
    #status-line { padding: 0.2em 0.6em; background: #000; color: #fff; font-family: monospace; text-align: center; }
    #comfort-words { position: absolute; left: 50%; bottom: 0.5em; transform: translateX(-50%); padding: 0.3em 0.8em;
                     background: rgba(24, 24, 64, 0.9); color: #fff; font-family: monospace; white-space: pre; }
    .comfort-mark { position: absolute; pointer-events: none; border-radius: 50%; box-sizing: border-box; }
    .comfort-rank { position: absolute; pointer-events: none; color: #fff; background: rgba(24, 24, 64, 0.9);
                    font-family: monospace; line-height: 1; text-align: right; }
    .comfort-rank[hidden] { display: none; }
    #food-ring { border: 2px solid #ffe600; }
    #head-mark { background: #00ff78; }
    #tail-mark { background: #ff3c3c; }`;
  document.head.append(style);

  const button = document.createElement('button');
  button.id = 'settings';
  button.textContent = 'Settings';
  button.title = 'Comforts and house rules';
  button.setAttribute('aria-expanded', 'false');
  button.setAttribute('aria-controls', 'settings-panel');
  bar.insertBefore(button, document.getElementById('status'));

  const panel = document.createElement('form');
  panel.id = 'settings-panel';
  panel.hidden = true;
  panel.setAttribute('aria-label', 'Settings');
  screenBox.append(panel);

  const statusLine = document.createElement('div');
  statusLine.id = 'status-line';
  statusLine.hidden = true;
  bar.before(statusLine);

  const words = document.createElement('div');
  words.id = 'comfort-words';
  words.hidden = true;
  screenBox.append(words);

  const marks = {};
  for (const id of ['food-ring', 'head-mark', 'tail-mark']) {
    const mark = document.createElement('div');
    mark.id = id;
    mark.className = 'comfort-mark';
    mark.hidden = true;
    screenBox.append(mark);
    marks[id] = mark;
  }

  // The hall of fame's ranks, beside its rows (the game draws row n at y = 10 n).
  const ranks = [];
  for (let rank = 1; rank <= 18; ++rank) {
    const label = document.createElement('div');
    label.className = 'comfort-rank';
    label.textContent = String(rank);
    label.hidden = true;
    screenBox.append(label);
    ranks.push(label);
  }

  let table = null;     // the comforts the program offers: {name, says, houseRule}
  let settings = null;  // {on, volume, muted}
  let view = null;
  let audio = null;
  const sounds = new Map();

  const started = () => typeof Module !== 'undefined' && Module.calledRun && typeof Module._wyrmbit_view === 'function';
  const json = (pointer) => JSON.parse(Module.UTF8ToString(pointer));
  const has = (name) => settings && table && (settings.on >> table.findIndex((c) => c.name === name)) & 1;

  // The settings file of app/comforts.h, read and written here by the page itself: the
  // program is suspended in a wait whenever the page runs, and a call into it that writes
  // files then would disturb the stack of the wait.
  const SETTINGS_FILE = '/player/wyrmbit-settings.txt';

  function readSettings() {
    const read = { on: 0, volume: 60, muted: false };
    let text = '';
    try {
      text = FS.readFile(SETTINGS_FILE, { encoding: 'utf8' });
    } catch (error) {
      return read;
    }
    for (const line of text.split('\n')) {
      const match = /^\s*([a-z]+)\s*:\s*(.*?)\s*$/.exec(line);
      if (!match) continue;
      const [, name, value] = match;
      if (name === 'comforts') {
        const names = value === 'all' ? table.map((c) => c.name) : value === 'none' ? [] : value.split(',');
        const bits = names.map((n) => table.findIndex((c) => c.name === n.trim()));
        if (!bits.includes(-1)) read.on = bits.reduce((on, bit) => on | (1 << bit), 0);
      } else if (name === 'volume' && /^\d+$/.test(value) && Number(value) <= 100) {
        read.volume = Number(value);
      } else if (name === 'muted' && (value === 'yes' || value === 'no')) {
        read.muted = value === 'yes';
      }
    }
    return read;
  }

  function settingsText() {
    const names = table.filter((c, bit) => (settings.on >> bit) & 1).map((c) => c.name);
    return "# wyrmbit's settings: the comforts chosen with --comforts or on the settings screen\n" +
      'comforts: ' + (names.length ? names.join(',') : 'none') + '\nvolume: ' + settings.volume +
      '\nmuted: ' + (settings.muted ? 'yes' : 'no') + '\n';
  }

  function start() {
    table = json(Module._wyrmbit_comfort_table());
    settings = readSettings();
    const controls = [];
    const heading = document.createElement('p');
    heading.textContent = 'Each comfort is your own choice; none is the original game. ' +
      'House rules (*) change what the game does: they start with the next game (Play again) and go into its recording.';
    controls.push(heading);
    table.forEach((comfort, bit) => {
      const label = document.createElement('label');
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.name = comfort.name;
      box.checked = ((settings.on >> bit) & 1) === 1;
      box.addEventListener('change', () => {
        settings.on = box.checked ? settings.on | (1 << bit) : settings.on & ~(1 << bit);
        keep();
      });
      label.append(box, ' ' + comfort.name + (comfort.houseRule ? ' *' : '') + ': ' + comfort.says);
      controls.push(label);
    });
    const volume = document.createElement('label');
    const slider = document.createElement('input');
    slider.type = 'range';
    slider.name = 'volume';
    slider.min = '0';
    slider.max = '100';
    slider.step = '10';
    slider.value = String(settings.volume);
    slider.addEventListener('change', () => {
      settings.volume = Number(slider.value);
      keep();
    });
    volume.append('Volume ', slider);
    const mute = document.createElement('label');
    const muted = document.createElement('input');
    muted.type = 'checkbox';
    muted.name = 'muted';
    muted.checked = settings.muted;
    muted.addEventListener('change', () => {
      settings.muted = muted.checked;
      keep();
    });
    mute.append(muted, ' Muted (F3)');
    const close = document.createElement('button');
    close.type = 'button';
    close.textContent = 'Close';
    close.addEventListener('click', () => toggle(false));
    controls.push(volume, mute, close);
    panel.replaceChildren(...controls);
  }

  // Written beside the player's files, then into IndexedDB with them.
  function keep() {
    // The player's files are the other tab's now: a change here would be lost unsaid.
    if (window.wyrmbitPage.playingElsewhere()) {
      document.getElementById('status').textContent =
        'Your settings could not be kept: wyrmbit now plays in another tab.';
      return;
    }
    try {
      FS.writeFile(SETTINGS_FILE + '.new', settingsText());
      FS.rename(SETTINGS_FILE + '.new', SETTINGS_FILE);
    } catch (error) {
      document.getElementById('status').textContent = 'Your settings could not be kept: ' + (error.message || error);
      return;
    }
    if (Module.page.filesChanged()) Module.page.saveFiles();
    const muted = panel.querySelector('input[name=muted]');
    if (muted) muted.checked = settings.muted;
  }

  function toggle(open) {
    panel.hidden = !open;
    button.setAttribute('aria-expanded', String(open));
    Module.page.hold(open);
    if (open) {
      const first = panel.querySelector('input');
      if (first) first.focus();
    } else {
      shown.focus();
    }
  }
  button.addEventListener('click', () => started() && toggle(panel.hidden));
  // The panel's own keys (Space on a box, arrows on the slider) are not the game's.
  panel.addEventListener('keydown', (event) => event.stopPropagation());

  // ---- the sounds ----

  // A running AudioContext keeps the browser's audio stream going, silence and all, at about
  // two per cent of a core; so the page makes one only once sounds are on, and lets it rest
  // once they have been quiet for a while (meals come closer than that, a key wait does not).
  const QUIET_MS = 2000;
  let playing = 0;
  let quietTimer = 0;
  function quieten() {
    if (audio && playing === 0 && audio.state === 'running') audio.suspend();
  }

  // Each sound is asked of the program once, at full volume; the volume is the page's gain.
  const audible = () => has('sounds') && !settings.muted && settings.volume > 0;
  function play(sound) {
    if (!audio || !audible()) return;
    let buffer = sounds.get(sound);
    if (!buffer) {
      const pointer = Module._wyrmbit_sound(sound, audio.sampleRate, 100);
      const length = Module._wyrmbit_sound_length();
      buffer = audio.createBuffer(1, Math.max(1, length), audio.sampleRate);
      const samples = buffer.getChannelData(0);
      for (let i = 0; i < length; ++i) samples[i] = Module.HEAP16[(pointer >> 1) + i] / 32768;
      sounds.set(sound, buffer);
    }
    wakeAudio();
    const source = audio.createBufferSource();
    source.buffer = buffer;
    const gain = audio.createGain();
    gain.gain.value = settings.volume / 100;
    source.connect(gain).connect(audio.destination);
    playing += 1;
    clearTimeout(quietTimer);
    source.addEventListener('ended', () => {
      playing -= 1;
      if (playing === 0) quietTimer = setTimeout(quieten, QUIET_MS);
    });
    source.start();
  }

  // A browser lets a page sound only after the player has done something on it: the context is
  // made (or woken) in the handler of a key or a touch, and later sounds may wake it again.
  function wakeAudio() {
    if (!audible()) return;
    if (!audio && typeof AudioContext !== 'undefined') audio = new AudioContext();
    if (!audio) return;
    if (audio.state === 'suspended') audio.resume();
    clearTimeout(quietTimer);
    if (playing === 0) quietTimer = setTimeout(quieten, QUIET_MS);
  }

  // ---- what the page's key handler asks first ----

  window.wyrmbitComforts = {
    // True when the key is the comforts' own, not the game's.
    takeKey(event) {
      if (!started() || !settings) return false;
      wakeAudio();
      if (event.key === 'F3') {
        event.preventDefault();
        if (!event.repeat) {
          settings.muted = !settings.muted;
          keep();
        }
        return true;
      }
      const menuKey = event.key.length === 1 || event.key === 'Enter' || event.key.startsWith('Arrow');
      if (view && CLICKED.includes(view.screen) && menuKey && !event.repeat) play(SOUNDS.menuKey);
      return false;
    },
  };
  document.addEventListener('pointerdown', wakeAudio, true);

  // ---- shown with every frame of the display ----

  function place(mark, x, y, size, at, ratio) {
    const sx = at.w / 320 / ratio;
    const sy = at.h / 200 / ratio;
    mark.style.width = size * sx + 'px';
    mark.style.height = size * sy + 'px';
    mark.style.left = shown.offsetLeft + at.x / ratio + (x + 0.5) * sx - (size * sx) / 2 + 'px';
    mark.style.top = shown.offsetTop + at.y / ratio + (y + 0.5) * sy - (size * sy) / 2 + 'px';
    mark.hidden = false;
  }

  function showMarks() {
    // Clear colours come with the marks, so that colour is never the only cue.
    const playing = view.screen === 'play' && (has('food-ring') || has('clear-colours'));
    for (const mark of Object.values(marks)) mark.hidden = true;
    if (!playing) return;
    const cues = json(Module._wyrmbit_cue_colours());
    marks['food-ring'].style.borderColor = cues ? cues.food : '';
    marks['head-mark'].style.background = cues ? cues.head : '';
    marks['tail-mark'].style.background = cues ? cues.worm : '';
    const ratio = window.devicePixelRatio || 1;
    const answer = Module._web_layout(320, 200, shown.width, shown.height) >> 2;
    const at = { x: Module.HEAP32[answer], y: Module.HEAP32[answer + 1], w: Module.HEAP32[answer + 2],
                 h: Module.HEAP32[answer + 3] };
    if (view.foodPresent) place(marks['food-ring'], view.foodX, view.foodY, 10, at, ratio);
    place(marks['head-mark'], view.headX, view.headY, 2, at, ratio);
    place(marks['tail-mark'], view.tailX, view.tailY, 2, at, ratio);
  }

  function showRanks() {
    const shownNow = view.screen === 'halloffame' && has('english');
    for (const label of ranks) label.hidden = !shownNow;
    if (!shownNow) return;
    const ratio = window.devicePixelRatio || 1;
    const answer = Module._web_layout(320, 200, shown.width, shown.height) >> 2;
    const at = { x: Module.HEAP32[answer], y: Module.HEAP32[answer + 1], w: Module.HEAP32[answer + 2],
                 h: Module.HEAP32[answer + 3] };
    const sy = at.h / 200 / ratio;
    ranks.forEach((label, i) => {
      label.style.fontSize = 5 * sy + 'px';  // half the game's letters, as in the window: left of the names
      label.style.left = shown.offsetLeft + at.x / ratio + 'px';
      label.style.top = shown.offsetTop + at.y / ratio + 10 * (i + 1) * sy + 'px';
    });
  }

  function frame() {
    if (!started()) return;
    if (!table) start();
    Module._wyrmbit_set_clear_colours(has('clear-colours') ? 1 : 0);
    view = json(Module._wyrmbit_view());
    const events = Module._wyrmbit_events();
    for (const [bit, sound] of EVENTS) if (events & bit) play(sound);
    statusLine.hidden = !has('status-line') || !view.status;
    statusLine.textContent = view.status;
    const english = has('english') ? view.english : [];
    words.hidden = english.length === 0;
    words.textContent = english.join('\n');
    showMarks();
    showRanks();
  }
  // Once for each picture the page shows (none while the game waits for a key), and when the
  // page changes its size: never a loop of its own.
  const soon = window.wyrmbitPage.onceAFrame(frame);
  window.wyrmbitPage.on('frame', soon);
  window.addEventListener('resize', soon);
})();
