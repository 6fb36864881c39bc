// One seed and one ferokin.inp give one trace.out and one moments.csv, byte for byte,
// in the desktop program and in the page: the bundled examples run in both with the seed given, the
// desktop's on SDL's offscreen driver in a directory of its own, the page's in the
// system's Chromium, headless. scripts/web-test.sh serves the build and sets:
//   FEROKIN_WEB_URL         the served page
//   FEROKIN_WEB_REFERENCE   a directory for the desktop program's runs
//   FEROKIN_NATIVE_PROGRAM  the desktop program of the native build
//   FEROKIN_TOP             the source tree, for the bundled examples
//   CHROMIUM                the browser (default /usr/bin/chromium)
// A difference in the acceptance table or the random numbers between the two builds
// shows here as a first record that differs, long before it shows in a mean; one in
// the arithmetic of the moments or in their printing, as a row of moments.csv that
// differs in its last digits.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { promisify } = require('util');
const execFile = promisify(require('child_process').execFile);
const { useChromium, downloadOf, firstDifference } = require('./chromium');

const url = process.env.FEROKIN_WEB_URL;
const reference = process.env.FEROKIN_WEB_REFERENCE;
const program = process.env.FEROKIN_NATIVE_PROGRAM;
const top = process.env.FEROKIN_TOP;

const chromiumPages = useChromium(['FEROKIN_WEB_URL', 'FEROKIN_WEB_REFERENCE', 'FEROKIN_NATIVE_PROGRAM', 'FEROKIN_TOP']);

const example = (file) => fs.readFileSync(path.join(top, file), 'utf8');

// The batch lines of a ferokin.inp before its end marker: one record each, and one
// for the header's run.
const batchLines = (input) => {
  const lines = input.split('\n').slice(6);
  const end = lines.findIndex((line) => /^\s*-/.test(line));
  return lines.slice(0, end);
};

// The interactive demo as a batch of its one run: the desktop would wait in the menu.
function demoAsBatch() {
  const lines = example('examples/ferokin.inp').split('\n');
  assert.match(lines[5], /^MAN\b/);
  lines[5] = lines[5].replace(/^MAN/, 'AUT');
  return `${lines.slice(0, 6).join('\n')}\n-1 0 0 0\n`;
}

// The temperature scan with each temperature's first run only, the header's run and
// those a tenth as long: the whole range of temperatures and every equilibration in a
// few seconds instead of minutes, the lattice carried from one to the next.
function shortenedScan() {
  const lines = example('examples/scan/ferokin.inp').split('\n');
  const tenth = (n) => String(Number(n) / 10);
  lines[4] = lines[4].replace(/^(\d+)\s+(\d+)/, (_, run, settle) => `${tenth(run)} ${tenth(settle)}`);
  const firsts = [];
  let last = null;
  for (const line of batchLines(lines.join('\n'))) {
    const [t, h, run, settle] = line.trim().split(/\s+/);
    if (t === last) continue;
    last = t;
    firsts.push(`${t} ${h} ${tenth(run)} ${tenth(settle)}`);
  }
  assert.ok(firsts.length > 20, 'the scan spans many temperatures');
  return `${lines.slice(0, 6).join('\n')}\n${firsts.join('\n')}\n-1 0 0 0\n`;
}

// The desktop program's trace.out and moments.csv for `input` and `seed`, run in a
// directory of its own.
async function desktopFiles(name, input, seed) {
  const directory = fs.mkdtempSync(path.join(reference, `same-seed-${name}-`));
  fs.writeFileSync(path.join(directory, 'ferokin.inp'), input);
  await execFile(program, ['--seed', seed, directory],
    { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen' }, timeout: 60000 });
  return {
    trace: fs.readFileSync(path.join(directory, 'trace.out')),
    moments: fs.readFileSync(path.join(directory, 'moments.csv')),
  };
}

async function openPage() {
  const page = await chromiumPages.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  await page.goto(url);
  await page.waitForFunction(() => window.ferokinPage && window.ferokinPage.firstFrameMs !== null,
    { timeout: 15000 });
  return page;
}

// Sets the editor and the seed field and presses Start.
async function startWith(page, input, seed) {
  await page.$eval('#editor', (e, text) => { e.value = text; }, input);
  await page.$eval('#seed', (e, text) => { e.value = text; }, seed);
  await page.click('#start');
}

// The page's trace.out and moments.csv for `input` and `seed`, as its Download buttons
// give them.
async function pageFiles(input, seed) {
  const page = await openPage();
  const started = await page.evaluate(() => window.ferokinPage.startedMs);
  await startWith(page, input, seed);
  // Ended, or never started: a refused seed leaves the demo running.
  await page.waitForFunction((before) => (window.ferokinPage.startedMs !== before &&
    window.ferokinPage.ended !== null) || document.getElementById('status').textContent.startsWith('Not started'),
  { timeout: 60000 }, started);
  const said = await page.$eval('#messages', (e) => e.textContent);
  assert.notEqual(await page.evaluate(() => window.ferokinPage.startedMs), started, `not started: ${said}`);
  assert.equal(await page.evaluate(() => window.ferokinPage.ended), 0, said);
  await page.click('#download-trace');
  await page.waitForSelector('#screens a[download="trace.out"]');
  const trace = await downloadOf(page, '#screens a[download="trace.out"]');
  await page.click('#download-moments');
  await page.waitForSelector('#screens a[download="moments.csv"]');
  const moments = await downloadOf(page, '#screens a[download="moments.csv"]');
  assert.deepEqual(page.errors, []);
  await page.close();
  return { trace, moments };
}


// The largest seed too: the page must hand the field's text to the program, not a
// JavaScript number, which holds 2^64 - 1 only rounded.
const cases = [
  { name: 'demo', input: demoAsBatch, seed: '18446744073709551615' },
  { name: 'validation', input: () => example('web/page/examples/validation.inp'), seed: '42' },
  { name: 'scan', input: shortenedScan, seed: '20240607' },
];

for (const c of cases) {
  test(`the ${c.name} example with seed ${c.seed} writes the same trace.out and moments.csv in the desktop program and the page`, async () => {
    const input = c.input();
    const [desktop, page] = await Promise.all([desktopFiles(c.name, input, c.seed), pageFiles(input, c.seed)]);
    const records = batchLines(input).length + 1;
    assert.equal(desktop.trace.length, 64 * records, `the desktop's trace.out:\n${desktop.trace}`);
    assert.ok(desktop.trace.equals(page.trace), firstDifference(desktop.trace, page.trace));
    const rows = desktop.moments.toString('latin1').split('\n').filter((line) => line.length > 0);
    assert.equal(rows.length, 1 + records, `the desktop's moments.csv:\n${desktop.moments}`);
    assert.ok(rows.slice(1).every((row) => row.split(',')[5] === c.seed), `the seed column of the desktop's moments.csv:\n${desktop.moments}`);
    assert.ok(desktop.moments.equals(page.moments), firstDifference(desktop.moments, page.moments));
  });
}

// The page refuses what the desktop's --seed refuses, in the same words, and a
// running program goes on.
test('a seed the desktop refuses is refused on the page with its message, and nothing is started', async () => {
  const page = await openPage();
  const started = await page.evaluate(() => window.ferokinPage.startedMs);
  const input = await page.$eval('#editor', (e) => e.value);
  for (const seed of ['-1', ' 42', '4.2', '0x10', '18446744073709551616']) {
    const refusal = await execFile(program, [`--seed=${seed}`], { env: {} }).then(
      () => assert.fail(`the desktop took --seed='${seed}'`),
      (e) => { assert.equal(e.code, 2); return e.stderr.split('\n')[0]; });
    assert.match(refusal, /^ferokin: invalid seed '/);
    await startWith(page, input, seed);
    await page.waitForFunction((want) => document.getElementById('messages').textContent === want &&
      document.getElementById('status').textContent === 'Not started: see the message above.', {}, refusal)
      .catch(async () => assert.fail(`for '${seed}' the page says ${JSON.stringify(await page.$eval('#messages', (e) => e.textContent))}`));
    assert.equal(await page.$eval('#messages', (e) => e.hidden), false);
    assert.equal(await page.evaluate(() => window.ferokinPage.startedMs), started, 'a program was started');
  }
  // The demo started with the page still has the keys: 'x' ends it in order.
  assert.equal(await page.evaluate(() => window.ferokinPage.ended), null);
  await page.focus('#screen');
  await page.keyboard.press('x');
  await page.waitForFunction(() => window.ferokinPage.ended !== null);
  assert.equal(await page.evaluate(() => window.ferokinPage.ended), 0);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// What the desktop prints, the page shows: each line the desktop program writes to its
// console for a ferokin.inp (these write only to standard error), in the page's
// message area, in the same order and words, and the same exit status.
const consoleCases = [
  { name: 'a decimal comma on line 4', input: '10 10\n1\n1.0\n2,25 0,0\n200 0 1\nAUT\n-1 0 0 0\n' },
  { name: 'a decimal comma in a batch line', input: '10 10\n1\n1.0\n2.25 0.0\n200 0 1\nAUT\n2,5 0,0 100 0\n-1 0 0 0\n' },
  { name: 'a note, then a batch line that cannot be read', input: '10 10\n1\n1.0\n2,25 0,0\n200 0 1\nAUT\nabc\n' },
  { name: 'a file with nothing to say', input: '10 10\n1\n1.0\n2.25 0.0\n200 0 1\nAUT\n-1 0 0 0\n' },
];

async function desktopConsole(input) {
  const directory = fs.mkdtempSync(path.join(reference, 'console-'));
  fs.writeFileSync(path.join(directory, 'ferokin.inp'), input);
  const options = { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen' }, timeout: 60000 };
  const { status, stdout, stderr } = await execFile(program, ['--seed', '7', directory], options).then(
    (r) => ({ status: 0, ...r }), (e) => ({ status: e.code, stdout: e.stdout, stderr: e.stderr }));
  const lines = (text) => text.split('\n').filter((line) => line !== '');
  return { status, lines: [...lines(stdout), ...lines(stderr)] };
}

test('for the same ferokin.inp the page shows every line the desktop prints', async () => {
  const page = await openPage();
  for (const c of consoleCases) {
    const desktop = await desktopConsole(c.input);
    const started = await page.evaluate(() => window.ferokinPage.startedMs);
    await startWith(page, c.input, '7');
    await page.waitForFunction((before) => window.ferokinPage.startedMs !== before && window.ferokinPage.ended !== null,
      { timeout: 60000 }, started);
    const shown = await page.$eval('#messages', (e) => (e.hidden ? [] : e.textContent.split('\n')));
    assert.deepEqual(shown, desktop.lines, c.name);
    assert.equal(await page.evaluate(() => window.ferokinPage.ended), desktop.status, c.name);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});
