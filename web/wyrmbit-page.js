// The page around the game: it shows the pictures the web host hands over (src/hosts/web),
// passes keys, focus and breaks to it, keeps the player's directory in IndexedDB, and says
// how the program ended. Loaded before wyrmbit.js, which emscripten made: `Module` here is
// its configuration, and Module.page what the C++ side calls.
'use strict';

(function () {
  // The program's code, compiled as it arrives from the head's preload, while the rest of the
  // page loads: wyrmbit.js would only begin once it runs. A page without the preload (the
  // single file, which carries its code inside) leaves it to wyrmbit.js.
  const codeLink = document.querySelector('link[rel="preload"][href$=".wasm"]');
  const code = codeLink && WebAssembly.compileStreaming ?
    WebAssembly.compileStreaming(fetch(codeLink.href, { credentials: 'same-origin' })).catch(() => null) : null;
  const query = new URLSearchParams(location.search);
  const PLAYER = '/player';
  // The player's files are IDBFS's database (its name, version and layout, so that its saves
  // find them), opened now and read as soon as this tab may (readFilesWhen): IDBFS itself
  // would begin only once the program's memory exists, after the code has compiled and
  // started, and a first visit's open takes long.
  const FILE_STORE = 'FILE_DATA';
  const database = new Promise((resolve, reject) => {
    if (!window.indexedDB) throw new Error('this browser keeps no files (no IndexedDB)');
    const request = indexedDB.open(PLAYER, 21);
    request.onupgradeneeded = () => {
      const db = request.result;
      const store = db.objectStoreNames.contains(FILE_STORE) ? request.transaction.objectStore(FILE_STORE) :
        db.createObjectStore(FILE_STORE);
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = (event) => {
      event.preventDefault();
      reject(request.error);
    };
  });
  database.catch(() => {});  // said once the files are asked for
  const REPLAY_KEY = 'wyrmbit-replay';
  // The BIOS blinks the text cursor every 16 frames of a 60 Hz display.
  const CURSOR_PHASE_MS = 16 * 1000 / 60;

  const shown = document.getElementById('shown');
  const picture = document.getElementById('picture');
  const notice = document.getElementById('notice');
  const cursor = document.getElementById('cursor');
  const status = document.getElementById('status');
  // The picture is composed off the page and handed to the shown canvas as one finished
  // bitmap: a 2D canvas on the page would be copied out to the compositor again at every
  // frame the page draws, the cursor's blink too, picture unchanged.
  const composed = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(1, 1) : null;
  const shownBitmap = composed ? shown.getContext('bitmaprenderer') : null;
  const shownContext = (composed || shown).getContext('2d', { alpha: false });
  const pictureContext = picture.getContext('2d', { alpha: false });
  // The whole-multiple stage of the picture, before the one smooth step.
  const prescaled = document.createElement('canvas');
  const prescaledContext = prescaled.getContext('2d', { alpha: false });

  const openedAt = performance.now();
  // A recording dropped on the page before it was loaded anew: taken at once, so that a
  // drop on this page cannot be mistaken for it.
  let droppedRecording = sessionStorage.getItem(REPLAY_KEY);
  sessionStorage.removeItem(REPLAY_KEY);
  let ready = false;       // the program runs and its exports answer
  let ended = null;        // {code, message} once the program has ended
  let elsewhere = false;   // the game plays in another tab: no keys, waits or saves here
  let owner = null;        // resolves once the player's files may be read (web/wyrmbit-onetab.js)
  let lastSave = Promise.resolve();
  let haveFrame = false;
  let textCursor = null;   // {col, row, colour} while text mode is shown
  let blinkTimer = 0;
  let waker = null;        // resolves the host's wait
  let waitTimer = 0;
  let storage = 'loading'; // 'ok', or why the player's files cannot be kept
  let savedSignature = '';
  let savesHeld = false;
  const errorLines = [];  // what the program said on standard error: a failure report, say
  // Keys pressed before the game's first picture: typed, in order, once it is there.
  const earlyKeys = [];
  // The page's other parts (web/wyrmbit-*.js) hear of each picture shown, each wait with
  // nothing due (a key wait, a pause: the game sits still until an event), a pause and the end.
  const listeners = { frame: [], idle: [], pause: [], end: [] };
  const tell = (event, ...args) => listeners[event].forEach((listener) => listener(...args));

  // ---- what the host calls ----

  const page = {
    seed() {
      if (query.has('seed')) return Number(query.get('seed')) || 0;
      const now = new Date();
      const midnight = new Date(now);
      midnight.setHours(0, 0, 0, 0);
      return now - midnight;
    },

    takeReplay() {
      const text = droppedRecording;
      droppedRecording = null;
      return text;
    },

    show(pixels, width, height, cursorCol, cursorRow, cursorRgb) {
      if (picture.width !== width || picture.height !== height) {
        picture.width = width;
        picture.height = height;
      }
      pictureContext.putImageData(new ImageData(new Uint8ClampedArray(pixels), width, height), 0, 0);
      textCursor = cursorCol < 0 ? null : { col: cursorCol, row: cursorRow, colour: cursorRgb };
      if (!haveFrame) {
        haveFrame = true;
        savesHeld = false;
        if (window.wyrmbit) window.wyrmbit.firstFrameMs = performance.now();
        document.getElementById('loading').hidden = true;
        if (earlyKeys.length) setTimeout(typeEarlyKeys, 0);
      }
      compose();
      tell('frame');
    },

    // Resolves after timeoutMs (never when negative), or at the next event the host hears of.
    wait(timeoutMs) {
      return new Promise((resolve) => {
        if (elsewhere) return;  // the game stops here for good
        waker = resolve;
        if (timeoutMs >= 0) {
          waitTimer = setTimeout(wake, timeoutMs);
        } else {
          // Told once the program has come to rest in the wait, so that a listener may call it.
          Promise.resolve().then(() => tell('idle'));
        }
      });
    },

    filesChanged() {
      return storage === 'ok' && signature() !== savedSignature;
    },

    saveFiles() {
      const now = signature();
      lastSave = new Promise((resolve) => {
        if (storage !== 'ok' || elsewhere) {
          resolve();
          return;
        }
        FS.syncfs(false, (error) => {
          // A failed write is said, and the next change tries again.
          savedSignature = now;
          if (error) say('Your scores could not be saved in this browser: ' + describe(error), true);
          resolve();
        });
      });
      return lastSave;
    },

    // While held (from the program's start to the first picture), a sync of a file to the
    // disk (fsync) does not write the player's directory to IndexedDB; the host's next
    // saveFiles writes it all at once.
    holdSaves(hold) {
      savesHeld = hold;
    },

    warn(message) {
      say(message, true);
    },

    // For the page's other devices (web/wyrmbit-touch.js): whether the program takes
    // input, and the wake of the host's wait after they typed.
    running() {
      return ready && !ended;
    },

    wake() {
      wake();
    },

    // The pause of a pad's Start or a Pause button, as the Pause key's: the next press plays on.
    pause(on) {
      pausedByKey = on;
      showPause();
    },

    paused() {
      return pausedByKey;
    },

    // The game stands still while the page's settings are open, as the window's do; the open
    // panel says so itself, so there is no notice of a pause.
    hold(on) {
      heldBySettings = on;
      standStillOrPlayOn();
    },

    ended(code, words, explained, message) {
      ended = { code, message };
      textCursor = null;
      compose();
      showEnd(code, words, explained, message);
      tell('end', code, message);
    },
  };

  function wake() {
    clearTimeout(waitTimer);
    if (elsewhere) return;
    const resolve = waker;
    waker = null;
    if (resolve) resolve();
  }

  // ---- the picture ----

  // The window's look (the same layout, from the host): the picture at 4:3, the largest
  // that fits, centred; first scaled by a whole multiple with sharp pixels, then one
  // smooth step to its size.
  function layout(sourceWidth, sourceHeight, width, height) {
    const at = Module._web_layout(sourceWidth, sourceHeight, width, height) >> 2;
    const [x, y, w, h, prescaleWidth, prescaleHeight] = Module.HEAP32.subarray(at, at + 6);
    return { x, y, w, h, prescaleWidth, prescaleHeight };
  }

  let shownAt = null;  // where the picture is on the shown canvas, from the last compose

  function compose() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(shown.clientWidth * ratio));
    const height = Math.max(1, Math.round(shown.clientHeight * ratio));
    for (const canvas of composed ? [shown, composed] : [shown]) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
    }
    shownContext.fillStyle = '#000';
    shownContext.fillRect(0, 0, width, height);
    shownAt = null;
    if (!haveFrame) return showComposed();
    const at = layout(picture.width, picture.height, width, height);
    if (prescaled.width !== at.prescaleWidth || prescaled.height !== at.prescaleHeight) {
      prescaled.width = at.prescaleWidth;
      prescaled.height = at.prescaleHeight;
    }
    prescaledContext.imageSmoothingEnabled = false;
    prescaledContext.drawImage(picture, 0, 0, at.prescaleWidth, at.prescaleHeight);
    shownContext.imageSmoothingEnabled = !(at.prescaleWidth === at.w && at.prescaleHeight === at.h);
    shownContext.drawImage(prescaled, at.x, at.y, at.w, at.h);
    showComposed();
    shownAt = at;
    drawCursor();
  }

  function showComposed() {
    if (shownBitmap) shownBitmap.transferFromImageBitmap(composed.transferToImageBitmap());
  }

  // The text cursor is a small element over the canvas, shown and hidden in the BIOS's
  // phase, so that its blinking redraws nothing of the picture.
  function drawCursor() {
    if (!textCursor || !shownAt || ended) {
      cursor.hidden = true;
      return;
    }
    const at = shownAt;
    const ratio = window.devicePixelRatio || 1;
    const sx = at.w / picture.width / ratio;
    const sy = at.h / picture.height / ratio;
    // The underline: the two scan lines above the cell's bottom one.
    cursor.style.left = at.x / ratio + textCursor.col * 8 * sx + 'px';
    cursor.style.top = at.y / ratio + (textCursor.row * 16 + 13) * sy + 'px';
    cursor.style.width = 8 * sx + 'px';
    cursor.style.height = 2 * sy + 'px';
    cursor.style.background = '#' + textCursor.colour.toString(16).padStart(6, '0');
    blink();
  }

  function blink() {
    clearTimeout(blinkTimer);
    if (!textCursor || !shownAt || ended) return;
    const since = performance.now() - openedAt;
    // A timer may fire a moment before the phase it was set for: that is the phase it is
    // for, or it would toggle nothing and set itself again at once, twice the wake-ups.
    const phase = Math.floor(since / CURSOR_PHASE_MS + 0.02);
    cursor.hidden = false;
    cursor.classList.toggle('off', phase % 2 !== 0);
    blinkTimer = setTimeout(blink, Math.max(1, (phase + 1) * CURSOR_PHASE_MS - since));
  }

  new ResizeObserver(compose).observe(shown);

  // ---- keys, focus and breaks ----

  function modifiers(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
      (event.getModifierState && event.getModifierState('AltGraph') ? 8 : 0);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }

  // The game and the page's controls take turns at the keyboard: F6 (as browsers move
  // between the parts of a page with it) hands the keys from one to the other, and while a
  // control has the focus the game gets none of them.
  const controls = () => [...document.querySelectorAll('button, input, select, textarea, a[href], [tabindex="0"]')]
    .filter((control) => control !== shown && !control.disabled && control.offsetParent !== null);
  const inControls = (element) => !!element && element !== shown && element !== document.body;

  function focusGame() {
    shown.focus({ preventScroll: true });
  }

  function typeKey(key, code, modifierBits, repeat) {
    const capacity = Module._web_key_name_capacity();
    Module.stringToUTF8(key, Module._web_key_name_buffer(), capacity);
    Module.stringToUTF8(code, Module._web_code_name_buffer(), capacity);
    const answer = Module._web_key_down(modifierBits);
    if ((answer & 2) && !repeat) toggleFullscreen();
    wake();
    return answer;
  }

  function typeEarlyKeys() {
    while (earlyKeys.length && !ended) {
      const { key, code, modifierBits } = earlyKeys.shift();
      typeKey(key, code, modifierBits, false);
    }
  }

  window.addEventListener('keydown', (event) => {
    if (event.key === 'F6') {
      event.preventDefault();
      if (inControls(document.activeElement)) {
        focusGame();
      } else {
        const first = controls()[0];
        if (first) first.focus();
      }
      return;
    }
    if (inControls(document.activeElement)) {
      // Tab goes round the controls and never on into the game, whose keys they would be.
      if (event.key === 'Tab') {
        event.preventDefault();
        const all = controls();
        const at = all.indexOf(document.activeElement);
        const next = all[(at + (event.shiftKey ? all.length - 1 : 1)) % all.length];
        if (next) next.focus();
      }
      return;
    }
    if (ended || elsewhere || event.isComposing) return;
    // A field that reads its own keys (the name field of a phone) types them itself.
    if (event.target instanceof Element && event.target.hasAttribute('data-own-keys')) return;
    // F5 and Ctrl+R reload the page, as anywhere: the game has no use for them.
    if (event.key === 'F5' || (event.ctrlKey && event.key.toLowerCase() === 'r')) return;
    if (!ready || !haveFrame) {
      // The game is not there yet: its keys wait for it, as a script's would.
      earlyKeys.push({ key: event.key, code: event.code, modifierBits: modifiers(event) });
      event.preventDefault();
      return;
    }
    if (window.wyrmbitComforts && window.wyrmbitComforts.takeKey(event)) return;  // web/wyrmbit-settings.js
    if (pauseKey(event)) {
      event.preventDefault();
      return;
    }
    if (typeKey(event.key, event.code, modifiers(event), event.repeat) & 1) event.preventDefault();
  }, true);

  function breakOff() {
    if (!ready || ended || elsewhere) return;
    Module._web_break();
    wake();
  }

  // The game stands still while the page has lost the focus, and from the Pause key (as the
  // PC's and the window's) until the next key, which the game does not get.
  let pausedByKey = false;
  let pausedByFocus = false;
  let heldBySettings = false;

  // The program's clock stands while anything holds the game, and goes on once nothing does.
  function standStillOrPlayOn() {
    Module._web_focus(pausedByKey || pausedByFocus || heldBySettings ? 0 : 1);
    wake();
  }

  function showPause() {
    if (pausedByFocus) {
      notice.replaceChildren(paragraph('Paused: the page has lost the focus. Click here to play on.'));
    } else if (pausedByKey) {
      notice.replaceChildren(paragraph('Paused \u2014 press a key'));
    }
    notice.hidden = !pausedByKey && !pausedByFocus;
    tell('pause', pausedByKey || pausedByFocus);
    standStillOrPlayOn();
  }

  // True when the key was the pause's own: Pause, or the key that ends a pause. Shift, Ctrl,
  // Alt and the lock keys neither pause nor end one; Ctrl+Pause is the break.
  function pauseKey(event) {
    if (['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock', 'ScrollLock'].includes(event.key)) {
      return pausedByKey;
    }
    const isBreak = event.ctrlKey && ['Pause', 'Cancel', 'c', 'C'].includes(event.key);
    if (pausedByKey) {
      // A break ends the pause and goes on to the game.
      pausedByKey = false;
      showPause();
      return !isBreak;
    }
    if (event.key !== 'Pause' || isBreak) return false;
    pausedByKey = true;
    showPause();
    return true;
  }

  // ?pause=no keeps the game running without the focus, as the window's
  // --no-pause-on-focus-loss does.
  function focusChanged(focused) {
    if (!ready || ended || elsewhere || query.get('pause') === 'no') return;
    pausedByFocus = !focused;
    showPause();
  }

  window.addEventListener('blur', () => focusChanged(false));
  window.addEventListener('focus', () => focusChanged(true));
  document.addEventListener('visibilitychange', () => focusChanged(document.visibilityState === 'visible'));

  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  document.getElementById('break').addEventListener('click', breakOff);
  document.getElementById('download').addEventListener('click', downloadRecording);
  // A control clicked with the mouse gives the keys back to the game at once; one reached
  // from the keyboard keeps them until F6.
  document.addEventListener('click', (event) => {
    if (event.detail > 0 && event.target instanceof Element && event.target.closest('button')) focusGame();
  });
  shown.addEventListener('click', () => {
    window.focus();
    focusGame();
  });

  // ---- the player's directory, kept in IndexedDB ----

  // What the game could have changed: each file's name, size and time of change.
  function signature() {
    let text = '';
    for (const name of FS.readdir(PLAYER)) {
      if (name === '.' || name === '..') continue;
      const info = FS.stat(PLAYER + '/' + name);
      text += name + ':' + info.size + ':' + info.mtime.getTime() + ';';
    }
    return text;
  }

  function describe(error) {
    if (!error) return 'unknown error';
    if (error.message) return error.message;
    if (error.errno !== undefined) return 'file system error ' + error.errno;
    return String(error);
  }

  function mountPlayerFiles() {
    FS.mkdir(PLAYER);
    // IndexedDB's file system, but for the syncs that the start's fill asks for (see holdSaves).
    const keptFiles = Object.create(IDBFS);
    keptFiles.syncfs = (mount, populate, done) => {
      if (savesHeld && !populate) {
        done(null);
        return;
      }
      IDBFS.syncfs(mount, populate, done);
    };
    FS.mount(keptFiles, {}, PLAYER);
    addRunDependency('player-files');
    storedFiles().then(({ db, entries }) => {
      IDBFS.dbs[PLAYER] = db;
      // In IDBFS's own order (a directory before what is in it), each as IDBFS stores it.
      for (const [path, entry] of entries.sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))) {
        IDBFS.storeLocalEntry(path, entry, (error) => {
          if (error) throw error;
        });
      }
      storage = 'ok';
    }).catch((error) => {
      storage = describe(error);
      say('Your scores cannot be kept in this browser (' + storage + '): they last until the page is closed.', true);
    }).then(() => {
      savedSignature = signature();
      removeRunDependency('player-files');
    });
  }

  // The player's files as IndexedDB holds them, [path, entry] each; read once, after the
  // one game of the browser is this tab's.
  let stored = null;
  function storedFiles() {
    if (!stored) {
      stored = (owner ? owner() : Promise.resolve()).then(() => database).then((db) => new Promise((resolve, reject) => {
        const transaction = db.transaction([FILE_STORE], 'readonly');
        const store = transaction.objectStore(FILE_STORE);
        const keys = store.getAllKeys();
        const values = store.getAll();
        transaction.oncomplete = () => resolve({ db, entries: keys.result.map((key, i) => [key, values.result[i]]) });
        transaction.onerror = (event) => {
          event.preventDefault();
          reject(transaction.error);
        };
      }));
    }
    return stored;
  }
  // A browser without the one-tab rule reads them once the page's scripts have run.
  document.addEventListener('DOMContentLoaded', () => storedFiles());

  // Whatever is left unsaved goes as the page is left; the game's own changes are saved
  // before it goes on, so this is only a last chance.
  window.addEventListener('pagehide', () => {
    if (ready && !elsewhere && page.filesChanged()) FS.syncfs(false, () => {});
  });

  // ---- recordings ----

  function downloadRecording() {
    if (!ready) return;
    let text;
    try {
      text = FS.readFile(Module.UTF8ToString(Module._wyrmbit_recording_file()), { encoding: 'utf8' });
    } catch (error) {
      say('There is no recording of this session: ' + describe(error), true);
      return;
    }
    const stamp = new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    link.download = 'wyrmbit-' + stamp + '.txt';
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  function replay(file) {
    file.text().then((text) => {
      try {
        sessionStorage.setItem(REPLAY_KEY, text);
      } catch (error) {
        say('The recording cannot be replayed: ' + describe(error), true);
        return;
      }
      // A new page is a new machine: the replay starts from the beginning.
      location.reload();
    });
  }

  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (file) replay(file);
  });

  // ---- the end ----

  function paragraph(text) {
    const p = document.createElement('p');
    p.textContent = text;
    return p;
  }

  // The words come from the program (how the end reads in the window's title, and what the
  // code means), so that both say the same.
  function showEnd(code, words, explained, message) {
    if (words) document.title = 'wyrmbit \u2014 ' + words;
    const parts = [paragraph(explained + ' Exit code ' + code + '.')];
    const said = errorLines.filter((line) => line.trim() !== '').slice(-3).join('\n');
    if (message || said) {
      const pre = document.createElement('pre');
      pre.textContent = [said, message].filter(Boolean).join('\n');
      parts.push(pre);
    }
    const again = document.createElement('button');
    again.id = 'again';
    again.textContent = 'Play again';
    again.addEventListener('click', () => location.reload());
    parts.push(again);
    notice.replaceChildren(...parts);
    notice.hidden = false;
    again.focus();
  }

  function say(text, isError) {
    status.textContent = text;
    status.classList.toggle('error', !!isError);
  }

  // ---- what the page's other parts ask ----

  // The machine as the dump gives it, and the game's files by their names, for the page's
  // other parts (web/wyrmbit-*.js) and the test interface.
  const machine = {
    state: () => (ready ? JSON.parse(Module.UTF8ToString(Module._wyrmbit_state())) : null),
    text: () => (ready ? Module.UTF8ToString(Module._wyrmbit_text()) : null),
    pictureWords: () => (ready ? JSON.parse(Module.UTF8ToString(Module._wyrmbit_picture_words())) : null),
    readFile(name) {
      if (!ready) return null;
      Module.stringToUTF8(String(name), Module._wyrmbit_name_buffer(), Module._wyrmbit_name_capacity());
      const path = Module.UTF8ToString(Module._wyrmbit_resolve());
      if (!path) return null;
      try {
        return FS.readFile(path);
      } catch (error) {
        return null;
      }
    },
  };
  window.wyrmbitPage = {
    ...machine,
    on(event, listener) {
      listeners[event].push(listener);
    },
    // work, run at the next animation frame once however often this is called before then:
    // what follows the pictures shown is drawn at most once a frame and never in a loop.
    onceAFrame(work) {
      let due = false;
      return () => {
        if (due) return;
        due = true;
        requestAnimationFrame(() => {
          due = false;
          work();
        });
      };
    },
    focusGame,
    // The player's files are read once ownFiles() resolves: the one game of the browser.
    readFilesWhen(ownFiles) {
      owner = ownFiles;
      storedFiles();
    },
    // From now on the game plays in another tab: this one stops where it is, saves nothing
    // more, and takes no keys. Resolves once the last save has reached IndexedDB.
    playingElsewhere: () => elsewhere,
    playElsewhere() {
      elsewhere = true;
      textCursor = null;
      compose();
      return lastSave;
    },
    notice,
    paragraph,
  };

  // ---- the test interface ----

  if (query.has('test')) {
    const copy = (pointer, length) => Module.HEAPU8.slice(pointer, pointer + length);
    window.wyrmbit = {
      firstFrameMs: null,
      ...machine,
      video: () => (ready ? copy(Module._wyrmbit_video(), 65536) : null),
      dac: () => (ready ? copy(Module._wyrmbit_dac(), 768) : null),
      waitingForKey: () => ready && !ended && Module._web_waiting_for_key() === 1,
      // For the benchmark: when the last count frames' sleeps ended (performance.now()).
      sleepEnds(count) {
        if (!ready) return [];
        const buffer = Module._malloc(count * 8);
        const got = Module._web_sleep_ends(buffer, count);
        const ends = Array.from(Module.HEAPF64.subarray(buffer >> 3, (buffer >> 3) + got));
        Module._free(buffer);
        return ends;
      },
      ended: () => ended,
      storage: () => storage,
    };
  }

  window.Module = {
    page,
    noExitRuntime: true,
    // Once the program's memory exists (files written before it would fail on its missing
    // heap: IndexedDB answers first when the site comes from the service worker) and before
    // main runs.
    preRun: [mountPlayerFiles],
    // A server that does not say application/wasm refuses the streaming compile: then from
    // the bytes.
    instantiateWasm: code && ((imports, receive) => {
      code.then((compiled) => compiled || fetch(codeLink.href, { credentials: 'same-origin' })
        .then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes)))
        .then((compiled) => WebAssembly.instantiate(compiled, imports))
        .then((instance) => receive(instance), (error) => window.Module.onAbort(error));
      return {};
    }),
    onRuntimeInitialized() {
      ready = true;
    },
    // emscripten's word on the download ("Downloading data... (12/34)"), shown until the
    // first picture.
    setStatus(text) {
      const loading = document.getElementById('loading');
      if (!loading || haveFrame) return;
      const got = /\((\d+)\/(\d+)\)/.exec(text);
      loading.textContent = got ? 'Loading wyrmbit: ' + Math.round(100 * got[1] / got[2]) + ' %' :
        text ? 'Loading wyrmbit: starting' : loading.textContent;
    },
    print(line) {
      console.log(line);
    },
    printErr(line) {
      errorLines.push(line);
      if (errorLines.length > 25) errorLines.shift();
      console.warn(line);
    },
    onAbort(what) {
      // The program cannot speak any more: these words are the page's own.
      ended = { code: 70, message: String(what) };
      showEnd(70, 'ended with code 70', 'The program failed.', String(what));
    },
  };
})();
