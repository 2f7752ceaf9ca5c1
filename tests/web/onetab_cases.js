// Two tabs of one browser: the game plays in one of them at a time, the second says so and
// can take it over, and the score the first saved is the second's.
'use strict';

const assert = require('assert');

module.exports = function (test, support) {
  const SEED = 43200000;

  const noticeText = (page) => page.evaluate(() => document.getElementById('notice').textContent);

  test('two tabs: one game at a time, and the second takes it over with every score', async (browser) => {
    const context = await browser.newContext();
    const first = await support.open(context, SEED);
    const raw = await context.newPage();
    await raw.goto(support.base() + '?test&seed=' + SEED);
    const takeOver = raw.getByRole('button', { name: 'Play here instead' });
    await takeOver.waitFor({ timeout: 20000 });
    assert.match(await noticeText(raw), /plays in another tab of this browser/);
    assert.strictEqual(await raw.evaluate(() => wyrmbit.state()), null, 'no second game runs');

    // The first tab plays on and saves a name in the hall of fame.
    for (const key of ['2', ' ']) await first.keyAtWait(key);
    await first.key('1');
    await first.steerToFood(213);
    await first.untilWaitingForKey(60000);
    await first.keyAtWait('q');
    await first.typeText('Tester');
    await first.keyAtWait('Enter');
    const scores = await first.readFile('SCORES.DAT');
    assert.ok(scores.includes('Tester'), 'the first tab saved the name');

    await takeOver.click();
    const second = new support.Page(raw, context);
    await second.ready();
    await first.page.waitForFunction(() => /now plays in another tab/.test(document.getElementById('notice').textContent));
    const before = (await first.snapshot()).state;
    await first.key('1');
    await first.wait(300);
    assert.deepStrictEqual((await first.snapshot()).state, before, 'the first tab takes no more keys');
    await first.click('#settings');
    await first.click('input[name="status-line"]');
    assert.match(await first.page.evaluate(() => document.getElementById('status').textContent),
                 /^Your settings could not be kept: wyrmbit now plays in another tab\.$/, 'said, not lost unsaid');

    for (const key of ['1', ' ', '3']) await second.keyAtWait(key);
    assert.deepStrictEqual(await second.readFile('SCORES.DAT'), scores, 'the second tab has the first one\'s table');
    assert.strictEqual((await second.snapshot()).state.screen, 'halloffame');
    await context.close();
  });
};
