// What the browser test and the benchmark share: the site's server, the browser's start,
// a page driven through the page's test interface (?test), native dumps and PNGs read back.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const root = path.resolve(__dirname, '..', '..');
let base = '';

function parseOptions(args) {
  const options = {};
  for (let i = 0; i < args.length; i += 2) {
    if (!args[i].startsWith('--') || i + 1 >= args.length) throw new Error('usage: --site DIR --native WYRMBIT --data DIR');
    options[args[i].slice(2)] = args[i + 1];
  }
  for (const needed of ['site', 'native', 'data']) {
    if (!options[needed]) throw new Error('--' + needed + ' is missing');
  }
  return options;
}

// The site on a free port of the loopback (or on port), by the same server as scripts/web serve.
function serve(site, port = 0) {
  return new Promise((resolve, reject) => {
    const server = childProcess.spawn(process.execPath, [path.join(root, 'web', 'serve.js'), site, String(port)],
                                      { stdio: ['ignore', 'pipe', 'inherit'] });
    let said = '';
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const found = said.match(/http:\/\/[0-9.]+:\d+\//);
      // stop resolves once the server has gone and its port is free again.
      const stop = () => new Promise((gone) => {
        server.once('exit', () => gone());
        server.kill();
      });
      if (found) resolve({ address: found[0], stop });
    });
    server.on('exit', (code) => reject(new Error('the server ended with ' + code)));
  });
}

function setBase(address) {
  base = address;
}

// Debian's chromium, or the one WYRMBIT_CHROMIUM names; playwright adds --no-sandbox itself.
function chromiumPath() {
  if (process.env.WYRMBIT_CHROMIUM) return process.env.WYRMBIT_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('chromium was not found on PATH (set WYRMBIT_CHROMIUM)');
}

function launchOptions() {
  return {
    executablePath: chromiumPath(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--disable-background-timer-throttling',
           '--disable-renderer-backgrounding'],
  };
}

// ---- native dumps ----

function readDump(dir) {
  const read = (name) => fs.readFileSync(path.join(dir, name));
  if (!fs.existsSync(path.join(dir, 'state.json'))) return null;
  return {
    state: JSON.parse(read('state.json')),
    video: read('video.bin'),
    dac: read('dac.bin'),
    text: read('text.txt').toString('utf8'),
    screen: decodePng(read('screen.png')),
  };
}

// An 8-bit RGB or RGBA PNG, as the dump writes it, to {width, height, rgb}.
function decodePng(bytes) {
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 3;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0) throw new Error('PNG form not read here');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? pixels[y * stride + i - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? pixels[(y - 1) * stride + i - channels] : 0;
      let value = line[i];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + i] = value & 0xFF;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) pixels.copy(rgb, i * 3, i * channels, i * channels + 3);
  return { width, height, rgb };
}

// The canvas's RGBA against an RGB picture: how many pixels differ.
function differingPixels(canvas, png) {
  let differing = 0;
  for (let i = 0; i < png.width * png.height; ++i) {
    if (canvas.rgba[i * 4] !== png.rgb[i * 3] || canvas.rgba[i * 4 + 1] !== png.rgb[i * 3 + 1] ||
        canvas.rgba[i * 4 + 2] !== png.rgb[i * 3 + 2]) {
      differing += 1;
    }
  }
  return differing;
}

// ---- native runs ----

// A run plays in a copy of the shipped data: the game changes its data files as it goes.
// options as parseOptions gives them, with work, the directory for the runs.
function nativeRun(options, args, name) {
  const out = fs.mkdtempSync(path.join(options.work, name + '-'));
  const data = path.join(out, 'data');
  fs.cpSync(options.data, data, { recursive: true });
  const dump = path.join(out, 'dump');
  const run = childProcess.spawnSync(options.native, ['--headless', '--data', data, '--dump', dump, ...args],
                                     { encoding: 'utf8', timeout: 60000 });
  return { exit: run.status, stderr: run.stderr, dump: readDump(dump), data };
}

function nativeReplay(options, recording, name) {
  const file = path.join(options.work, name + '.txt');
  fs.writeFileSync(file, recording);
  return nativeRun(options, ['--replay', file], name);
}

// ---- a page of the site ----

const KEY_NAMES = { ' ': 'Space' };

// In the page: steers the worm to each food dot until the score reaches least, by a search
// over the field as the video memory shows it. The game turns only where it could also go
// on straight, and an arrow key reaches the worm two steps after it comes (its character 0
// is read in one frame, its scan code in the next), so each turn's key is typed two steps
// before the turn.
// steerer names a function of the page's window that turns the worm by other means than a
// keydown (a swipe, a pad's press), given the arrow key's name; it may be async.
async function steerInPage([least, steerer]) {
  const Up = 1, Right = 2, Down = 3, Left = 4;
  const step = { 1: [0, -1], 2: [1, 0], 3: [0, 1], 4: [-1, 0] };
  const keyOf = { 1: 'ArrowUp', 2: 'ArrowRight', 3: 'ArrowDown', 4: 'ArrowLeft' };
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const press = steerer ? (key) => window[steerer](key)
                        : (key) => window.dispatchEvent(new KeyboardEvent('keydown', { key, code: key }));

  // The turns from the head to the dot: [{at, direction}], at least three steps apart (and
  // from the head), so that each turn's key can come two steps ahead of it.
  function plan(play, video) {
    const free = (x, y) => x >= 0 && x < 320 && y >= 0 && y < 200 &&
      (video[y * 320 + x] === 0 || (x === play.foodX && y === play.foodY));
    const Apart = 3;
    const index = (x, y, d, k) => (((y * 320 + x) * 5 + d) * (Apart + 1) + k);
    const from = new Int32Array(320 * 200 * 5 * (Apart + 1)).fill(-1);
    const start = index(play.headX, play.headY, play.headDirection, 0);
    from[start] = start;
    const queue = [start];
    const unpack = (n) => {
      const k = n % (Apart + 1);
      const rest = (n - k) / (Apart + 1);
      const d = rest % 5;
      const cell = (rest - d) / 5;
      return { x: cell % 320, y: Math.floor(cell / 320), d, k, cell };
    };
    for (let q = 0; q < queue.length; ++q) {
      const at = queue[q];
      const { x, y, d, k, cell } = unpack(at);
      if (x === play.foodX && y === play.foodY) {
        const turns = [];
        for (let n = at; n !== start; n = from[n]) {
          const now = unpack(n);
          const before = unpack(from[n]);
          if (now.d !== before.d) turns.unshift({ at: before.cell, direction: now.d });
        }
        return turns;
      }
      // A turn is a step in the new direction, taken only where the way straight on is free.
      const moves = [d];
      if (k >= Apart && free(x + step[d][0], y + step[d][1])) {
        for (const turn of d === Up || d === Down ? [Left, Right] : [Up, Down]) moves.push(turn);
      }
      for (const m of moves) {
        const nx = x + step[m][0];
        const ny = y + step[m][1];
        if (!free(nx, ny)) continue;
        const n = index(nx, ny, m, m === d ? Math.min(Apart, k + 1) : 1);
        if (from[n] !== -1) continue;
        from[n] = at;
        queue.push(n);
      }
    }
    return null;
  }

  const giveUp = performance.now() + 60000;
  while (performance.now() < giveUp) {
    let state = wyrmbit.state();
    if (state.play.totalScore >= least) return true;
    if (state.play.dead) return false;
    if (!state.play.foodPresent) {
      await pause(5);
      continue;
    }
    const turns = plan(state.play, wyrmbit.video());
    if (!turns) return false;
    const food = state.play.foodY * 320 + state.play.foodX;
    let d = state.play.headDirection;
    let late = false;
    for (const turn of turns) {
      const stride = step[d][1] * 320 + step[d][0];
      const before = turn.at - 2 * stride;
      for (;;) {
        state = wyrmbit.state();
        const head = state.play.headY * 320 + state.play.headX;
        if (head === before) break;
        if (head === turn.at - stride || head === turn.at || state.play.dead ||
            state.play.foodY * 320 + state.play.foodX !== food || !state.play.foodPresent) {
          late = true;
          break;
        }
        await pause(2);
      }
      if (late) break;
      await press(keyOf[turn.direction]);
      d = turn.direction;
    }
    if (late) {
      // A key already typed still takes its effect: plan again once it has.
      await pause(3 * state.play.frameDelay);
      continue;
    }
    // Straight on to the dot.
    for (let i = 0; i < 400 && wyrmbit.state().play.foodPresent && !wyrmbit.state().play.dead; ++i) await pause(5);
  }
  return false;
}

class Page {
  constructor(page, context) {
    this.page = page;
    this.context = context;
  }

  async ready() {
    await this.page.waitForFunction(() => window.wyrmbit && window.wyrmbit.state() !== null, null, { timeout: 20000 });
  }

  // A key, then until the game has taken it and waits for the next.
  async keyAtWait(key) {
    await this.untilWaitingForKey();
    await this.key(key);
    await this.untilWaitingForKey();
  }

  async key(key) {
    await this.page.keyboard.press(KEY_NAMES[key] || key);
  }

  async typeText(text) {
    for (const character of text) await this.keyAtWait(character);
  }

  async untilWaitingForKey(timeout = 20000) {
    await this.page.waitForFunction(() => wyrmbit.waitingForKey(), null, { timeout, polling: 10 });
  }

  // Until the game has played more than frames frames.
  async untilFramesPast(frames, timeout = 20000) {
    await this.page.waitForFunction((n) => wyrmbit.state().play.frameCount > n, frames, { timeout, polling: 10 });
  }

  async untilEnded(timeout = 20000) {
    await this.page.waitForFunction(() => wyrmbit.ended() !== null, null, { timeout, polling: 10 });
    return this.page.evaluate(() => wyrmbit.ended());
  }

  async steerToFood(least, steerer = null) {
    const reached = await this.page.evaluate(steerInPage, [least, steerer]);
    if (!reached) throw new Error('the worm could not be steered to a score of ' + least);
  }

  async snapshot() {
    const got = await this.page.evaluate(() => {
      const toBase64 = (bytes) => {
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(text);
      };
      const canvas = document.getElementById('picture');
      const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      return {
        state: wyrmbit.state(), text: wyrmbit.text(), video: toBase64(wyrmbit.video()), dac: toBase64(wyrmbit.dac()),
        canvas: { width: canvas.width, height: canvas.height, rgba: toBase64(new Uint8Array(image.data.buffer)) },
      };
    });
    return {
      state: got.state, text: got.text, video: Buffer.from(got.video, 'base64'), dac: Buffer.from(got.dac, 'base64'),
      canvas: { width: got.canvas.width, height: got.canvas.height, rgba: Buffer.from(got.canvas.rgba, 'base64') },
    };
  }

  // The session so far, as the page's download button gives it.
  async recording() {
    const [download] = await Promise.all([this.page.waitForEvent('download'), this.page.click('#download')]);
    const file = await download.path();
    return fs.readFileSync(file, 'utf8');
  }

  async readFile(name) {
    const bytes = await this.page.evaluate((n) => {
      const file = wyrmbit.readFile(n);
      return file ? Array.from(file) : null;
    }, name);
    return bytes ? Buffer.from(bytes) : null;
  }

  async reload() {
    await this.page.reload();
    await this.ready();
  }

  // A file dropped on the page, as a player drops one; the page starts anew with it.
  async drop(text) {
    await this.page.evaluate((content) => {
      window.beforeTheDrop = true;
      const transfer = new DataTransfer();
      transfer.items.add(new File([content], 'recording.txt', { type: 'text/plain' }));
      document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, text);
    await this.page.waitForFunction(() => !window.beforeTheDrop && window.wyrmbit && window.wyrmbit.state() !== null,
                                    null, { timeout: 20000 });
  }

  async click(selector) {
    await this.page.click(selector);
  }

  async focus(focused) {
    await this.page.evaluate((f) => window.dispatchEvent(new Event(f ? 'focus' : 'blur')), focused);
  }

  async wait(ms) {
    await this.page.waitForTimeout(ms);
  }

  async noticeSays(pattern) {
    const text = await this.page.evaluate(() => {
      const notice = document.getElementById('notice');
      return notice.hidden ? '' : notice.textContent;
    });
    return pattern.test(text);
  }

  async endShown() {
    return this.page.evaluate(() => !document.getElementById('notice').hidden && !!document.getElementById('again'));
  }

  async close() {
    await (this.context ? this.context.close() : this.page.close());
  }
}

// A new page of the site, in a browser context of its own (its own IndexedDB) unless one is given.
async function open(browserOrContext, seed, extra = '') {
  const ownContext = typeof browserOrContext.newContext === 'function';
  const context = ownContext ? await browserOrContext.newContext({ acceptDownloads: true }) : browserOrContext;
  const page = await context.newPage();
  page.on('pageerror', (error) => console.log('      page error: ' + error.message));
  await page.goto(base + '?test&seed=' + seed + extra);
  const wrapped = new Page(page, ownContext ? context : null);
  await wrapped.ready();
  return wrapped;
}

module.exports = { Page, parseOptions, nativeRun, nativeReplay, serve, setBase, base: () => base, launchOptions, readDump, decodePng, differingPixels, open };
