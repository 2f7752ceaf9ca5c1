// The browser test: the built site in headless Chromium (Debian's, driven by playwright-core),
// played by keys, and compared pixel for pixel with native --headless --dump runs made here
// from the page's own recordings of the same sessions (their keys, their seed).
//
//   node browser_test.js --site DIR --native WYRMBIT --data DIR [--single HTML] [--only NAME]
//
// Prints one line per case and exits 1 if any failed. scripts/web test runs it.
'use strict';

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');
const support = require('./support');

const options = support.parseOptions(process.argv.slice(2));
const SEED = 43200000;

// ---- native runs ----

const nativeRun = (args, name) => support.nativeRun(options, args, name);
const nativeReplay = (recording, name) => support.nativeReplay(options, recording, name);

// ---- the comparisons ----

// The page at a key wait against a native run that ended at the same key wait (254).
function assertSameScreen(shot, native, what) {
  assert.strictEqual(native.exit, 254, what + ': native run ended with ' + native.exit + ': ' + native.stderr);
  assertSameMachine(shot, native.dump, what, null);
}

// canvasAsNative false: the page's picture is not the dump's screen.png (after a break).
function assertSameMachine(shot, dump, what, exit, canvasAsNative = true) {
  const expected = { ...dump.state, exit };
  assert.deepStrictEqual(shot.state, expected, what + ': state');
  assert.ok(Buffer.compare(shot.video, dump.video) === 0, what + ': video memory differs');
  assert.ok(Buffer.compare(shot.dac, dump.dac) === 0, what + ': DAC differs');
  assert.strictEqual(shot.text, dump.text, what + ': text screen');
  if (!canvasAsNative) return;
  const png = dump.screen;
  assert.strictEqual(shot.canvas.width + 'x' + shot.canvas.height, png.width + 'x' + png.height, what + ': picture size');
  const differing = support.differingPixels(shot.canvas, png);
  assert.strictEqual(differing, 0, what + ': ' + differing + ' pixels of the canvas differ from the native screen.png');
}

// ---- the cases ----

const cases = [];
function test(name, body) {
  cases.push({ name, body });
}

// The moments of the first visit, each a key wait, each against its native twin.
for (const [name, keys] of [
  ['speed question', []],
  ['title', ['1']],
  ['main menu', ['1', ' ']],
  ['scene menu', ['1', ' ', '2', 'ArrowDown', 'ArrowDown', 'ArrowDown']],
  ['hall of fame', ['1', ' ', '3']],
]) {
  test(name, async (browser) => {
    const page = await support.open(browser, SEED);
    for (const key of keys) await page.keyAtWait(key);
    await page.untilWaitingForKey();
    const shot = await page.snapshot();
    assertSameScreen(shot, nativeReplay(await page.recording(), 'moment'), name);
    await page.close();
  });
}

test('a game at its end', async (browser) => {
  const page = await support.open(browser, SEED);
  for (const key of ['1', ' ', '1']) await page.keyAtWait(key);
  // No steering: the worm runs right until something lit stops it.
  await page.untilWaitingForKey(30000);
  const shot = await page.snapshot();
  assert.strictEqual(shot.state.play.dead, 1, 'the worm died');
  assertSameScreen(shot, nativeReplay(await page.recording(), 'game'), 'game over');
  await page.close();
});

test('game over with a name entry; a reload keeps the score', async (browser) => {
  const context = await browser.newContext();
  const page = await support.open(context, SEED);
  for (const key of ['2', ' ']) await page.keyAtWait(key);
  await page.key('1');
  // Eat until the score beats the hall of fame's last entry (212), then run into a wall.
  await page.steerToFood(213);
  await page.untilWaitingForKey(60000);
  await page.keyAtWait('q');
  const asked = await page.snapshot();
  assertSameScreen(asked, nativeReplay(await page.recording(), 'entry'), 'the name asked');
  await page.typeText('Tester');
  await page.keyAtWait('Enter');
  const table = await page.snapshot();
  assertSameScreen(table, nativeReplay(await page.recording(), 'entered'), 'the hall of fame with the new name');
  const scores = await page.readFile('SCORES.DAT');
  assert.ok(scores && scores.length > 0, 'SCORES.DAT is there');

  // A new page of the same browser: the score is still there, and the hall of fame shows it.
  await page.reload();
  assert.deepStrictEqual(await page.readFile('SCORES.DAT'), scores, 'SCORES.DAT after the reload');
  for (const key of ['1', ' ', '3']) await page.keyAtWait(key);
  await page.untilWaitingForKey();
  const again = await page.snapshot();
  const recording = await page.recording();
  assert.ok(recording.includes('# scores-hex: ' + scores.subarray(0, 64).toString('hex')),
            'the second session began with the saved score table');
  assertSameScreen(again, nativeReplay(recording, 'reloaded'), 'the hall of fame after a reload');
  await context.close();
});

test('a recording made natively replays on the page', async (browser) => {
  const file = path.join(options.work, 'native-recording.txt');
  const keys = '1 <space> 2 <down> <down> <enter> 1 wait:900 <up> wait:500 <right>';
  const native = nativeRun(['--seed', '12345678', '--keys', keys, '--record', file], 'recorded');
  assert.strictEqual(native.exit, 254, native.stderr);
  const page = await support.open(browser, 0);
  await page.drop(fs.readFileSync(file, 'utf8'));
  await page.untilWaitingForKey(30000);
  assertSameMachine(await page.snapshot(), native.dump, 'the replayed session', null);
  await page.close();
});

test('a recording made with other data is refused by name', async (browser) => {
  const file = path.join(options.work, 'other-data.txt');
  const native = nativeRun(['--keys', '1', '--record', file], 'other');
  assert.strictEqual(native.exit, 254, native.stderr);
  const recording = fs.readFileSync(file, 'utf8').replace(/(# file: CITY\.PCX \d+ fnv1a64:)[0-9a-f]+/, '$10123456789abcdef');
  const page = await support.open(browser, 0);
  await page.drop(recording);
  const end = await page.untilEnded();
  assert.strictEqual(end.code, 65);
  assert.match(end.message, /CITY\.PCX differs from the recording's/);
  await page.close();
});

// The ends: the page says how, the state holds the exit code, and the native replay of the
// page's recording ends alike.
for (const [name, keys, code, words, explained] of [
  ['the quit', ['1', ' ', '4'], 0, 'ended', 'The game has ended.'],
  ['Ctrl+Break', ['1', ' ', 'Control+Pause'], 255, 'ended: Ctrl-Break', 'The game was broken off (Ctrl+Break).'],
  ['a bad typed number', ['4', 'x', 'Enter'], 106, 'ended with code 106', 'That was not a number (error 106).'],
]) {
  test('the end by ' + name, async (browser) => {
    const page = await support.open(browser, SEED);
    for (const key of keys.slice(0, -1)) await page.keyAtWait(key);
    const before = (await page.snapshot()).canvas;
    await page.key(keys[keys.length - 1]);
    const end = await page.untilEnded();
    assert.strictEqual(end.code, code, 'the page\'s end');
    const shot = await page.snapshot();
    assert.strictEqual(shot.state.exit, code, 'state().exit');
    assert.ok(await page.endShown(), 'the page shows the end and offers to play again');
    // In the program's words, as the window's title says them.
    assert.strictEqual(await page.page.title(), 'wyrmbit \u2014 ' + words, 'the page\'s title');
    assert.ok(await page.noticeSays(new RegExp('^' + explained.replace(/[().+]/g, '\\$&') + ' Exit code ' + code + '\\.')),
              'the notice says ' + explained);
    const native = nativeReplay(await page.recording(), 'end');
    assert.strictEqual(native.exit, code, 'the native replay\'s exit code: ' + native.stderr);
    // A break's "^C" is in the memory as black cells at the cursor, but the page keeps the
    // picture the player saw.
    const broken = code === 255;
    if (broken) assert.ok(Buffer.compare(shot.canvas.rgba, before.rgba) === 0, 'the break left its mark on the picture');
    assertSameMachine(shot, native.dump, name, code, !broken);
    await page.close();
  });
}

test('a save that fails is said on the page', async (browser) => {
  const page = await support.open(browser, SEED);
  await page.untilWaitingForKey();
  // IndexedDB refuses every write from now on, as a full disk or a revoked permission would.
  await page.page.evaluate(() => {
    IDBFS.reconcile = (source, destination, done) => done(new Error('QuotaExceededError'));
  });
  for (const key of ['1', ' ']) await page.keyAtWait(key);
  await page.key('4');  // the quit scrambles the data files again
  assert.strictEqual((await page.untilEnded()).code, 0);
  const said = await page.page.evaluate(() => document.getElementById('status').textContent);
  assert.match(said, /could not be saved.*QuotaExceededError/);
  await page.close();
});

test('the break button breaks', async (browser) => {
  const page = await support.open(browser, SEED);
  await page.keyAtWait('1');
  await page.click('#break');
  assert.strictEqual((await page.untilEnded()).code, 255);
  await page.close();
});

test('losing the focus pauses the game', async (browser) => {
  const page = await support.open(browser, SEED);
  for (const key of ['1', ' ']) await page.keyAtWait(key);
  await page.key('1');
  await page.untilFramesPast(0);
  await page.focus(false);
  const before = (await page.snapshot()).state;
  // Not a wait for anything: the span in which no frame may come (16 of them unpaused).
  await page.wait(400);
  const paused = (await page.snapshot()).state;
  assert.strictEqual(paused.play.frameCount, before.play.frameCount, 'no frame while paused');
  assert.ok(await page.noticeSays(/Paused/), 'the page says it is paused');
  await page.focus(true);
  await page.untilFramesPast(paused.play.frameCount);
  await page.close();
});

test('the single file plays from file://', async (browser) => {
  if (!options.single) return;
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto('file://' + path.resolve(options.single) + '?test&seed=' + SEED);
  const wrapped = new support.Page(page, context);
  await wrapped.ready();
  for (const key of ['1', ' ', '3']) await wrapped.keyAtWait(key);
  const shot = await wrapped.snapshot();
  assert.strictEqual(await page.evaluate(() => wyrmbit.storage()), 'ok', 'IndexedDB keeps its files');
  assertSameScreen(shot, nativeReplay(await wrapped.recording(), 'single'), 'the hall of fame');
  await context.close();
});

require('./access_cases')(test, support, options);
require('./words_cases')(test, support, options);
require('./comforts_cases')(test, support, options);
require('./onetab_cases')(test, support, options);
require('./touch_cases')(test, support, options);
require('./install_cases')(test, support, options);
require('./links_cases')(test, support, options);
require('./load_cases')(test, support, options);
require('./idle_cases')(test, support, options);

// ---- running them ----

(async () => {
  options.work = fs.mkdtempSync(path.join(os.tmpdir(), 'wyrmbit-browser-test-'));
  const server = await support.serve(options.site);
  support.setBase(server.address);
  const browser = await chromium.launch(support.launchOptions());
  let failed = 0;
  for (const { name, body } of cases) {
    if (options.only && !name.includes(options.only)) continue;
    const started = Date.now();
    try {
      await body(browser);
      console.log('ok    ' + name + ' (' + (Date.now() - started) + ' ms)');
    } catch (error) {
      failed += 1;
      console.log('FAIL  ' + name + ': ' + (error && error.message ? error.message.split('\n').slice(0, 12).join('\n      ') : error));
    }
  }
  await browser.close();
  server.stop();
  if (!failed) fs.rmSync(options.work, { recursive: true, force: true });
  console.log(failed ? failed + ' of the browser cases failed (work files in ' + options.work + ')' : 'all browser cases passed');
  process.exit(failed ? 1 : 0);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
