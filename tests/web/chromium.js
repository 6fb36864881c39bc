// The system's Chromium for the page's tests, headless, driven by puppeteer-core:
// started once for a test file and closed after it; and what the tests read of a page.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const chromium = process.env.CHROMIUM || '/usr/bin/chromium';

// Registers the file's hooks: the environment variables named in `required` must be
// set (scripts/web-test.sh sets them) and the browser started. The newPage it returns
// opens a page, or throws why the browser did not start, so that each test says so.
function useChromium(required) {
  let browser;
  let browserError;
  test.before(async () => {
    for (const name of required)
      assert.ok(process.env[name], `${name} is not set: run the tests through scripts/web-test.sh`);
    try {
      browser = await puppeteer.launch({
        executablePath: chromium,
        headless: true,
        // Root in a container has no user namespaces for Chromium's sandbox.
        args: ['--no-sandbox', '--disable-dev-shm-usage'],
      });
    } catch (e) {
      browserError = new Error(`Chromium (${chromium}) did not start: ${e.message}`);
    }
  });
  test.after(async () => {
    if (browser) await browser.close();
  });
  return {
    newPage: async () => {
      if (!browser) throw browserError;
      return browser.newPage();
    },
  };
}

// The bytes behind a download link of the page, as a click on it downloads them: the
// page's policy lets no script read a blob: address, a test's no more than the page's.
async function downloadOf(page, selector) {
  const href = await page.$eval(selector, (a) => a.href);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'ferokin-download-'));
  const cdp = await page.createCDPSession();
  try {
    await cdp.send('Browser.setDownloadBehavior',
      { behavior: 'allowAndName', downloadPath: folder, eventsEnabled: true });
    const saved = new Promise((resolve, reject) => {
      let guid = null;
      cdp.on('Browser.downloadWillBegin', (e) => { if (e.url === href) guid = e.guid; });
      cdp.on('Browser.downloadProgress', (e) => {
        if (e.guid !== guid) return;
        if (e.state === 'completed') resolve(path.join(folder, guid));
        if (e.state === 'canceled') reject(new Error(`the download of ${selector} was cancelled`));
      });
    });
    await page.$eval(selector, (a) => a.click());
    return fs.readFileSync(await saved);
  } finally {
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'default' }).catch(() => {});
    await cdp.detach().catch(() => {});
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

// A phone's user agent, for the pages that emulate one.
const phoneAgent = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Mobile Safari/537.36';

// A new page of `pages` in `viewport` (a phone's, with its user agent, where it is
// mobile), its uncaught errors kept in page.errors.
async function pageIn(pages, viewport) {
  const page = await pages.newPage();
  if (viewport.isMobile) await page.emulate({ viewport, userAgent: phoneAgent });
  else await page.setViewport(viewport);
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  return page;
}

// The first line where the desktop's file and the page's differ, for a message.
function firstDifference(desktop, page) {
  const a = desktop.toString('latin1').split('\n');
  const b = page.toString('latin1').split('\n');
  const k = a.findIndex((line, i) => line !== b[i]);
  return k < 0 ? `the page's has ${b.length - a.length} more lines`
    : `line ${k + 1}:\n  desktop ${JSON.stringify(a[k])}\n  page    ${JSON.stringify(b[k])}`;
}

module.exports = { useChromium, downloadOf, pageIn, phoneAgent, firstDifference };
