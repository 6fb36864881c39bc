// The page's pictures for the README (scripts/page-screenshots.sh): for each window, the
// page with one run of 300 MCS finished (its record and results beside trace.out) and
// a second under way, the key pad showing the run's keys; with --scan instead, the
// default temperature scan (seed 1) under way on 8 workers, its form and progress bar in
// view once the time left is known.
//   node web/page-screenshots.js [--scan] PAGE-ADDRESS OUTPUT-DIRECTORY [CHROMIUM]
'use strict';
const path = require('path');
const puppeteer = require('puppeteer-core');

const scanPictures = process.argv[2] === '--scan';
const [address, out, chromium = '/usr/bin/chromium'] = process.argv.slice(scanPictures ? 3 : 2);
const phoneAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36';
const windows = [
  { file: 'browser.png', viewport: { width: 1280, height: 800, deviceScaleFactor: 1 } },
  { file: 'browser-phone.png', viewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true } },
  { file: 'browser-phone-landscape.png', viewport: { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true } },
];

const state = (page, s) => page.waitForFunction((v) => document.body.dataset.state === v, { timeout: 60000 }, s);

async function picture(browser, { file, viewport }) {
  const page = await browser.newPage();
  if (viewport.isMobile) await page.emulate({ viewport, userAgent: phoneAgent });
  else await page.setViewport(viewport);
  await page.goto(address);
  await state(page, 'menu');
  const press = (key) => (viewport.hasTouch ? page.tap(`#keypad [data-key="${key}"]`) : page.click(`#keypad [data-key="${key}"]`));
  // A short run to its end, then the demo's length again and a run under way.
  await page.$eval('#run-length', (e) => {
    e.value = '300';
    e.dispatchEvent(new Event('change', { bubbles: true }));
  });
  await page.waitForFunction(() => document.getElementById('run-length').value === '300');
  await press('r');
  await state(page, 'run');
  await state(page, 'menu');
  await page.$eval('#run-length', (e) => {
    e.value = '2000';
    e.dispatchEvent(new Event('change', { bubbles: true }));
  });
  await page.waitForFunction(() => document.getElementById('run-length').value === '2000');
  await press('r');
  await state(page, 'run');
  await page.waitForFunction(() => Number(document.getElementById('row-mcs').textContent) >= 150, { timeout: 60000 });
  await page.screenshot({ path: path.join(out, file) });
  console.log(`page-screenshots: ${path.join(out, file)}`);
  await page.close();
}

async function scanPicture(browser, { file, viewport }) {
  const page = await browser.newPage();
  if (viewport.isMobile) await page.emulate({ viewport, userAgent: phoneAgent });
  else await page.setViewport(viewport);
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => 8 });
  });
  await page.goto(address);
  await state(page, 'menu');
  await page.$eval('#scan-seed', (e) => { e.value = '1'; });
  if (viewport.hasTouch) await page.tap('#scan-run');
  else await page.click('#scan-run');
  await page.waitForFunction(() => {
    const scan = window.ferokinPage.scan;
    return scan.state === 'running' && scan.secondsLeft !== null && scan.records >= scan.totalRecords / 3;
  }, { timeout: 60000, polling: 10 });
  await page.$eval('#scan', (e) => e.scrollIntoView({ block: 'center' }));
  await page.screenshot({ path: path.join(out, file) });
  console.log(`page-screenshots: ${path.join(out, file)}`);
  await page.close();
}

(async () => {
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--no-sandbox', '--disable-dev-shm-usage'],
  });
  try {
    for (const w of windows) {
      if (scanPictures) await scanPicture(browser, { ...w, file: w.file.replace(/^browser/, 'browser-scan') });
      else await picture(browser, w);
    }
  } finally {
    await browser.close();
  }
})().catch((e) => {
  console.error(`page-screenshots: ${e.message}`);
  process.exit(1);
});
