// Measures the browser version and prints its figures, each beside a native run made in the
// same run; it checks nothing.
//
//   node bench.js --site DIR --native WYRMBIT --data DIR [--loads N] [--frames N] [--cpu-seconds S]
//                 [--only download|first-frame|cpu|frames]
//
// first frame: navigation to the first picture drawn (firstFrameMs), on a first visit and
//              on a reload; beside it, a page that only draws a canvas and a native headless
//              run from its start to the speed question's key wait; and what a first visit
//              moves over the wire
// frames:      the period between the ends of the game's frame sleeps at frameDelay 25, over
//              games played in a row; beside it, the native --timedemo replay of the same
//              session (its frames and game time)
// cpu:         the processor time of all of the browser's processes while the game waits for a
//              key (the speed question with its blinking cursor, the title, the menu, the hall
//              of fame); beside it, the same browser showing a blank page, one that looks for
//              gamepads, and that one with a div blinking as the cursor does
// download:    the site's files gzipped; beside it, the native program and data directory
//
// scripts/web bench runs it.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');
const support = require('../../tests/web/support');

const args = process.argv.slice(2);
const numeric = {};
for (const name of ['loads', 'frames', 'cpu-seconds']) {
  const at = args.indexOf('--' + name);
  if (at >= 0) numeric[name] = Number(args.splice(at, 2)[1]);
}
const onlyAt = args.indexOf('--only');
const only = onlyAt >= 0 ? args.splice(onlyAt, 2)[1] : null;
const options = support.parseOptions(args);
const loads = numeric.loads || 10;
const frames = numeric.frames || 2000;
const cpuSeconds = numeric['cpu-seconds'] || 10;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'wyrmbit-web-bench-'));

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(sorted.length * p) - 1)];
}

function freshData() {
  const data = fs.mkdtempSync(path.join(work, 'data-'));
  fs.cpSync(options.data, data, { recursive: true });
  return data;
}

// ---- CPU time of a process tree, from /proc ----

const ticksPerSecond = Number(childProcess.execSync('getconf CLK_TCK').toString()) || 100;

// The browser's processes: every process below a chromium that this process started.
function cpuTicksOfBrowser() {
  const parents = new Map();
  const ticks = new Map();
  const browsers = new Set();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync('/proc/' + entry + '/stat', 'utf8');
    } catch (error) {
      continue;
    }
    const pid = Number(entry);
    const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(pid, Number(fields[1]));
    ticks.set(pid, Number(fields[11]) + Number(fields[12]));
    if (Number(fields[1]) === process.pid && /chrom/.test(name)) browsers.add(pid);
  }
  let total = 0;
  for (const [pid, used] of ticks) {
    for (let p = pid; p > 1 && parents.has(p); p = parents.get(p)) {
      if (browsers.has(p)) {
        total += used;
        break;
      }
    }
  }
  return total;
}

async function cpuPercent(seconds) {
  const before = cpuTicksOfBrowser();
  const started = process.hrtime.bigint();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const spent = Number(process.hrtime.bigint() - started) / 1e9;
  return ((cpuTicksOfBrowser() - before) / ticksPerSecond / spent) * 100;
}

// ---- the figures ----

// The anchor: a page that only draws a canvas, from a server of the same kind.
async function anchorFirstFrame(browser) {
  const dir = fs.mkdtempSync(path.join(work, 'anchor-'));
  fs.writeFileSync(path.join(dir, 'index.html'), '<!doctype html><canvas id="c" width="320" height="200"></canvas>' +
    '<script>c.getContext("2d").fillRect(0, 0, 320, 200); window.firstFrameMs = performance.now();</script>');
  const server = await support.serve(dir);
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(server.address);
    await page.waitForFunction(() => window.firstFrameMs !== undefined, null, { timeout: 20000 });
    times.push(await page.evaluate(() => window.firstFrameMs));
    await context.close();
  }
  await server.stop();
  return median(times);
}

async function firstFrame(browser) {
  const first = [];
  const again = [];
  let wire = 0;
  for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext();
    const page = await context.newPage();
    // What the first visit moves over the wire, headers and all, as the browser counts it.
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    let moved = 0;
    cdp.on('Network.loadingFinished', (event) => {
      moved += event.encodedDataLength;
    });
    await page.goto(support.base() + '?test&seed=0');
    await page.waitForFunction(() => window.wyrmbit && wyrmbit.firstFrameMs !== null, null, { timeout: 20000 });
    first.push(await page.evaluate(() => wyrmbit.firstFrameMs));
    await page.waitForLoadState('load');
    if (i === 0) wire = moved;
    await page.reload();
    await page.waitForFunction(() => window.wyrmbit && wyrmbit.firstFrameMs !== null, null, { timeout: 20000 });
    again.push(await page.evaluate(() => wyrmbit.firstFrameMs));
    await context.close();
  }
  const native = [];
  for (let i = 0; i < loads; ++i) {
    const data = freshData();
    const started = process.hrtime.bigint();
    childProcess.spawnSync(options.native, ['--headless', '--data', data, '--keys', ''], { stdio: 'ignore' });
    native.push(Number(process.hrtime.bigint() - started) / 1e6);
  }
  const anchor = await anchorFirstFrame(browser);
  console.log('first frame (median of ' + loads + '): first visit ' + median(first).toFixed(1) + ' ms, reload ' +
              median(again).toFixed(1) + ' ms after navigation; a page that only draws a canvas ' +
              anchor.toFixed(1) + ' ms; native headless start to the speed question ' + median(native).toFixed(1) +
              ' ms; a first visit moved ' + (wire / 1024).toFixed(1) + ' KB over the wire');
}

async function framePeriod(browser) {
  const page = await support.open(browser, 43200000);
  const periods = [];
  let games = 0;
  await page.keyAtWait('1');
  await page.keyAtWait(' ');
  while (periods.length < frames) {
    await page.key('1');
    await page.wait(100);
    await page.untilWaitingForKey(60000);
    const state = (await page.snapshot()).state;
    const ends = await page.page.evaluate((n) => wyrmbit.sleepEnds(n), state.play.frameCount);
    // The first frame's sleep follows the menu's key wait: only the periods between frames count.
    for (let i = 2; i < ends.length; ++i) periods.push(ends[i] - ends[i - 1]);
    games += 1;
    await page.keyAtWait('q');
  }
  const recording = await page.recording();
  await page.close();
  const file = path.join(work, 'frames.txt');
  fs.writeFileSync(file, recording);
  const native = childProcess.spawnSync(options.native, ['--headless', '--data', freshData(), '--replay', file,
                                                         '--timedemo'], { encoding: 'utf8' });
  const timedemo = (native.stdout.match(/timedemo: .*/) || ['timedemo: none'])[0];
  const total = periods.reduce((a, b) => a + b, 0);
  console.log('frame period at frameDelay 25 over ' + periods.length + ' frames of ' + games + ' games: median ' +
              median(periods).toFixed(3) + ' ms, 99th percentile ' + percentile(periods, 0.99).toFixed(3) + ' ms, mean ' +
              (total / periods.length).toFixed(3) + ' ms; native replay of the session: ' + timedemo);
}

// The anchors of the key waits: a blank page; one that looks for gamepads, as the page does
// (the browser then polls its devices while the page is shown); and that one with a small
// div blinking at the text cursor's rate, by a timer as the page's cursor does, and by a CSS
// animation.
const CPU_ANCHORS = [
  ['a blank page', ''],
  ['one that looks for gamepads', '<script>addEventListener("gamepadconnected", () => {}); navigator.getGamepads();</script>'],
  ['with a div blinking by a timer', '<div id="c"></div><script>addEventListener("gamepadconnected", () => {}); ' +
   'navigator.getGamepads(); setInterval(() => c.classList.toggle("off"), 1000 * 16 / 60);</script>'],
  ['by a CSS animation', '<div id="c" class="css"></div><script>addEventListener("gamepadconnected", () => {}); ' +
   'navigator.getGamepads();</script>'],
];

async function cpu(browser) {
  // Each measurement begins once the page has settled (compiled, loaded, drawn).
  const settle = () => new Promise((resolve) => setTimeout(resolve, 4000));
  const dir = fs.mkdtempSync(path.join(work, 'cpu-anchors-'));
  const style = '<style>body { background: #000 } #c { position: absolute; left: 100px; top: 100px; width: 16px; ' +
    'height: 4px; background: #aaa; will-change: opacity } #c.off { opacity: 0 } ' +
    '@keyframes blink { 50% { opacity: 0 } } #c.css { animation: blink ' + (2000 * 16 / 60) + 'ms step-end infinite }</style>';
  CPU_ANCHORS.forEach(([, body], i) => fs.writeFileSync(path.join(dir, i + '.html'), '<!doctype html>' + style + body));
  const server = await support.serve(dir);
  const anchors = [];
  for (let i = 0; i < CPU_ANCHORS.length; ++i) {
    const context = await browser.newContext();
    const anchor = await context.newPage();
    await anchor.goto(server.address + i + '.html');
    await settle();
    anchors.push(CPU_ANCHORS[i][0] + ' ' + (await cpuPercent(cpuSeconds)).toFixed(2) + ' %');
    await context.close();
  }
  await server.stop();

  const page = await support.open(browser, 43200000);
  const results = [];
  for (const [name, key] of [['speed question', null], ['title', '1'], ['main menu', ' '], ['hall of fame', '3']]) {
    if (key) await page.keyAtWait(key);
    await page.untilWaitingForKey();
    await settle();
    results.push(name + ' ' + (await cpuPercent(cpuSeconds)).toFixed(2) + ' %');
  }
  await page.close();
  console.log('CPU of all the browser\'s processes at key waits, ' + cpuSeconds + ' s each: ' + results.join(', ') +
              '; the same browser showing ' + anchors.join(', '));
}

function download() {
  const sizes = {};
  for (const name of ['wyrmbit.wasm', 'wyrmbit.js', 'wyrmbit.data', 'index.html', 'wyrmbit-page.js']) {
    sizes[name] = zlib.gzipSync(fs.readFileSync(path.join(options.site, name)), { level: 9 }).length;
  }
  const core = sizes['wyrmbit.wasm'] + sizes['wyrmbit.js'] + sizes['wyrmbit.data'];
  const page = sizes['index.html'] + sizes['wyrmbit-page.js'];
  let native = fs.statSync(options.native).size;
  for (const name of fs.readdirSync(options.data)) native += fs.statSync(path.join(options.data, name)).size;
  const kb = (bytes) => (bytes / 1024).toFixed(1) + ' KB';
  console.log('download, gzipped: wasm ' + kb(sizes['wyrmbit.wasm']) + ' + js ' + kb(sizes['wyrmbit.js']) + ' + data ' +
              kb(sizes['wyrmbit.data']) + ' = ' + kb(core) + ', with the page ' + kb(core + page) +
              '; native program and data directory, unpacked: ' + kb(native));
}

(async () => {
  const server = await support.serve(options.site);
  support.setBase(server.address);
  const browser = await chromium.launch(support.launchOptions());
  const wanted = (name) => !only || only === name;
  if (wanted('download')) download();
  if (wanted('first-frame')) await firstFrame(browser);
  if (wanted('cpu')) await cpu(browser);
  if (wanted('frames')) await framePeriod(browser);
  await browser.close();
  server.stop();
  fs.rmSync(work, { recursive: true, force: true });
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
