// What the page tells and lets the player do beyond the game's own screens: the Pause key,
// the browser's reload keys, text drawn crisp, an end by "File error!" named, and a replay
// that says the player's keys are not used. Registered by browser_test.js.
'use strict';

const assert = require('assert');

module.exports = function (test, support) {
  test('the Pause key pauses until a key that the game never gets', async (browser) => {
    const page = await support.open(browser, 43200000);
    for (const key of ['1', ' ']) await page.keyAtWait(key);
    await page.key('1');
    await page.wait(300);
    await page.key('Pause');
    const before = (await page.snapshot()).state;
    await page.wait(400);
    const paused = (await page.snapshot()).state;
    assert.strictEqual(paused.play.frameCount, before.play.frameCount, 'no frame while paused');
    assert.ok(await page.noticeSays(/Paused \u2014 press a key/), 'the page says how to go on');
    await page.key('ArrowDown');  // ends the pause: the worm must not turn
    await page.wait(300);
    const after = (await page.snapshot()).state;
    assert.ok(after.play.frameCount > paused.play.frameCount, 'frames again after the key');
    assert.strictEqual(after.play.headY, before.play.headY, 'the key that ended the pause steered the worm');
    assert.ok(!(await page.noticeSays(/Paused/)), 'the pause\'s words stayed');
    await page.close();
  });

  test('F5 and Ctrl+R are the browser\'s reload, not the game\'s keys', async (browser) => {
    const page = await support.open(browser, 43200000);
    await page.keyAtWait('1');  // the title, which takes any key
    await page.page.evaluate(() => {
      window.keptFromBrowser = [];
      window.addEventListener('keydown', (event) => {
        if (event.key === 'F5' || event.key === 'r') window.keptFromBrowser.push(event.defaultPrevented);
      });
    });
    for (const key of ['F5', 'Control+r']) await page.key(key);
    await page.wait(200);
    assert.deepStrictEqual(await page.page.evaluate(() => window.keptFromBrowser), [false, false],
                           'the page kept a reload key from the browser');
    const state = (await page.snapshot()).state;
    assert.strictEqual(state.screen, 'title', 'the game took a reload key');
    await page.close();
  });

  test('text screens are drawn crisp, with room above the first line', async (browser) => {
    const page = await support.open(browser, 43200000);
    await page.untilWaitingForKey();  // the speed question, in text mode
    // The picture as the screen shows it, beside the text screen the program drew.
    const litRows = (width, height, rgba, channels) => {
      const colours = new Set();
      let first = -1;
      for (let i = 0; i < width * height; ++i) {
        const colour = (rgba[i * channels] << 16) | (rgba[i * channels + 1] << 8) | rgba[i * channels + 2];
        colours.add(colour);
        if (colour && first < 0) first = Math.floor(i / width);
      }
      return { first, colours: colours.size, height };
    };
    const screenshot = support.decodePng(await page.page.locator('#shown').screenshot());
    const source = await page.snapshot();
    const drawn = {
      shown: litRows(screenshot.width, screenshot.height, screenshot.rgb, 3),
      source: litRows(source.canvas.width, source.canvas.height, source.canvas.rgba, 4),
    };
    // Smoothing would mix the text colours; whole multiples show only the screen's own.
    assert.ok(drawn.shown.colours <= drawn.source.colours, drawn.shown.colours + ' colours, the text screen has ' +
              drawn.source.colours);
    // A picture that filled the canvas from its top edge would begin its first line here.
    const fromTheTop = Math.floor(drawn.source.first * drawn.shown.height / drawn.source.height);
    assert.ok(drawn.shown.first > fromTheTop, 'the first line starts at row ' + drawn.shown.first);
    await page.close();
  });

  test('an end by "File error!" says what failed and names the picture', async (browser) => {
    const page = await support.open(browser, 43200000);
    await page.untilWaitingForKey();
    await page.page.evaluate(() => FS.unlink(FS.cwd() + '/WYRMBIT.DAT'));
    await page.key('1');  // the speed; then the title picture cannot be loaded
    const end = await page.untilEnded();
    assert.strictEqual(end.code, 0);
    const said = await page.page.evaluate(() => document.getElementById('notice').textContent);
    assert.match(said, /File error!/);
    assert.match(said, /WYRMBIT\.DAT/);
    assert.doesNotMatch(said, /The game has ended/);
    await page.close();
  });

  test('a replay says that the player\'s keys are not used, until its last key', async (browser) => {
    const recorder = await support.open(browser, 43200000);
    await recorder.untilWaitingForKey();
    await recorder.wait(1500);
    await recorder.keyAtWait('1');
    const recording = await recorder.recording();
    await recorder.close();

    const page = await support.open(browser, 0);
    const shown = () => page.page.evaluate(() => {
      const words = document.getElementById('replaying');
      return words && !words.hidden ? words.textContent : '';
    });
    await page.drop(recording);
    await page.page.waitForFunction(() => !document.getElementById('replaying').hidden, null, { timeout: 5000 });
    assert.strictEqual(await shown(), 'Replay: your keys are not used');
    await page.page.waitForFunction(() => wyrmbit.state().screen === 'title' && wyrmbit.waitingForKey(), null,
                                    { timeout: 20000, polling: 10 });
    await page.wait(500);
    assert.strictEqual(await shown(), '', 'the words stayed once the keyboard was the player\'s again');
    await page.close();
  });
};
