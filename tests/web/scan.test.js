// The page's temperature scan: planned by ferokin-scan's planner from the form, its
// chains run in workers, at most one a core, the longest first, merged in chain order
// by ferokin-scan's merge and reported, beside the desktop's ferokin-scan on the same
// options, in the system's Chromium, headless, on a desktop and on phones.
// scripts/web-test.sh serves the build and sets:
//   FEROKIN_WEB_URL        the served page
//   FEROKIN_WEB_REFERENCE  a directory for the desktop's scans
//   FEROKIN_NATIVE_SCAN    the desktop's ferokin-scan of the native build
//   CHROMIUM               the browser (default /usr/bin/chromium)
// The scans are small (8 x 8, a few temperatures): a test of what the page does, not
// of how fast (bench/web/scan_page.sh times the default scan).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const http = require('http');
const path = require('path');
const { promisify } = require('util');
const execFile = promisify(require('child_process').execFile);
const { useChromium, downloadOf, firstDifference, pageIn } = require('./chromium');

const url = process.env.FEROKIN_WEB_URL;
const reference = process.env.FEROKIN_WEB_REFERENCE;
const nativeScan = process.env.FEROKIN_NATIVE_SCAN;

const chromiumPages = useChromium(['FEROKIN_WEB_URL', 'FEROKIN_WEB_REFERENCE', 'FEROKIN_NATIVE_SCAN']);

const desktop = { width: 1280, height: 800, deviceScaleFactor: 1 };
const phonePortrait = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false };
const phoneLandscape = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };

// The policy the site is served with: scripts and workers from its own files only,
// WebAssembly compiled, nothing evaluated.
const policy = "script-src 'self' 'wasm-unsafe-eval'; worker-src 'self'";

// The page in `viewport` under the site's policy (or the one `served`), with `cores` as
// the browser's processors; it records the workers it starts and every breach of the
// policy.
async function openPage(viewport, cores, served = policy) {
  const page = await pageIn(chromiumPages, viewport);
  const errors = page.errors;
  await page.evaluateOnNewDocument((n) => {
    Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => n });
    window.violations = [];
    document.addEventListener('securitypolicyviolation', (e) => window.violations.push(`${e.violatedDirective} ${e.blockedURI}`));
    window.workerScripts = [];
    const Original = window.Worker;
    window.Worker = class extends Original {
      constructor(script, options) {
        super(script, options);
        window.workerScripts.push(new URL(script, document.baseURI).href);
      }
    };
  }, cores);
  // The document with the policy in its headers, as the site serves it.
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (request.resourceType() !== 'document') {
      request.continue();
      return;
    }
    http.get(request.url(), (response) => {
      const body = [];
      response.on('data', (part) => body.push(part));
      response.on('end', () => request.respond({
        status: response.statusCode,
        headers: { 'Content-Type': response.headers['content-type'], 'Content-Security-Policy': served },
        body: Buffer.concat(body),
      }));
    }).on('error', (e) => request.abort().catch(() => errors.push(e.message)));
  });
  await page.goto(url);
  await page.waitForFunction(() => window.ferokinPage && window.ferokinPage.firstFrameMs !== null, { timeout: 15000 });
  return page;
}

const fieldIds = { size: 'scan-size', from: 'scan-from', to: 'scan-to', points: 'scan-points', field: 'scan-field', seed: 'scan-seed' };

// Fills the form (the fields not given keep the page's defaults) and runs the scan, by
// a tap on a touch screen; resolves once it has ended one way or another.
async function runScan(page, options, touch = false) {
  for (const [name, value] of Object.entries(options)) await page.$eval(`#${fieldIds[name]}`, (e, v) => { e.value = v; }, value);
  if (touch) await page.tap('#scan-run');
  else await page.click('#scan-run');
  await page.waitForFunction(() => ['done', 'failed', 'stopped'].includes(window.ferokinPage.scan.state), { timeout: 120000 });
  return page.evaluate(() => window.ferokinPage.scan);
}

// ferokin-scan's merged trace.out and moments.csv for the same options, and its plan's
// chains.
async function desktopScan(options) {
  const directory = path.join(fs.mkdtempSync(path.join(reference, 'scan-')), 'scan');
  const given = Object.entries(options).map(([name, value]) => `--${name}=${value}`);
  await execFile(nativeScan, [...given, '--jobs=4', directory], { timeout: 120000 });
  return {
    trace: fs.readFileSync(path.join(directory, 'trace.out')),
    moments: fs.readFileSync(path.join(directory, 'moments.csv')),
    plan: fs.readFileSync(path.join(directory, 'plan.txt'), 'utf8'),
  };
}

// What ferokin-scan makes of the options, planning only: its first message when it
// refuses them, else its plan.txt.
async function desktopPlan(options) {
  const directory = path.join(fs.mkdtempSync(path.join(reference, 'plan-')), 'scan');
  const given = Object.entries(options).map(([name, value]) => `--${name}=${value}`);
  return execFile(nativeScan, [...given, '--plan-only', directory]).then(
    () => ({ plan: fs.readFileSync(path.join(directory, 'plan.txt'), 'utf8') }),
    (e) => ({ refusal: e.stderr.split('\n')[0] }));
}


// A square and a rectangular lattice, on several cores and on one: the seed alone
// decides the merged files.
const sameCases = [
  { options: { size: '8', points: '4', seed: '7' }, cores: 4 },
  { options: { size: '8x6', from: '2', to: '2.6', points: '3', field: '0.05', seed: '18446744073709551615' }, cores: 1 },
];

for (const c of sameCases) {
  test(`a scan of ${JSON.stringify(c.options)} on ${c.cores} cores gives ferokin-scan's merged trace.out and moments.csv, byte for byte, and its report`, async () => {
    const [native, page] = await Promise.all([desktopScan(c.options), openPage(desktop, c.cores)]);
    const scan = await runScan(page, c.options);
    assert.equal(scan.state, 'done', await page.$eval('#scan-messages', (e) => e.textContent));
    const trace = await downloadOf(page, '#scan-trace');
    const moments = await downloadOf(page, '#scan-moments');
    assert.ok(native.trace.length > 0);
    assert.ok(native.trace.equals(trace), firstDifference(native.trace, trace));
    assert.ok(native.moments.equals(moments), firstDifference(native.moments, moments));
    // The same chains as plan.txt lists, and every block of them merged.
    const planned = native.plan.split('\n').filter((line) => /^\s*[^#\s]\S*\s+\d{3,}-T/.test(line)).length;
    assert.equal(scan.plan.chains.length, planned, native.plan);
    assert.equal(scan.blocks, native.trace.length / 64);
    // The bar full, and ferokin-scan's last progress line.
    assert.deepEqual(await page.$eval('#scan-progress', (e) => [e.value, e.max]), [scan.totalRecords, scan.totalRecords]);
    assert.equal(scan.totalRecords, scan.blocks + scan.plan.chains.length);
    assert.match(scan.progressLine, new RegExp(`^ferokin-scan: ${planned} of ${planned} chains, ${scan.totalRecords} of ${scan.totalRecords} records, in \\d+:\\d\\d$`));
    // The report of the merged files, shown.
    assert.equal(await page.$eval('#report-box', (e) => e.hidden), false);
    assert.equal(await page.$$eval('#report-svg svg', (svgs) => svgs.length), 1);
    assert.match(await page.$eval('#report-messages', (e) => e.textContent), /^ferokin-report: wrote report\.csv/);
    // Under the policy, from the page's own worker script.
    assert.deepEqual(await page.evaluate(() => window.violations), []);
    assert.deepEqual(await page.evaluate(() => window.workerScripts), Array(Math.min(c.cores, planned)).fill(new URL('ferokin-scan-worker.js', url).href));
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test('the chains run at most one a core, the longest first, and the progress tells the records and the time left', async () => {
  const page = await openPage(desktop, 3);
  const scan = await runScan(page, { size: '16', points: '6', seed: '3' });
  assert.equal(scan.state, 'done', await page.$eval('#scan-messages', (e) => e.textContent));
  assert.ok(scan.plan.chains.length > 3, `${scan.plan.chains.length} chains`);
  assert.equal(scan.workers, 3);
  assert.equal(scan.mostAtOnce, 3);
  assert.equal((await page.evaluate(() => window.workerScripts)).length, 3);
  // Longest first; equal lengths in chain order.
  const byLength = scan.plan.chains.slice().sort((a, b) => b.attempts - a.attempts || a.number - b.number);
  assert.deepEqual(scan.started, byLength.map((chain) => chain.number));
  assert.ok(scan.plan.chains.some((chain, k) => k > 0 && chain.attempts > scan.plan.chains[k - 1].attempts), 'chain order is not the longest first');
  // The records of running chains reach the page; the time left is unknown before a
  // chain has ended, then told, and at the end the time taken.
  assert.ok(scan.recordsWhileRunning > 0);
  assert.match(scan.lines[0], /, time left unknown yet$/);
  assert.ok(scan.lines.some((line) => /, about \d+:\d\d left$/.test(line)), scan.lines.join('\n'));
  assert.match(scan.lines[scan.lines.length - 1], /, in \d+:\d\d$/);
  const records = scan.lines.map((line) => Number(line.match(/ (\d+) of \d+ records/)[1]));
  assert.deepEqual(records, records.slice().sort((a, b) => a - b), 'the records never go back');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Values ferokin-scan refuses, each with its own first message (its command line's, its
// parameters', its planner's), and some it takes in forms a reader of numbers might
// not: the page must read each as ferokin-scan does.
const readCases = [
  { size: '101' },
  { size: '8,16' },
  { size: '8x' },
  { from: 'abc' },
  { from: '0x1' },
  { from: ' 2' },
  { to: '+3' },
  { to: '3.5e' },
  { field: '1e999' },
  { field: 'inf' },
  { points: '0' },
  { from: '3.5', to: '1.5' },
  { points: '1' },
  { from: '2.269', to: '2.27', points: '40' },
  { seed: '-1' },
  { seed: '18446744073709551616' },
  { from: '1.', to: '.35e1' },
  { from: '2E0', to: '3', field: '-0.05' },
  { size: '4x3', points: '1', from: '2.5', to: '2.5' },
];

test('the form reads each value as ferokin-scan does: what it refuses, in its words, with nothing run; what it takes, planned alike', async () => {
  const page = await openPage(desktop, 2);
  let refused = 0;
  for (const options of readCases) {
    const fields = { size: '4', from: '1.5', to: '3.5', points: '3', field: '0', seed: '9', ...options };
    const native = await desktopPlan(fields);
    const scan = await runScan(page, fields);
    const said = await page.$eval('#scan-messages', (e) => e.textContent);
    if (native.refusal) {
      refused += 1;
      assert.equal(scan.state, 'failed', JSON.stringify(options));
      assert.equal(said, native.refusal, JSON.stringify(options));
      assert.equal(await page.$eval('#scan-messages', (e) => e.hidden), false);
      assert.equal(scan.started, undefined, 'chains were started');
      continue;
    }
    assert.equal(scan.state, 'done', `${JSON.stringify(options)}: ${said}`);
    const line = (name) => native.plan.match(new RegExp(`^${name} (.*)$`, 'm'))[1];
    assert.deepEqual([scan.plan.size, scan.plan.from, scan.plan.to, String(scan.plan.points), scan.plan.field],
      [line('sizes'), line('from'), line('to'), line('points'), line('field')], JSON.stringify(options));
  }
  assert.equal(refused, readCases.length - 3);
  // An empty seed is drawn, and shown for the next scan.
  const scan = await runScan(page, { size: '4', from: '1.5', to: '3.5', points: '3', field: '0', seed: '' });
  assert.equal(scan.state, 'done');
  assert.equal(await page.$eval('#scan-messages', (e) => e.hidden), true);
  assert.equal(await page.$eval('#scan-seed', (e) => e.value), scan.plan.seed);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('Stop ends the workers where they are, merges nothing, and a scan runs again after it', async () => {
  const page = await openPage(desktop, 2);
  await page.$eval('#scan-size', (e) => { e.value = '64'; });
  await page.$eval('#scan-points', (e) => { e.value = '6'; });
  await page.$eval('#scan-seed', (e) => { e.value = '5'; });
  await page.click('#scan-run');
  await page.waitForFunction(() => window.ferokinPage.scan.state === 'running');
  assert.equal(await page.$eval('#scan-run', (e) => e.disabled), true);
  await page.click('#scan-stop');
  await page.waitForFunction(() => window.ferokinPage.scan.state !== 'running');
  const stopped = await page.evaluate(() => window.ferokinPage.scan);
  assert.equal(stopped.state, 'stopped');
  assert.match(await page.$eval('#scan-status', (e) => e.textContent), /^Stopped: \d+ of \d+ chains had finished; nothing is merged\.$/);
  assert.equal(stopped.trace, null);
  assert.deepEqual(await page.$$eval('#scan a', (links) => links.map((a) => a.hidden)), [true, true]);
  const scan = await runScan(page, { size: '8', points: '3', seed: '5' });
  assert.equal(scan.state, 'done');
  assert.deepEqual(await page.$$eval('#scan a', (links) => links.map((a) => a.hidden)), [false, false]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a scan whose workers cannot start says so and ends', async () => {
  const page = await openPage(desktop, 2, "script-src 'self' 'wasm-unsafe-eval'; worker-src 'none'");
  const scan = await runScan(page, { size: '8', points: '3', seed: '1' });
  assert.equal(scan.state, 'failed');
  assert.match(await page.$eval('#scan-messages', (e) => e.textContent), /^ferokin-scan-worker\.js: /);
  assert.equal(await page.$eval('#scan-run', (e) => e.disabled), false);
  await page.close();
});

for (const [name, viewport] of [['portrait', phonePortrait], ['landscape', phoneLandscape]]) {
  test(`on a phone in ${name} the form fits the width, takes fingers, and a tap runs the scan to its report`, async () => {
    const page = await openPage(viewport, 8);
    const layout = await page.evaluate(() => {
      const box = (e) => { const r = e.getBoundingClientRect(); return { id: e.id, left: r.left, right: r.right, height: r.height }; };
      return {
        scrollWidth: document.documentElement.scrollWidth,
        clientWidth: document.documentElement.clientWidth,
        parts: [...document.querySelectorAll('#scan input, #scan button, #scan-progress')].map(box),
      };
    });
    assert.equal(layout.scrollWidth, layout.clientWidth);
    for (const part of layout.parts) {
      assert.ok(part.left >= 0 && part.right <= layout.clientWidth, JSON.stringify(part));
      if (part.id !== 'scan-progress') assert.ok(part.height >= 32, JSON.stringify(part));
    }
    const scan = await runScan(page, { size: '8', points: '3', seed: '11' }, true);
    assert.equal(scan.state, 'done', await page.$eval('#scan-messages', (e) => e.textContent));
    assert.equal(await page.$$eval('#report-svg svg', (svgs) => svgs.length), 1);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}
