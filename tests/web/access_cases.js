// The page for every player: what the screen says is in the document and said as it
// happens, the keyboard alone reaches every control, keys typed while it loads are kept, a
// second visit moves only what changed, and axe finds nothing at any screen.
'use strict';

const assert = require('assert');

module.exports = function (test, support, options) {
  const SEED = 43200000;
  const axeSource = require.resolve('axe-core/axe.min.js');

  async function axeFindsNothing(page, where) {
    if (!(await page.page.evaluate(() => typeof window.axe !== 'undefined'))) {
      await page.page.addScriptTag({ path: axeSource });
    }
    // axe moves the focus as it looks at what can take it: the player's focus is put back.
    const violations = await page.page.evaluate(async () => {
      const focused = document.activeElement;
      const found = (await axe.run(document, { resultTypes: ['violations'] })).violations;
      if (focused && focused !== document.body) focused.focus(); else document.activeElement.blur();
      return found.map((v) => v.id + ' (' + v.impact + '): ' + v.nodes.map((n) => n.target.join(' ')).join(', '));
    });
    assert.deepStrictEqual(violations, [], where + ': axe');
  }

  async function accessibleText(page) {
    return page.page.locator('body').ariaSnapshot();
  }

  async function says(page, where, ...words) {
    const text = await accessibleText(page);
    for (const word of words) assert.ok(text.includes(word), where + ': the accessible text lacks "' + word + '":\n' + text);
  }

  async function atScreen(page, screen) {
    await page.page.waitForFunction((s) => wyrmbit.state().screen === s &&
      document.getElementById('screen-name').textContent !== 'loading', screen, { timeout: 20000 })
      .catch(async () => {
        const now = await page.page.evaluate(() => wyrmbit.state().screen);
        throw new Error('the page never came to the screen ' + screen + ' (it is at ' + now + ')');
      });
    // The words follow the game within a fifth of a second.
    await page.wait(300);
  }

  test('every screen is in the document and said; axe finds nothing', async (browser) => {
    const page = await support.open(browser, SEED);
    await page.untilWaitingForKey();
    await atScreen(page, 'speed');
    await says(page, 'speed question', 'PROSESSORI?', '1) 33 mhz.', 'Keys: 1 for 33 MHz: fast, 2 for 66 MHz');
    assert.ok(await page.page.evaluate(() => document.querySelector('#screen-words pre').lang === 'fi'), 'marked Finnish');
    await axeFindsNothing(page, 'speed question');
    await page.keyAtWait('2');
    await atScreen(page, 'title');
    await page.keyAtWait(' ');
    await atScreen(page, 'menu');
    await says(page, 'main menu', 'The main menu', '1 for Play, 2 for Scene, 3 for Hall of fame, 4 for Quit');
    await axeFindsNothing(page, 'main menu');
    await page.keyAtWait('2');
    await atScreen(page, 'scenes');
    await says(page, 'scene menu', 'The scene menu', 'CITY', 'Up, Down, Enter for Pick');
    await axeFindsNothing(page, 'scene menu');
    await page.keyAtWait('Enter');
    await page.keyAtWait('3');
    await atScreen(page, 'halloffame');
    await says(page, 'hall of fame', '1. ', '18. ');
    await axeFindsNothing(page, 'hall of fame');
    await page.keyAtWait(' ');
    await page.key('1');
    await atScreen(page, 'play');
    await axeFindsNothing(page, 'play');
    await page.steerToFood(213);
    await page.untilWaitingForKey(60000);
    await atScreen(page, 'gameover');
    const final = (await page.snapshot()).state.play.totalScore;
    await says(page, 'game over', 'Score ' + final, 'q for Go on (q)');
    await axeFindsNothing(page, 'game over');
    await page.keyAtWait('q');
    await atScreen(page, 'name');
    await says(page, 'name entry', 'ENTER YOUR NAME:', 'Type your name, Backspace, Esc for Clear, Enter');
    await axeFindsNothing(page, 'name entry');
    await page.typeText('Tester');
    await page.keyAtWait('Enter');
    await atScreen(page, 'menu');
    await page.keyAtWait('3');
    await atScreen(page, 'halloffame');
    await says(page, 'the new entry', 'Tester, ' + final);
    await page.wait(1200);

    const said = await page.page.evaluate(() => wyrmbit.announced);
    const texts = said.map((s) => s.text);
    const order = ['A game starts on CITY', 'A meal: score', 'Final score ' + final, 'hall of fame! Type your name',
                   'Your name is in the hall of fame, in place'];
    let from = 0;
    for (const words of order) {
      const at = texts.findIndex((text, i) => i >= from && text.includes(words));
      assert.ok(at >= 0, 'announced "' + words + '" after the ones before it: ' + JSON.stringify(texts));
      from = at;
    }
    const meals = texts.join(' ').match(/A meal: score \d+/g).map((m) => Number(m.split(' ').pop()));
    assert.deepStrictEqual(meals, [...meals].sort((a, b) => a - b), 'the meals in order');
    assert.strictEqual(meals[meals.length - 1], final, 'the last meal is the final score');
    for (let i = 1; i < said.length; ++i) {
      assert.ok(said[i].at - said[i - 1].at >= 990, 'one announcement a second at most: ' + JSON.stringify(said));
    }
    await page.close();
  });

  test('keys typed while the page loads reach the game, in order', async (browser) => {
    const context = await browser.newContext();
    const tab = await context.newPage();
    const cdp = await context.newCDPSession(tab);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 6 });
    await tab.goto(support.base() + '?test&seed=' + SEED, { waitUntil: 'domcontentloaded' });
    const loading = await tab.evaluate(() => {
      const line = document.getElementById('loading');
      return !line.hidden && line.textContent;
    });
    assert.match(String(loading), /Loading wyrmbit/, 'the page says it is loading');
    assert.ok(await tab.evaluate(() => !window.wyrmbit.firstFrameMs), 'the keys come before the first picture');
    await tab.keyboard.press('2');
    await tab.keyboard.press('Space');
    const page = new support.Page(tab, context);
    await page.ready();
    await page.page.waitForFunction(() => wyrmbit.state().screen === 'menu', null, { timeout: 30000 });
    assert.strictEqual((await page.snapshot()).state.play.frameDelay, 50, 'the speed question was answered with 2');
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
    await page.close();
  });

  // With the site's service worker and with it bypassed (a browser that runs none, or the
  // first visit before it is in charge), a second visit asks again and moves only what changed.
  for (const serviceWorkers of ['allow', 'block']) {
    test('no request fails, and a second visit moves only what changed (service worker: ' + serviceWorkers + ')',
         async (browser) => {
      const context = await browser.newContext({ serviceWorkers });
      const tab = await context.newPage();
      const failed = [];
      tab.on('response', (response) => { if (response.status() >= 400) failed.push(response.url() + ' ' + response.status()); });
      tab.on('requestfailed', (request) => failed.push(request.url() + ' failed'));
      await tab.goto(support.base() + '?test&seed=' + SEED);
      const page = new support.Page(tab, context);
      await page.ready();
      await page.untilWaitingForKey();
      assert.deepStrictEqual(failed, [], 'requests that failed');

      const cdp = await context.newCDPSession(tab);
      await cdp.send('Network.enable');
      let moved = 0;
      cdp.on('Network.loadingFinished', (event) => { moved += event.encodedDataLength; });
      await page.reload();
      await page.untilWaitingForKey();
      assert.deepStrictEqual(failed, [], 'requests that failed on the second visit');
      assert.ok(moved < 8 * 1024, 'a second visit moved ' + moved + ' bytes');
      await page.close();
    });
  }

  test('during play the keyboard alone reaches every control and back, and the game gets none of their keys', async (browser) => {
    const page = await support.open(browser, SEED);
    for (const key of ['2', ' ']) await page.keyAtWait(key);
    await page.key('1');
    await atScreen(page, 'play');
    const focused = () => page.page.evaluate(() => document.activeElement && (document.activeElement.id || document.activeElement.tagName));
    await page.key('F6');
    const reached = new Set([await focused()]);
    for (let i = 0; i < 8; ++i) {
      await page.key('Tab');
      reached.add(await focused());
    }
    await page.key('Shift+Tab');
    for (const control of ['fullscreen', 'break', 'download', 'show-words']) {
      assert.ok(reached.has(control), 'Tab reached #' + control + ': ' + [...reached].join(', '));
    }
    const visible = await page.page.evaluate(() => getComputedStyle(document.activeElement, ':focus-visible').outlineStyle);
    assert.notStrictEqual(visible, 'none', 'the focus is seen');
    await page.key('F6');
    assert.strictEqual(await focused(), 'shown', 'F6 gives the keys back to the game');
    await page.key('ArrowDown');
    await page.page.waitForFunction(() => wyrmbit.state().play.headDirection === 3 || wyrmbit.state().play.dead === 1);
    const recording = await page.recording();
    const keys = recording.split('\n').filter((line) => !line.startsWith('#')).join(' ');
    assert.ok(!/<tab>|<f6>|<ext:15>|<ext:64>/.test(keys), 'the game got no key of the controls: ' + keys);
    assert.ok(keys.includes('<down>'), 'the game got the arrow after F6: ' + keys);
    await page.close();
  });

  // A browser's zoom is a smaller view in CSS pixels at a larger device pixel ratio: at 200 %
  // a 1280 x 800 window is a 640 x 400 view at ratio 2. The picture is the largest 4:3 that fits
  // the canvas.
  test('zoomed to 150 % and 200 % the picture keeps its size, the text grows and nothing scrolls sideways', async (browser) => {
    const looks = [];
    for (const zoom of [1, 1.5, 2]) {
      const viewport = { width: Math.round(1280 / zoom), height: Math.round(800 / zoom) };
      const context = await browser.newContext({ viewport, deviceScaleFactor: zoom });
      const tab = await context.newPage();
      await tab.goto(support.base() + '?test&seed=' + SEED);
      const page = new support.Page(tab, context);
      await page.ready();
      await page.untilWaitingForKey();
      const picture = await tab.evaluate(() => {
        const box = document.getElementById('shown').getBoundingClientRect();
        return Math.min(box.height, box.width * 3 / 4) * window.devicePixelRatio;
      });
      await tab.click('#show-words');
      const look = await tab.evaluate(() => {
        const ratio = window.devicePixelRatio;
        const root = document.documentElement;
        const outside = [...document.querySelectorAll('#bar button, #words')].filter((element) => {
          element.scrollIntoView({ block: 'nearest' });
          const at = element.getBoundingClientRect();
          return at.left < 0 || at.right > root.clientWidth || at.top < 0 || at.bottom > root.clientHeight;
        }).map((element) => element.id);
        return {
          ratio, sideways: root.scrollWidth - root.clientWidth, downwards: root.scrollHeight - root.clientHeight,
          text: parseFloat(getComputedStyle(document.getElementById('fullscreen')).fontSize) * ratio,
          outside,
        };
      });
      assert.ok(look.sideways <= 0, zoom * 100 + ' %: the page scrolls sideways by ' + look.sideways);
      assert.ok(look.downwards <= 0, zoom * 100 + ' %: the page scrolls down by ' + look.downwards);
      assert.deepStrictEqual(look.outside, [], zoom * 100 + ' %: controls that cannot be brought into view');
      if (zoom === 2) await axeFindsNothing(page, 'at 200 %');
      looks.push({ ...look, picture });
      await page.close();
    }
    for (let i = 1; i < looks.length; i++) {
      assert.ok(looks[i].picture >= looks[0].picture, 'at ' + looks[i].ratio * 100 + ' % the picture is ' +
        looks[i].picture.toFixed(0) + ' device pixels high, at 100 % ' + looks[0].picture.toFixed(0));
      assert.ok(looks[i].text > looks[i - 1].text, 'the controls\' text grows with the zoom');
    }
  });

  test('at 320 pixels wide nothing scrolls sideways', async (browser) => {
    const context = await browser.newContext({ viewport: { width: 320, height: 568 } });
    const tab = await context.newPage();
    await tab.goto(support.base() + '?test&seed=' + SEED);
    const page = new support.Page(tab, context);
    await page.ready();
    await page.untilWaitingForKey();
    const sizes = await tab.evaluate(() => ({
      scroll: document.documentElement.scrollWidth, width: document.documentElement.clientWidth,
      picture: document.getElementById('shown').getBoundingClientRect().height,
    }));
    assert.ok(sizes.scroll <= sizes.width, '320 wide: scrolls sideways (' + sizes.scroll + ')');
    assert.ok(sizes.picture >= 100, '320 wide: the picture is ' + sizes.picture + ' high');
    await page.close();
  });
};
