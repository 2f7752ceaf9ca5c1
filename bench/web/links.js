// The page's verdict on a 30-minute game: navigation to the verdict drawn over the replay's
// last picture, beside navigation to the first picture of a page without a link, in the
// same run (their difference is the replay's). The link comes from the native links_bench
// of the same build, which prints its own figures first. It checks nothing.
//
//   node links.js --site DIR --native WYRMBIT --data DIR [--loads N]
//
// scripts/web bench links runs it.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');
const support = require('../../tests/web/support');

const args = process.argv.slice(2);
const loadsAt = args.indexOf('--loads');
const loads = loadsAt >= 0 ? Number(args.splice(loadsAt, 2)[1]) : 5;
const options = support.parseOptions(args);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

(async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'wyrmbit-links-bench-'));
  const file = path.join(work, 'link.txt');
  const bench = path.join(path.dirname(options.native), 'bench', 'links', 'links_bench');
  process.stdout.write(childProcess.execFileSync(bench, [options.data, file], { encoding: 'utf8' }));
  const link = fs.readFileSync(file, 'utf8').trim();

  const server = await support.serve(options.site);
  support.setBase(server.address);
  const browser = await chromium.launch(support.launchOptions());
  const judged = [];
  const plain = [];
  let line = '';
  for (let i = 0; i < loads; ++i) {
    for (const [fragment, into] of [[link, judged], ['', plain]]) {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(support.base() + '?test' + fragment);
      await page.waitForFunction(() => window.wyrmbit && wyrmbit.firstFrameMs !== null &&
                                 (location.hash === '' || wyrmbit.verdict() !== null), null, { timeout: 60000 });
      into.push(await page.evaluate(() => wyrmbit.firstFrameMs));
      if (fragment) line = (await page.evaluate(() => wyrmbit.verdict())).line;
      await context.close();
    }
  }
  await browser.close();
  server.stop();
  fs.rmSync(work, { recursive: true, force: true });
  const [j, p] = [median(judged), median(plain)];
  console.log('browser: navigation to the verdict of the 30-minute game, median of ' + loads + ': ' + j.toFixed(1) +
              ' ms; anchor, navigation to the first picture without a link: ' + p.toFixed(1) + ' ms; the replay: ' +
              (j - p).toFixed(1) + ' ms');
  console.log('  (' + line + ')');
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
