// The page's comforts and house rules: a native recording played under a house rule replays
// on the page under it, and the settings panel turns a comfort on and off and keeps it
// across a reload, as the player sees it (the panel's boxes, the status line's words).
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');

module.exports = function (test, support, options) {
  const nativeRun = (args, name) => support.nativeRun(options, args, name);

  // Twenty downs in the scene menu: the marker stops at the last scene under the rule, where
  // the original would pick an empty slot and end with "File error!".
  test('a recording made under a house rule replays on the page under it', async (browser) => {
    const file = path.join(options.work, 'last-scene.txt');
    const keys = '1 <space> 2 ' + '<down> '.repeat(20) + '<enter> 1 wait:3000';
    const native = nativeRun(['--seed', '4242', '--comforts', 'last-scene', '--keys', keys, '--record', file], 'rule');
    assert.strictEqual(native.exit, 254, native.stderr);
    assert.strictEqual(native.dump.state.screen, 'gameover', 'the game was played');
    const recording = fs.readFileSync(file, 'utf8');
    assert.match(recording, /\n# house-rules: last-scene\n/);
    const original = nativeRun(['--seed', '4242', '--keys', keys], 'no-rule');
    assert.strictEqual(original.exit, 0, 'without the rule the empty slot ends the game');

    const page = await support.open(browser, 0);
    await page.drop(recording);
    await page.untilWaitingForKey(30000);
    const shot = await page.snapshot();
    assert.deepStrictEqual(shot.state, { ...native.dump.state, exit: null }, 'the replayed state');
    assert.ok(Buffer.compare(shot.video, native.dump.video) === 0, 'video memory differs');
    await page.close();
  });

  test('the settings panel turns a comfort on and off and keeps it across a reload', async (browser) => {
    const page = await support.open(browser, 0);
    const box = 'input[name="status-line"]';
    // The page writes the player's files to IndexedDB as they change; a reload waits for that.
    const kept = () => page.page.waitForFunction(() => !Module.page.filesChanged(), null, { timeout: 10000 });
    const line = () => page.page.evaluate(() => {
      const element = document.getElementById('status-line');
      return element.hidden ? null : element.textContent;
    });
    await page.click('#settings');
    assert.strictEqual(await page.page.isChecked(box), false, 'the original way: off');
    await page.click(box);
    await kept();
    await page.click('#settings');
    for (const key of ['1', ' ']) await page.keyAtWait(key);
    await page.key('1');
    await page.wait(300);
    assert.match(await line() || '', /^SCORE 0 {2}DELAY 25 MS {2}CITY {2}FASTER IN 20:[45]\d$/);
    // The game stands still while the panel is open, as under the window's settings.
    const clock = () => page.page.evaluate(() => wyrmbit.state().clock_ms);
    await page.click('#settings');
    const held = await clock();
    await page.wait(400);
    assert.strictEqual(await clock(), held, 'the game stands still under the settings');
    await page.click('#settings');
    await page.wait(200);
    assert.ok(await clock() > held, 'and plays on once they close');

    await page.reload();
    await page.click('#settings');
    assert.strictEqual(await page.page.isChecked(box), true, 'kept across the reload');
    await page.click(box);
    await kept();
    await page.reload();
    await page.click('#settings');
    assert.strictEqual(await page.page.isChecked(box), false, 'off again, and kept so');
    for (const key of ['1', ' ']) await page.keyAtWait(key);
    await page.key('1');
    await page.wait(300);
    assert.strictEqual(await line(), null, 'no status line in the original way');
    await page.close();
  });

  // Clear colours: the canvas shows the worm and the food in the colours chosen against the
  // scene; the game's memory and DAC keep the game's own.
  test('clear colours show the worm in its own colour on the canvas, never in the game', async (browser) => {
    const page = await support.open(browser, 0);
    await page.click('#settings');
    await page.click('input[name="clear-colours"]');
    await page.click('#settings');
    for (const key of ['1', ' ']) await page.keyAtWait(key);
    await page.key('1');
    await page.page.waitForFunction(() => wyrmbit.state().screen === 'play' && Module._wyrmbit_cue_colours &&
      JSON.parse(Module.UTF8ToString(Module._wyrmbit_cue_colours())) !== null, null, { timeout: 10000 });
    await page.wait(300);
    const seen = await page.page.evaluate(() => {
      const cues = JSON.parse(Module.UTF8ToString(Module._wyrmbit_cue_colours()));
      const canvas = document.getElementById('picture');
      const rgba = canvas.getContext('2d').getImageData(0, 0, 320, 200).data;
      const video = wyrmbit.video();
      const dac = wyrmbit.dac();
      const hex = (r, g, b) => '#' + [r, g, b].map((v) => v.toString(16).padStart(2, '0')).join('');
      let worm = 0;
      let wormInCue = 0;
      for (let i = 0; i < 64000; ++i) {
        if (video[i] !== 243) continue;
        ++worm;
        if (hex(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]) === cues.worm) ++wormInCue;
      }
      const six = (v) => (v << 2) | (v >> 4);
      return { worm, wormInCue, cues, gameWorm: hex(six(dac[729]), six(dac[730]), six(dac[731])),
               ring: getComputedStyle(document.getElementById('food-ring')).borderTopColor };
    });
    assert.ok(seen.worm > 0, 'the worm is in the game\'s memory in its own colour');
    assert.strictEqual(seen.wormInCue, seen.worm, 'every pixel of the worm shows in the cue colour');
    assert.notStrictEqual(seen.cues.worm, seen.gameWorm, 'the cue colour is not the game\'s');
    await page.close();
  });

  test('the english comfort gives the hall of fame its ranks and a heading beside the picture', async (browser) => {
    const page = await support.open(browser, 0);
    await page.click('#settings');
    await page.click('input[name="english"]');
    await page.click('#settings');
    for (const key of ['1', ' ', '3']) await page.keyAtWait(key);
    await page.page.waitForFunction(() => [...document.querySelectorAll('.comfort-rank')].every((r) => !r.hidden),
                                    null, { timeout: 5000 });
    const ranks = await page.page.evaluate(() => [...document.querySelectorAll('.comfort-rank')].map((r) => r.textContent));
    assert.deepStrictEqual(ranks, Array.from({ length: 18 }, (_, i) => String(i + 1)));
    assert.match(await page.page.evaluate(() => document.getElementById('comfort-words').textContent), /\S/);
    await page.close();
  });
};
