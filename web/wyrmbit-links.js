// Links on the page: an address SITE/#g=... opens a game that the program replays at full
// speed before anything is shown, and the verdict of that replay is shown over its last
// picture, with Watch; after a game over, Share makes the link of the session; "Today's
// game" plays the day's scene and seed. The link's bytes are deflated with the browser's
// own CompressionStream("deflate-raw"), which reads and writes what zlib's raw deflate does
// natively: emscripten's zlib would be a download of its own, and the browser has it.
// Loaded after wyrmbit-page.js, whose Module.page this adds to.
'use strict';

(function () {
  const WATCH_KEY = 'wyrmbit-watch';
  const SEEK_KEY = 'wyrmbit-seek';  // {frame, paused, permille} of a seek in a watched link
  const CAVEAT = 'A link proves what its keys score with this version and these scenes, ' +
    'not that a person typed them: a program can make keys too.';
  const query = new URLSearchParams(location.search);
  const page = Module.page;
  const notice = document.getElementById('notice');
  const status = document.getElementById('status');
  const share = document.getElementById('share');
  const today = document.getElementById('today');

  const fragment = location.hash.startsWith('#g=') ? location.hash.slice(3) : null;
  let opened = null;   // {bytes, watch} until the program takes it
  let verdict = null;  // what the program's replay gave
  let lastLink = null;

  // ---- base64url and deflate ----

  const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';

  function toBase64Url(bytes) {
    let text = '';
    let bits = 0;
    let count = 0;
    for (const byte of bytes) {
      bits = ((bits << 8) | byte) & 0xffffff;
      count += 8;
      while (count >= 6) {
        count -= 6;
        text += ALPHABET[(bits >> count) & 63];
      }
    }
    if (count > 0) text += ALPHABET[(bits << (6 - count)) & 63];
    return text;
  }

  // Null for a character that base64url has not, or a length that no bytes have.
  function fromBase64Url(text) {
    if (text.length % 4 === 1) return null;
    const bytes = [];
    let bits = 0;
    let count = 0;
    for (const character of text) {
      const index = ALPHABET.indexOf(character);
      if (index < 0) return null;
      bits = ((bits << 6) | index) & 0xffffff;
      count += 6;
      if (count >= 8) {
        count -= 8;
        bytes.push((bits >> count) & 255);
      }
    }
    return new Uint8Array(bytes);
  }

  async function through(bytes, stream) {
    const piped = new Blob([bytes]).stream().pipeThrough(stream);
    return new Uint8Array(await new Response(piped).arrayBuffer());
  }

  // A link's bytes inflated, or null past what a wyrmbit link can hold (as natively): a short
  // link can inflate to gigabytes.
  const LONGEST_COMPACT = 16 << 20;
  async function inflated(bytes) {
    const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const pieces = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > LONGEST_COMPACT) {
        reader.cancel().catch(() => {});
        return null;
      }
      pieces.push(value);
    }
    const whole = new Uint8Array(size);
    let at = 0;
    for (const piece of pieces) {
      whole.set(piece, at);
      at += piece.length;
    }
    return whole;
  }

  // ---- opening a link ----

  if (fragment !== null) {
    // Watch reloads the page with the link: this load replays it in real time.
    const watch = sessionStorage.getItem(WATCH_KEY) === fragment;
    const seek = watch ? JSON.parse(sessionStorage.getItem(SEEK_KEY) || 'null') : null;
    sessionStorage.removeItem(WATCH_KEY);
    sessionStorage.removeItem(SEEK_KEY);
    (Module.preInit = Module.preInit || []).push(() => {
      addRunDependency('link');
      (async () => {
        let bytes = new Uint8Array(0);  // the program names what it cannot read "cut or damaged"
        // base64url needs no escapes: the fragment is read as it stands, as natively.
        const packed = fromBase64Url(fragment);
        if (packed) {
          try {
            bytes = (await inflated(packed)) || new Uint8Array(0);
          } catch (error) {
            bytes = new Uint8Array(0);
          }
        }
        opened = { bytes, watch, seek: seek ? seek.frame : null, paused: !!(seek && seek.paused),
                   permille: seek ? seek.permille : 1000 };
        if (watch) status.textContent = 'Watching a link: its keys type themselves, as they were typed.';
        removeRunDependency('link');
      })();
    });
  }

  // A link pasted into the address of an open page changes only its fragment: the page is
  // loaded anew for it, as for a link followed from elsewhere.
  window.addEventListener('hashchange', () => {
    if (location.hash.startsWith('#g=') && location.hash.slice(3) !== fragment) location.reload();
  });

  let watched = null;  // the link being watched: {frames, paused, permille}
  page.takeLink = () => {
    const link = opened;
    opened = null;
    if (link && link.watch) watched = { paused: link.paused, permille: link.permille };
    return link;
  };

  // Watch: the page anew, the link replayed from frame on (the start when none).
  function watch(frame, paused, permille) {
    sessionStorage.setItem(WATCH_KEY, fragment);
    if (frame !== undefined) sessionStorage.setItem(SEEK_KEY, JSON.stringify({ frame, paused, permille }));
    location.reload();
  }

  page.daily = () => query.has('daily');

  function paragraph(text, className) {
    const p = document.createElement('p');
    p.textContent = text;
    if (className) p.className = className;
    return p;
  }

  function button(id, text, action) {
    const b = document.createElement('button');
    b.id = id;
    b.textContent = text;
    b.addEventListener('click', action);
    return b;
  }

  // The address of this page without its fragment: for a link of its own, and to play.
  function pageAddress(extra) {
    const address = location.href.split('#')[0].split('?')[0];
    return address + (extra || '');
  }

  page.verdict = (judged) => {
    verdict = judged;
    const parts = [paragraph(judged.line), paragraph(CAVEAT, 'caveat')];
    const buttons = document.createElement('p');
    if (judged.verified) {
      buttons.append(button('watch', 'Watch', () => watch()), ' ');
    }
    buttons.append(button('play-own', 'Play a game of your own', () => {
      location.href = pageAddress(location.search);
    }));
    parts.push(buttons);
    notice.replaceChildren(...parts);
    notice.hidden = false;
    const first = notice.querySelector('button');
    if (first) first.focus();
  };

  // ---- sharing the session ----

  function sessionBytes() {
    const size = Module._malloc(4);
    const at = Module._wyrmbit_session_link(size);
    const length = Module.HEAP32[size >> 2];
    Module._free(size);
    return Module.HEAPU8.slice(at, at + length);
  }

  // The Web Share API where the browser has it (phones), else the clipboard with a note,
  // else the link shown to copy by hand.
  async function shareUrl(url) {
    lastLink = url;
    if (navigator.share) {
      try {
        await navigator.share({ title: 'wyrmbit', text: 'A game of wyrmbit: open the link to see what it scored.', url });
        return;
      } catch (error) {
        if (error && error.name === 'AbortError') return;
      }
    }
    try {
      await navigator.clipboard.writeText(url);
      status.textContent = 'The link of this game is copied: paste it to share it. Whoever opens it sees what its keys score.';
    } catch (error) {
      const field = document.createElement('input');
      field.id = 'link';
      field.readOnly = true;
      field.value = url;
      field.size = 40;
      notice.replaceChildren(paragraph('The link of this game, to copy:'), field,
                             button('link-done', 'Done', () => { notice.hidden = true; }));
      notice.hidden = false;
      field.select();
    }
  }

  async function shareSession() {
    const bytes = sessionBytes();
    if (bytes.length === 0) {
      status.textContent = 'This session has no recording to share.';
      return;
    }
    await shareUrl(pageAddress() + '#g=' + toBase64Url(await through(bytes, new CompressionStream('deflate-raw'))));
  }

  // Share comes after the first game over and stays for the rest of the session.
  window.wyrmbitPage.on('frame', () => {
    if (share.hidden && verdict === null && !watched && Module.UTF8ToString(Module._wyrmbit_screen()) === 'gameover') {
      share.hidden = false;
    }
  });
  share.addEventListener('click', shareSession);

  today.addEventListener('click', () => {
    const keep = new URLSearchParams(location.search);
    keep.set('daily', '');
    location.href = pageAddress('?' + keep.toString().replace(/daily=(&|$)/, 'daily$1'));
  });
  if (query.has('daily')) status.textContent = 'Today\'s game: the day\'s scene and seed, the same for everyone.';

  // What the theatre needs of links.
  window.wyrmbitLinks = {
    toBase64Url, through, sessionBytes, pageAddress,
    watching: () => watched,
    seek: (frame, paused, permille) => watch(frame, paused, permille),
    open(payload) {
      sessionStorage.setItem(WATCH_KEY, payload);
      location.href = pageAddress(location.search) + '#g=' + payload;
      location.reload();
    },
    share: shareUrl,
  };
  page.watching = (frames) => {
    if (watched) watched.frames = frames;
  };

  // ---- the test interface ----

  if (window.wyrmbit) {
    window.wyrmbit.verdict = () => (verdict === null ? null : {
      verified: verdict.verified, score: verdict.score, scene: verdict.scene, name: verdict.name,
      frameDelay: verdict.frameDelay, frames: verdict.frames, houseRules: verdict.houseRules, reason: verdict.reason,
      line: verdict.line,
    });
    window.wyrmbit.lastLink = () => lastLink;
  }
})();
