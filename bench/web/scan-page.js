// The page's scan timed, for bench/web/scan_page.sh: the default scan (32 x 32, 32
// temperatures from 1.5 to 3.5) with `workers` workers (the browser told it has as many
// cores), from the press of "Run the scan" to its report shown, each repetition in a
// page of its own (so that each compiles the program, as a user's first scan does);
// and whether its merged trace.out is the one in `native` (ferokin-scan's, same seed).
//   node bench/web/scan-page.js ADDRESS CHROMIUM WORKERS SEED REPETITIONS [NATIVE-TRACE]
'use strict';
const fs = require('fs');
const puppeteer = require('puppeteer-core');

const [address, chromium, workersText, seed, repetitionsText, nativeTrace] = process.argv.slice(2);
const workers = Number(workersText);
const repetitions = Number(repetitionsText);
const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

(async () => {
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: ['--no-sandbox', '--disable-dev-shm-usage'] });
  const whole = [];
  const chains = [];
  let same = null;
  for (let k = 0; k < repetitions; ++k) {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument((n) => {
      Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => n });
    }, workers);
    await page.goto(address);
    await page.waitForFunction(() => window.ferokinPage && window.ferokinPage.firstFrameMs !== null);
    // The demo the page starts waits in its menu; the scan has the cores to itself.
    await page.$eval('#scan-seed', (e, s) => { e.value = s; }, seed);
    const start = await page.evaluate(() => performance.now());
    await page.click('#scan-run');
    await page.waitForFunction(() => ['done', 'failed', 'stopped'].includes(window.ferokinPage.scan.state) &&
      (window.ferokinPage.scan.state !== 'done' || document.querySelector('#report-svg svg') !== null), { timeout: 600000, polling: 20 });
    const end = await page.evaluate(() => performance.now());
    const scan = await page.evaluate(() => window.ferokinPage.scan);
    if (scan.state !== 'done') throw new Error(`the scan ended ${scan.state}: ${await page.$eval('#scan-messages', (e) => e.textContent)}`);
    whole.push((end - start) / 1000);
    chains.push((scan.endedMs - scan.startedMs) / 1000);
    if (nativeTrace) same = (same ?? true) && scan.trace === fs.readFileSync(nativeTrace, 'latin1');
    console.log(`run ${k + 1}: ${scan.plan.chains.length} chains, ${scan.totalRecords} records on ${scan.workers} workers; ` +
      `chains and merge ${chains[k].toFixed(2)} s, press to report ${whole[k].toFixed(2)} s`);
    await page.close();
  }
  await browser.close();
  console.log(`page, default scan on ${workers} workers, press to report, s   ${median(whole).toFixed(2)}  [${whole.map((t) => t.toFixed(2)).join(' ')}] (target < 30)`);
  console.log(`page, default scan on ${workers} workers, chains and merge, s  ${median(chains).toFixed(2)}  [${chains.map((t) => t.toFixed(2)).join(' ')}]`);
  if (same !== null) console.log(`page's merged trace.out is ferokin-scan's                 ${same ? 'yes' : 'NO'}`);
  if (same === false) process.exit(1);
})().catch((e) => {
  console.error(`scan-page: ${e.message}`);
  process.exit(1);
});
