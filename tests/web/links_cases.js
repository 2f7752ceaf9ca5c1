// Links in the browser: a native session opened as a link gets the verdict that native
// --verify gives, a game played in the page and shared verifies natively, and links that do
// not fit are refused with their reason.
'use strict';

const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

module.exports = function (test, support, options) {
  function wyrmbit(args) {
    const run = childProcess.spawnSync(options.native, args, { encoding: 'utf8', timeout: 60000 });
    return { exit: run.status, out: run.stdout, err: run.stderr };
  }

  // A headless session in a copy of the shipped data, recorded into name.txt.
  function recordNatively(name, keys, more = [], exit = 254) {
    const dir = fs.mkdtempSync(path.join(options.work, name + '-'));
    const data = path.join(dir, 'data');
    fs.cpSync(options.data, data, { recursive: true });
    const file = path.join(dir, name + '.txt');
    const dump = path.join(dir, 'dump');
    const run = wyrmbit(['--headless', '--data', data, '--seed', '12345678', '--keys', keys, '--record', file,
                         '--dump', dump, ...more]);
    assert.strictEqual(run.exit, exit, run.err);
    return { file, data, dump: support.readDump(dump) };
  }

  function linkOf(file) {
    const made = wyrmbit(['--link', file]);
    assert.strictEqual(made.exit, 0, made.err);
    return made.out.trim();
  }

  function verifyNatively(link) {
    const data = fs.mkdtempSync(path.join(options.work, 'verify-'));
    fs.cpSync(options.data, data, { recursive: true });
    return wyrmbit(['--verify', link, '--data', data]);
  }

  async function openLink(browser, fragment) {
    const context = await browser.newContext();
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    // The watched game must not pause for a focus that a headless browser may not give.
    await page.goto(support.base() + '?test&pause=no' + fragment);
    await page.waitForFunction(() => window.wyrmbit && window.wyrmbit.verdict() !== null, null, { timeout: 20000 });
    const verdict = await page.evaluate(() => wyrmbit.verdict());
    const notice = await page.evaluate(() => document.getElementById('notice').textContent);
    assert.deepStrictEqual(errors, [], 'errors on the page');
    return { context, page, verdict, notice };
  }

  test('a native session as a link: the page\'s verdict is native --verify\'s, and Watch plays it', async (browser) => {
    const session = recordNatively('native-link', '1 <space> 1 wait:900 <up> wait:500 <right> wait:3000 q');
    const link = linkOf(session.file);
    assert.match(link, /^#g=[A-Za-z0-9_-]+$/);
    const native = verifyNatively(link);
    assert.strictEqual(native.exit, 0, native.out + native.err);
    const opened = await openLink(browser, link);
    assert.strictEqual(opened.verdict.line + '\n', native.out);
    assert.strictEqual(opened.verdict.verified, true);
    assert.strictEqual(opened.verdict.scene, 'CITY');
    assert.strictEqual(opened.verdict.frameDelay, 25);
    assert.match(opened.notice, /not that a person typed them/);

    // Watch replays the keys in their time; the page then stands where the native run stood.
    const watching = new support.Page(opened.page, opened.context);
    await Promise.all([opened.page.waitForNavigation(), opened.page.click('#watch')]);
    await watching.ready();
    try {
      await watching.untilWaitingForKey(30000);
    } catch (error) {
      const seen = await opened.page.evaluate(() => [wyrmbit.state(), document.getElementById('status').textContent]);
      throw new Error('the watched game came to no key wait: ' + JSON.stringify(seen));
    }
    const shot = await watching.snapshot();
    assert.deepStrictEqual(shot.state, { ...session.dump.state, exit: null }, 'the watched game\'s state');
    await opened.context.close();
  });

  // Under capital-q, Q leaves game over and the menu's 4 quits; under none the same keys stay
  // at game over, so a link stripped of its rule does not replay.
  test('a link played under a house rule is verified under it in the page, as natively', async (browser) => {
    const session = recordNatively('ruled-link', '1 <space> 1 wait:5000 Q wait:500 4', ['--comforts', 'capital-q'], 0);
    const link = linkOf(session.file);
    const native = verifyNatively(link);
    assert.strictEqual(native.exit, 0, native.out + native.err);
    const opened = await openLink(browser, link);
    assert.strictEqual(opened.verdict.line + '\n', native.out);
    assert.strictEqual(opened.verdict.houseRules, 'capital-q');
    assert.match(opened.verdict.line, /, house rules: capital-q, the shipped scenes, /);
    await opened.context.close();

    const unruled = session.file.replace(/\.txt$/, '-unruled.txt');
    fs.writeFileSync(unruled, fs.readFileSync(session.file, 'utf8').replace('# house-rules: capital-q\n', ''));
    const refused = await openLink(browser, linkOf(unruled));
    assert.strictEqual(refused.verdict.verified, false);
    assert.match(refused.verdict.reason, /^its keys do not replay as they were recorded/);
    await refused.context.close();
  });

  test('the day\'s game played in the page and shared verifies natively', async (browser) => {
    const page = await support.open(browser, 0, '&daily');
    await page.page.waitForFunction(() => wyrmbit.state().screen === 'play', null, { timeout: 20000 });
    await page.steerToFood(200);
    await page.page.waitForFunction(() => wyrmbit.state().screen === 'gameover', null, { timeout: 60000 });
    const score = (await page.snapshot()).state.play.totalScore;
    await page.page.waitForSelector('#share:not([hidden])');
    await page.click('#share');
    await page.page.waitForFunction(() => wyrmbit.lastLink() !== null);
    const link = await page.page.evaluate(() => wyrmbit.lastLink());
    const native = verifyNatively(link);
    assert.strictEqual(native.exit, 0, native.out + native.err);
    const day = new Date().toISOString().slice(0, 10);
    assert.match(native.out, new RegExp('^Verified: ' + score.toLocaleString('en-US') +
                                        ' points on \\w+, 25 ms a frame, .*, game of the day, ' + day + ', the shipped'));
    await page.close();
  });

  test('links that do not fit are refused with their reason', async (browser) => {
    const session = recordNatively('refused', '1 <space> 1 wait:2000 q');
    const link = linkOf(session.file);
    const recording = fs.readFileSync(session.file, 'utf8');
    const edited = (name, text) => {
      const file = path.join(options.work, name);
      fs.writeFileSync(file, text);
      return linkOf(file);
    };
    let tooLong = link;  // a length that no bytes have in base64url
    while ((tooLong.length - '#g='.length) % 4 !== 1) tooLong += 'A';
    const bomb = '#g=' + zlib.deflateRawSync(Buffer.alloc(17 << 20)).toString('base64url');
    const middle = Math.floor(link.length / 2);
    const changed = link.slice(0, middle) + (link[middle] === 'A' ? 'B' : 'A') + link.slice(middle + 1);
    for (const [what, fragment, reason] of [
      ['other scenes', edited('scenes.txt', recording.replace(/(# file: CITY\.PCX \d+ fnv1a64:)[0-9a-f]+/, '$10123456789abcdef')),
       /^made with other scenes: CITY\.PCX/],
      ['another version', edited('version.txt', recording.replace(/# version: .*/, '# version: 0.0.9')),
       /^made with wyrmbit 0\.0\.9/],
      ['a cut link', link.slice(0, -10), /^the link is cut or damaged$/],
      ['one changed character', changed, /./],
      ['bytes that are no link', '#g=' + zlib.deflateRawSync(Buffer.from('no game at all')).toString('base64url'),
       /^not a wyrmbit link$/],
      ['an escape that is none', '#g=%', /^the link is cut or damaged$/],
      ['a character too many', tooLong, /^the link is cut or damaged$/],
      ['bytes that inflate past any link', bomb, /^the link is cut or damaged$/],
    ]) {
      const opened = await openLink(browser, fragment);
      assert.strictEqual(opened.verdict.verified, false, what);
      assert.match(opened.verdict.reason, reason, what);
      assert.match(opened.notice, /^Not verified: /, what);
      const native = verifyNatively(fragment);
      assert.strictEqual(native.exit, 65, what + ': ' + native.out);
      assert.strictEqual(native.out, opened.verdict.line + '\n', what);
      await opened.context.close();
    }

    // A link pasted into the address of an open page is opened there, not the one before it.
    const pasted = await openLink(browser, link.slice(0, -10));
    await pasted.page.evaluate((fragment) => {
      location.hash = fragment;
    }, link);
    await pasted.page.waitForFunction((fragment) => location.hash === fragment && window.wyrmbit &&
                                      window.wyrmbit.verdict() !== null, link, { timeout: 20000 });
    const line = await pasted.page.evaluate(() => wyrmbit.verdict().line);
    assert.strictEqual(verifyNatively(link).out, line + '\n', 'the pasted link\'s verdict');
    await pasted.context.close();
  });

  test('the theatre keeps a game over, and watches it with speeds, a seek and one frame at a time', async (browser) => {
    const page = await support.open(browser, 43200000);
    for (const key of ['1', ' ', '1']) await page.keyAtWait(key);
    await page.untilWaitingForKey(30000);  // no steering: the worm runs into something
    const over = (await page.snapshot()).state;
    assert.strictEqual(over.screen, 'gameover');
    await page.page.waitForFunction(async () => (await wyrmbit.theatre()).length === 1);
    await page.click('#theatre-open');
    await page.page.waitForSelector('#theatre tr');
    assert.match(await page.page.textContent('#theatre'), /CITY0\d+ s/);

    const controlsAt = async () => {
      await page.page.waitForSelector('#watch-controls:not([hidden])', { timeout: 20000 });
      await page.wait(300);
      return page.page.evaluate(() => ({ frame: Module._wyrmbit_frame(), max: Number(document.getElementById('seek').max) }));
    };
    await Promise.all([page.page.waitForNavigation(), page.click('#theatre button')]);
    const start = await controlsAt();
    assert.ok(start.max > 100, 'the seek bar spans the game: ' + start.max);
    await page.page.selectOption('#speed', '8000');
    await page.untilWaitingForKey(10000);
    assert.deepStrictEqual((await page.snapshot()).state.play, over.play, 'watched at 8x to the same end');

    // A seek while paused stands at its frame; a frame step stands one frame on.
    await page.click('#play-pause');
    const half = Math.floor(start.max / 2);
    await Promise.all([page.page.waitForNavigation(), page.page.evaluate((frame) => {
      const bar = document.getElementById('seek');
      bar.value = String(frame);
      bar.dispatchEvent(new Event('change'));
    }, half)]);
    assert.strictEqual((await controlsAt()).frame, half);
    await Promise.all([page.page.waitForNavigation(), page.click('#step')]);
    assert.strictEqual((await controlsAt()).frame, half + 1);
    await page.wait(300);
    assert.strictEqual((await controlsAt()).frame, half + 1, 'paused after the step');
    await page.close();
  });
};
