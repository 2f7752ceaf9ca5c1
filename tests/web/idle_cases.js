// A page that waits for a key does nothing until the key comes: no timer, no animation frame
// and no running sound stream keeps the browser busy; at the speed question only the text
// cursor blinks, in its phase. Counted by the page's own callbacks as the browser runs them.
'use strict';

const assert = require('assert');

module.exports = function (test, support) {
  // Counts each timer and animation frame callback run, each AudioContext made and each
  // sound started, from before the page's own scripts.
  function countWork() {
    const counted = { timers: 0, frames: 0, sounds: 0 };
    const contexts = [];
    const wrap = (callback, key) => (typeof callback === 'function' ? (...args) => {
      counted[key] += 1;
      return callback(...args);
    } : callback);
    const [setTimeout0, setInterval0, requestFrame0] = [window.setTimeout, window.setInterval, window.requestAnimationFrame];
    window.setTimeout = (callback, ...rest) => setTimeout0(wrap(callback, 'timers'), ...rest);
    window.setInterval = (callback, ...rest) => setInterval0(wrap(callback, 'timers'), ...rest);
    window.requestAnimationFrame = (callback) => requestFrame0(wrap(callback, 'frames'));
    const Original = window.AudioContext;
    window.AudioContext = class extends Original {
      constructor(...args) {
        super(...args);
        contexts.push(this);
      }
    };
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
      counted.sounds += 1;
      return start.apply(this, args);
    };
    window.work = {
      // What ran in the next ms milliseconds, and the sound streams' states then.
      over: (ms) => new Promise((resolve) => {
        const before = { ...counted };
        setTimeout0(() => resolve({
          timers: counted.timers - before.timers, frames: counted.frames - before.frames,
          sounds: counted.sounds, streams: contexts.map((context) => context.state),
        }), ms);
      }),
    };
  }

  test('a page at a key wait does no work, sounds on, until the next key', async (browser) => {
    const context = await browser.newContext();
    await context.addInitScript(countWork);
    const page = await support.open(context, 0);
    await page.untilWaitingForKey();
    await page.click('#settings');
    await page.click('input[name="sounds"]');
    await page.click('#settings');
    await page.wait(500);
    const speed = await page.page.evaluate(() => window.work.over(2000));
    assert.strictEqual(speed.frames, 0, 'the speed question: no animation frame');
    // The BIOS's cursor changes 3.75 times a second: at most 8 phases in 2 s, one timer each.
    assert.ok(speed.timers >= 6 && speed.timers <= 9, 'the speed question: the cursor blinks by ' + speed.timers + ' timers');

    for (const key of ['1', ' ', '3']) {
      await page.keyAtWait(key);
      // The menu's key sound plays out, then its stream rests.
      await page.wait(2500);
      const idle = await page.page.evaluate(() => window.work.over(1500));
      const at = (await page.snapshot()).state.screen;
      assert.deepStrictEqual({ timers: idle.timers, frames: idle.frames }, { timers: 0, frames: 0 }, at + ': no callbacks');
      assert.ok(idle.streams.length === 1 && idle.streams[0] === 'suspended', at + ': the sound stream ' + idle.streams);
    }
    const { sounds } = await page.page.evaluate(() => window.work.over(0));
    assert.ok(sounds >= 1, 'the menu keys sounded');
    await context.close();
  });
};
