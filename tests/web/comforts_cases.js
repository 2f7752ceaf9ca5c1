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
};
