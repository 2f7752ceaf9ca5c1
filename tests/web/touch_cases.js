// The page played without a keyboard: on a phone by touch alone (real touch events, in
// Chromium's device emulation), and with a stand-in gamepad offered to the Gamepad API. Each
// session ends with the player's files as a native replay of the page's own recording left them.
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');

const SEED = 43200000;
const DATA_FILES = ['WYRMBIT.DAT', 'MMENU.DAT', 'QT.DAT', 'SCORES.DAT'];

module.exports = function (test, support, options) {
  function phone(browser, width, height) {
    return browser.newContext({ viewport: { width, height }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                                acceptDownloads: true });
  }

  // Where the picture and the buttons are, and whether anything scrolls.
  function layoutOf(page) {
    return page.page.evaluate(() => {
      const box = (element) => {
        const r = element.getBoundingClientRect();
        return { x: r.x, y: r.y, w: r.width, h: r.height };
      };
      return {
        screen: box(document.getElementById('screen')),
        buttons: [...document.querySelectorAll('#hints button')].map(box),
        overflow: Math.max(document.scrollingElement.scrollHeight - innerHeight,
                           document.scrollingElement.scrollWidth - innerWidth),
        viewport: { w: innerWidth, h: innerHeight },
      };
    });
  }

  function assertLayout(layout, picture, what) {
    assert.deepStrictEqual({ w: Math.round(layout.screen.w), h: Math.round(layout.screen.h) }, picture,
                           what + ': the picture at 4:3, as large as fits');
    assert.ok(layout.buttons.length > 0, what + ': the screen\'s keys are shown');
    for (const b of layout.buttons) {
      assert.ok(b.w >= 44 && b.h >= 44, what + ': a button of ' + b.w + ' x ' + b.h);
      const s = layout.screen;
      const apart = b.x >= s.x + s.w || b.x + b.w <= s.x || b.y >= s.y + s.h || b.y + b.h <= s.y;
      assert.ok(apart, what + ': a button covers the picture');
      assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.w <= layout.viewport.w && b.y + b.h <= layout.viewport.h,
                what + ': a button outside the page');
    }
    assert.ok(layout.overflow <= 0, what + ': the page scrolls by ' + layout.overflow);
  }

  // The hint of the screen at hand that types key, once the page shows that screen's keys;
  // then until the game waits for the next key, unless it goes on to play.
  async function tapHint(page, screen, key, untilWaiting = true) {
    const selector = 'body[data-screen="' + screen + '"] #hints button[data-key="' + key + '"]';
    await page.untilWaitingForKey();
    await page.page.tap(selector);
    if (untilWaiting) await page.untilWaitingForKey();
  }

  async function tapPicture(page) {
    await page.untilWaitingForKey();
    const s = (await layoutOf(page)).screen;
    await page.page.touchscreen.tap(s.x + s.w / 2, s.y + s.h / 2);
    await page.untilWaitingForKey();
  }

  async function untilScreen(page, screen) {
    await page.page.waitForFunction((s) => document.body.dataset.screen === s, screen, { timeout: 20000 });
  }

  // The player's files and the end against a native run of the page's recording as a key
  // script (a --replay would play in a scratch copy and leave no files to compare).
  async function assertReplaysNatively(page, name) {
    const end = await page.untilEnded();
    assert.strictEqual(end.code, 0, name + ': the quit');
    const file = path.join(options.work, name + '.txt');
    fs.writeFileSync(file, await page.recording());
    const native = support.nativeRun(options, ['--keys-file', file, '--seed', String(SEED)], name);
    assert.strictEqual(native.exit, 0, name + ': the native replay: ' + native.stderr);
    for (const file of DATA_FILES) {
      assert.deepStrictEqual(await page.readFile(file), fs.readFileSync(path.join(native.data, file)),
                             name + ': ' + file + ' as the native replay left it');
    }
  }

  // Real touch events through the DevTools protocol: a finger put on the picture's middle
  // and moved 40 CSS pixels the arrow's way.
  async function swipes(page) {
    const cdp = await page.page.context().newCDPSession(page.page);
    const s = (await layoutOf(page)).screen;
    const x = s.x + s.w / 2;
    const y = s.y + s.h / 2;
    const way = { ArrowUp: [0, -40], ArrowDown: [0, 40], ArrowLeft: [-40, 0], ArrowRight: [40, 0] };
    await page.page.exposeFunction('swipeTheWorm', async (key) => {
      const [dx, dy] = way[key];
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: x + dx, y: y + dy }] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    });
  }

  test('a phone in portrait plays a whole session by touch alone', async (browser) => {
    const context = await phone(browser, 390, 844);
    const page = await support.open(context, SEED);
    await untilScreen(page, 'speed');
    assertLayout(await layoutOf(page), { w: 390, h: 293 }, 'portrait');
    await swipes(page);
    await tapHint(page, 'speed', '3');  // the slowest worm leaves time for each swipe
    await untilScreen(page, 'title');
    await tapPicture(page);
    // A tap right after a swipe: the browser takes it for stopping the swipe's fling and sends
    // no click for it, yet the button must press. (A swipe on the menu types nothing.)
    await page.page.evaluate(() => window.swipeTheWorm('ArrowLeft'));
    await tapHint(page, 'menu', '1', false);
    await untilScreen(page, 'play');
    // Eat until the score beats the hall of fame's last entry (212), then run into a wall.
    await page.steerToFood(213, 'swipeTheWorm');
    await page.untilWaitingForKey(60000);
    assert.strictEqual((await page.snapshot()).state.screen, 'gameover');
    await tapHint(page, 'gameover', 'q');
    await untilScreen(page, 'name');
    assert.strictEqual(await page.page.evaluate(() => document.activeElement.id), 'typing',
                       'the name field has the focus, for the phone\'s keyboard');
    // A phone's keyboard sends its text as input events alone, with no key events.
    await page.page.keyboard.insertText('Tester');
    await page.untilWaitingForKey();
    await tapHint(page, 'name', '<enter>');
    assert.match((await page.readFile('SCORES.DAT')).toString('latin1'), /Tester\r\n/);
    await tapHint(page, 'menu', '3');
    await untilScreen(page, 'halloffame');
    await tapPicture(page);
    await untilScreen(page, 'menu');
    await page.page.tap('#hints button[data-key="4"]');
    await assertReplaysNatively(page, 'touch');
    await context.close();
  });

  test('a phone in landscape: the picture and the keys side by side', async (browser) => {
    const context = await phone(browser, 844, 390);
    const page = await support.open(context, SEED);
    await untilScreen(page, 'speed');
    assertLayout(await layoutOf(page), { w: 520, h: 390 }, 'landscape');
    await tapHint(page, 'speed', '1');
    // A box ticked in the settings panel over the title is the panel's, not a tap for the game.
    await untilScreen(page, 'title');
    await page.page.tap('#settings');
    for (let i = 0; i < 2; ++i) await page.page.tap('#settings-panel input[name="english"]');
    await page.page.tap('#settings');
    await page.wait(100);
    assert.strictEqual(await page.page.evaluate(() => document.body.dataset.screen), 'title');
    await tapPicture(page);
    await untilScreen(page, 'menu');
    assertLayout(await layoutOf(page), { w: 520, h: 390 }, 'landscape, the menu');
    await page.page.tap('#hints button[data-key="4"]');
    await assertReplaysNatively(page, 'landscape');
    await context.close();
  });

  test('a keyboard player sees no buttons', async (browser) => {
    const page = await support.open(browser, SEED);
    await page.untilWaitingForKey();
    await page.wait(100);
    assert.strictEqual(await page.page.evaluate(() => document.body.classList.contains('touch')), false);
    assert.strictEqual(await page.page.isVisible('#hints'), false);
    await page.close();
  });

  // A pad offered to the Gamepad API as a test can: navigator.getGamepads answers with it.
  // Its standard mapping: 0 A, 1 B, 9 Start, 12-15 the D-pad; axes 0 and 1 the left stick.
  function standInPad() {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    const pad = { id: 'stand-in', index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0], buttons,
                  timestamp: 0 };
    let polls = 0;
    navigator.getGamepads = () => {
      polls += 1;
      return [pad, null, null, null];
    };
    // Each change is held for two of the page's polls, so that it sees it.
    const polled = (count) => new Promise((resolve, reject) => {
      const from = polls;
      const giveUp = performance.now() + 5000;
      const look = () => {
        if (polls >= from + count) resolve();
        else if (performance.now() > giveUp) reject(new Error('the page stopped polling the pad'));
        else setTimeout(look, 2);
      };
      look();
    });
    const arrows = { ArrowUp: 12, ArrowDown: 13, ArrowLeft: 14, ArrowRight: 15 };
    window.standInPad = {
      async press(index) {
        buttons[index].pressed = true;
        await polled(2);
        buttons[index].pressed = false;
        await polled(2);
      },
      async stick(x, y) {
        pad.axes[0] = x;
        pad.axes[1] = y;
        await polled(2);
        pad.axes[0] = 0;
        pad.axes[1] = 0;
        await polled(2);
      },
    };
    window.steerByPad = (key) => window.standInPad.press(arrows[key]);
  }

  test('a gamepad plays a whole session in the page', async (browser) => {
    const A = 0, START = 9, UP = 12, DOWN = 13;
    const context = await browser.newContext({ acceptDownloads: true });
    await context.addInitScript(standInPad);
    const page = await support.open(context, SEED);
    const press = async (button) => {
      await page.untilWaitingForKey();
      await page.page.evaluate((b) => window.standInPad.press(b), button);
    };
    const lit = () => page.page.evaluate(() => {
      const button = document.querySelector('#hints button.lit');
      return button ? button.textContent : null;
    });
    await untilScreen(page, 'speed');
    await press(DOWN);
    assert.strictEqual(await lit(), '66 MHz: slower', 'the highlight, shown once the pad is used');
    await press(DOWN);
    await press(A);
    await untilScreen(page, 'title');
    await press(A);
    await untilScreen(page, 'menu');
    await press(A);
    await untilScreen(page, 'play');
    // Start pauses; the next press plays on and is not the game's.
    await page.page.evaluate((b) => window.standInPad.press(b), START);
    const paused = (await page.snapshot()).state.play.frameCount;
    await page.wait(400);
    assert.strictEqual((await page.snapshot()).state.play.frameCount, paused, 'no frame while paused');
    assert.ok(await page.noticeSays(/Paused/));
    await page.page.evaluate((b) => window.standInPad.press(b), A);
    await page.steerToFood(213, 'steerByPad');
    await page.untilWaitingForKey(60000);
    await press(A);  // the game-over screen's only key, q
    await untilScreen(page, 'name');
    // The letter picker: A takes the letter lit, up the next one, Start ends the name.
    await press(A);
    await press(UP);
    assert.strictEqual(await page.page.textContent('#picker'), 'B');
    await press(A);
    await press(START);
    await untilScreen(page, 'menu');
    assert.match((await page.readFile('SCORES.DAT')).toString('latin1'), /\r\nAB\r\n/);
    await page.page.evaluate(() => window.standInPad.stick(0, 1));
    await page.page.evaluate(() => window.standInPad.stick(0.2, 0.9));
    assert.strictEqual(await lit(), 'Hall of fame', 'the stick moves the highlight');
    await press(A);
    await untilScreen(page, 'halloffame');
    await press(A);
    await untilScreen(page, 'menu');
    await press(UP);
    assert.strictEqual(await lit(), 'Quit');
    // The quit ends the program, and with it the page's polling: the release goes unseen.
    await page.page.evaluate((b) => {
      window.standInPad.press(b).catch(() => {});
    }, A);
    await assertReplaysNatively(page, 'pad');
    await context.close();
  });
};
