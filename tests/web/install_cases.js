// The page as an installed program: the browser reads its manifest and icons, after one
// visit it plays with no network, a changed site is what the next load gets (and says so),
// and the first saved score asks the browser to keep the page's storage.
'use strict';

const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');

const SEED = 43200000;

module.exports = function (test, support, options) {
  test('the page installs, plays offline after one visit, and takes a changed site at the next load', async (browser) => {
    // A site of its own, on a server of its own, which this case stops and changes.
    const site = fs.mkdtempSync(path.join(options.work, 'site-'));
    fs.cpSync(options.site, site, { recursive: true });
    let server = await support.serve(site);
    const address = server.address;
    const context = await browser.newContext();
    const tab = await context.newPage();
  tab.on('pageerror', (error) => console.log('      page error: ' + error.message));
    await tab.goto(address + '?test&seed=' + SEED);
    const page = new support.Page(tab, null);
    await page.ready();

    // What the browser makes of the manifest, and its icons as the browser draws them.
    const cdp = await context.newCDPSession(tab);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepStrictEqual(manifest.errors, [], 'the manifest as the browser reads it');
    const read = JSON.parse(manifest.data);
    assert.strictEqual(read.display, 'standalone');
    const sizes = await tab.evaluate((icons) => Promise.all(icons.map((icon) => new Promise((resolve) => {
      const image = new Image();
      image.onload = () => resolve(image.naturalWidth + 'x' + image.naturalHeight + ' ' + icon.sizes);
      image.onerror = () => resolve('unreadable ' + icon.src);
      image.src = icon.src;
    }))), read.icons);
    assert.deepStrictEqual(sizes, ['192x192 192x192', '512x512 512x512']);

    // Once the worker controls the page, it has kept the whole site.
    await tab.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });

    await server.stop();
    await context.setOffline(true);
    await page.reload();
    for (const key of ['1', ' ']) await page.keyAtWait(key);
    assert.strictEqual((await page.snapshot()).state.screen, 'menu', 'played offline to the main menu');

    // A new version of the site: the next load is it, and the status line says so.
    fs.writeFileSync(path.join(site, 'index.html'),
                     fs.readFileSync(path.join(site, 'index.html'), 'utf8').replace('<title>', '<meta name="edition" content="2">\n<title>'));
    childProcess.execFileSync(process.execPath, [path.join(__dirname, '..', '..', 'web', 'stamp.js'), site]);
    server = await support.serve(site, new URL(address).port);
    await context.setOffline(false);
    await page.reload();
    assert.strictEqual(await tab.evaluate(() => document.querySelector('meta[name="edition"]')?.content), '2',
                       'the changed page');
    assert.match(await tab.textContent('#status'), /updated/);
    await page.untilWaitingForKey();
    await context.close();
    await server.stop();
  });

  test('the first saved score asks the browser to keep the storage', async (browser) => {
    const context = await browser.newContext();
    await context.addInitScript(() => {
      window.persistAsked = 0;
      const persist = navigator.storage.persist.bind(navigator.storage);
      navigator.storage.persist = () => {
        window.persistAsked += 1;
        return persist();
      };
    });
    const page = await support.open(context, SEED);
    for (const key of ['1', ' ']) await page.keyAtWait(key);
    await page.key('1');
    await page.untilWaitingForKey(30000);  // the worm ran into something
    assert.strictEqual(await page.page.evaluate(() => window.persistAsked), 0, 'not before a score is saved');
    await page.keyAtWait('q');
    await page.page.waitForFunction(() => window.persistAsked === 1, null, { timeout: 5000 });
    await context.close();
  });
};
