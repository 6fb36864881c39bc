// The system's Chromium for the page's tests, headless, driven by puppeteer-core:
// started once for a test file and closed after it; and what the tests read of a page.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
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

// The bytes behind a download link of the page.
async function downloadOf(page, selector) {
  const data = await page.$eval(selector, async (a) => {
    const bytes = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return Buffer.from(data, 'base64');
}

module.exports = { useChromium, downloadOf };
