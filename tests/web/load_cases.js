// A first visit's start: the code and the data come once each, from the head's preload (a
// preload the program's own fetch does not take is a second download of each), and the
// service worker's copy of the site waits for the first picture.
'use strict';

const assert = require('assert');

module.exports = function (test, support) {
  test('a first visit fetches the code and the data once each, and its worker after the first picture', async (browser) => {
    const context = await browser.newContext();
    const tab = await context.newPage();
    const cdp = await context.newCDPSession(tab);
    await cdp.send('Network.enable');
    const fetched = [];
    cdp.on('Network.requestWillBeSent', (event) => fetched.push(new URL(event.request.url).pathname.split('/').pop()));
    await tab.addInitScript(() => {
      const register = navigator.serviceWorker.register.bind(navigator.serviceWorker);
      navigator.serviceWorker.register = (...args) => {
        window.workerAfterFirstFrame = window.wyrmbit.firstFrameMs !== null;
        return register(...args);
      };
    });
    await tab.goto(support.base() + '?test&seed=0');
    const page = new support.Page(tab, context);
    await page.ready();
    await tab.waitForFunction(() => window.workerAfterFirstFrame !== undefined, null, { timeout: 20000 });
    assert.strictEqual(await tab.evaluate(() => window.workerAfterFirstFrame), true, 'the worker after the first picture');
    const times = (name) => fetched.filter((file) => file === name).length;
    assert.deepStrictEqual([times('wyrmbit.wasm'), times('wyrmbit.data')], [1, 1], 'requests: ' + fetched.join(' '));
    await context.close();
  });
};
