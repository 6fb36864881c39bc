// The page of the browser build in a real browser: the system's Chromium, headless,
// driven by puppeteer-core. scripts/web-test.sh serves the build and sets:
//   FEROKIN_WEB_URL        the served page
//   FEROKIN_WEB_CHECKED_URL the same page from a build with Asyncify's checks, for the
//                          scenarios that pass through the program's waits
//   FEROKIN_WEB_REFERENCE  a directory with the in-process start-up screen
//                          (startup.ppm), the glyphs (glyphs.json) and a scan's report
//                          by the native ferokin-report (native-scan/)
//   CHROMIUM               the browser (default /usr/bin/chromium)
// A browser that does not start fails every test with its reason.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { useChromium, downloadOf } = require('./chromium');

const url = process.env.FEROKIN_WEB_URL;
const checkedUrl = process.env.FEROKIN_WEB_CHECKED_URL;
const reference = process.env.FEROKIN_WEB_REFERENCE;
const width = 640;
const height = 480;

const chromiumPages = useChromium(['FEROKIN_WEB_URL', 'FEROKIN_WEB_CHECKED_URL', 'FEROKIN_WEB_REFERENCE']);

// --- The page and its screen ---

async function openPage(address = url) {
  const page = await chromiumPages.newPage();
  await page.setViewport({ width: 1400, height: 1000 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  await page.goto(address);
  try {
    await page.waitForFunction(() => window.ferokinPage && window.ferokinPage.firstFrameMs !== null,
      { timeout: 15000 });
  } catch (e) {
    throw new Error(`the page drew no screen: ${errors.join('; ') || e.message}`);
  }
  return page;
}

// Starts the program again with this ferokin.inp.
async function startWith(page, input) {
  await page.$eval('#editor', (e, text) => { e.value = text; }, input);
  const frames = await page.evaluate(() => window.ferokinPage.frames);
  await page.click('#start');
  await page.waitForFunction((n) => window.ferokinPage.frames > n, {}, frames);
}

// The <canvas> as RGBA bytes.
async function screenOf(page) {
  const data = await page.$eval('#screen', (canvas) => {
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < pixels.length; i += 0x8000)
      text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return Buffer.from(data, 'base64');
}

function rgbAt(rgba, x, y) {
  const p = 4 * (y * width + x);
  return [rgba[p], rgba[p + 1], rgba[p + 2]];
}

// Waits until the screen satisfies `predicate`; the last screen when it never does.
async function waitForScreen(page, predicate, ms = 10000) {
  const end = Date.now() + ms;
  let shot = await screenOf(page);
  while (!predicate(shot) && Date.now() < end) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    shot = await screenOf(page);
  }
  return shot;
}

async function press(page, key) {
  await page.focus('#screen');
  await page.keyboard.press(key);
}

// --- What the program draws, from the in-process reference ---

function readPpm(file) {
  const bytes = fs.readFileSync(file);
  const header = bytes.toString('latin1', 0, 20).match(/^P6\n(\d+) (\d+)\n255\n/);
  assert.ok(header, `${file}: not a binary PPM`);
  return { width: Number(header[1]), height: Number(header[2]), rgb: bytes.subarray(header[0].length) };
}

const startup = () => readPpm(path.join(reference, 'startup.ppm'));
const glyphs = () => JSON.parse(fs.readFileSync(path.join(reference, 'glyphs.json'), 'utf8'));
// The palette's colours as the page shows them (6-bit components, 63 as 255).
const colour = { black: [0, 0, 0], lightRed: [255, 85, 85], white: [255, 255, 255], lightBlue: [85, 85, 255], yellow: [255, 255, 85] };

// True when `text` stands at text row `row`, column `column` (both from 1) in `rgb`,
// each glyph in `ink` on black.
function showsText(rgba, row, column, text, ink) {
  const table = glyphs();
  for (let k = 0; k < text.length; ++k) {
    const rows = table[text.charCodeAt(k)];
    const left = (column - 1 + k) * 8;
    const top = (row - 1) * 16;
    for (let r = 0; r < 16; ++r)
      for (let b = 0; b < 8; ++b) {
        const want = rows[r] & (0x80 >> b) ? ink : colour.black;
        const got = rgbAt(rgba, left + b, top + r);
        if (got[0] !== want[0] || got[1] !== want[1] || got[2] !== want[2]) return false;
      }
  }
  return true;
}

const inside = (x, y, x1, y1, x2, y2) => x >= x1 && x <= x2 && y >= y1 && y <= y2;
const same = (a, b) => a[0] === b[0] && a[1] === b[1] && a[2] === b[2];

const menuShown = (shot) => showsText(shot, 28, 31, 'uszaj', colour.lightBlue);

// --- The tests ---

// A scenario through the program's waits, run on both builds. In the one with
// Asyncify's checks an unwind through a function Asyncify left uninstrumented traps:
// the program stops with an error on the page instead of waiting.
function waitingTest(name, body) {
  const run = (address) => async () => {
    const page = await openPage(address);
    try {
      await body(page);
    } catch (e) {
      const seen = [...page.errors, ...(await page.evaluate(() => window.ferokinPage.messages))];
      if (seen.length > 0) e.message += `\nOn the page: ${seen.join('\n')}`;
      throw e;
    }
    assert.deepEqual(page.errors, []);
    assert.deepEqual(await page.evaluate(() => window.ferokinPage.messages), []);
    await page.close();
  };
  test(name, run(url));
  test(`${name} (with Asyncify's checks)`, run(checkedUrl));
}

test('the start-up screen is the one drawn in-process, apart from the random lattice', async () => {
  const page = await openPage();
  const expected = startup();
  assert.equal(expected.width, width);
  const shot = await screenOf(page);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const lattice = inside(x, y, 226, 7, 630, 411);
      const bar = inside(x, y, 176, 50, 184, 370);
      const magnetizationLabel = inside(x, y, 152, 384, 199, 399);
      const got = rgbAt(shot, x, y);
      if (lattice) {
        // Cells of colour 12 or 0 only.
        assert.ok(same(got, colour.lightRed) || same(got, colour.black), `lattice pixel (${x}, ${y}) is ${got}`);
      } else if (!bar && !magnetizationLabel) {
        const p = 3 * (y * width + x);
        const want = [expected.rgb[p], expected.rgb[p + 1], expected.rgb[p + 2]];
        assert.deepEqual(got, want, `pixel (${x}, ${y})`);
      }
    }
  assert.deepEqual(page.errors, []);
  await page.close();
});

waitingTest("'r' then 'n' adds one 63-character record to trace.out and its row to moments.csv and draws the error bar", async (page) => {
  const errorBar = (shot) => {
    let n = 0;
    for (let y = 50; y <= 370; ++y) n += same(rgbAt(shot, 140, y), colour.lightRed);
    return n;
  };
  assert.equal(errorBar(await screenOf(page)), 0);
  const before = await screenOf(page);
  await press(page, 'r');
  // Running: the MCS count in the status row moves.
  await waitForScreen(page, (shot) => !shot.subarray(4 * 24 * 16 * width, 4 * 25 * 16 * width)
    .equals(before.subarray(4 * 24 * 16 * width, 4 * 25 * 16 * width)));
  await press(page, 'n');
  await page.waitForFunction(() => document.getElementById('trace').textContent.length > 0);
  const trace = await page.$eval('#trace', (e) => e.textContent);
  const records = trace.split('\n').filter((line) => line.length > 0);
  assert.equal(records.length, 1, trace);
  assert.equal(records[0].length, 63, JSON.stringify(records[0]));
  const shot = await waitForScreen(page, (s) => errorBar(s) > 0);
  assert.ok(errorBar(shot) > 0, 'no error bar at x = 140');
  assert.ok(menuShown(shot), 'back in the menu');
  assert.equal(await page.$eval('#download-trace', (e) => e.disabled), false);
  // moments.csv, offered for download: the header and the run's row, seeded by the
  // clock (an empty seed), its count and its mean magnetization those of the record.
  await page.waitForFunction(() => !document.getElementById('download-moments').disabled);
  await page.click('#download-moments');
  await page.waitForSelector('#screens a[download="moments.csv"]');
  const moments = (await downloadOf(page, '#screens a[download="moments.csv"]')).toString();
  const lines = moments.split('\n');
  assert.deepEqual(lines.slice(0, 1).concat(lines.slice(2)), ['L,M,J,T,H,seed,chain,measurements,m,abs_m,m2,m4,e,e2', ''], moments);
  const row = lines[1].split(',');
  assert.equal(row.length, 14, lines[1]);
  assert.deepEqual(row.slice(0, 3), ['100', '100', '1']);
  assert.equal(row[5], '');
  assert.equal(Number(row[7]), Number(records[0].substr(8, 7)));
  assert.ok(Math.abs(Number(row[8]) - Number(records[0].substr(31, 8))) <= 0.5e-4 + 1e-12, lines[1]);
});

waitingTest('keys 1 to 4 open the analysis screens and SPACE returns to the menu', async (page) => {
  const screens = [
    { key: '1', title: 'Magnetyzacja od czasu', column: 40, ink: colour.lightRed },
    { key: '2', title: 'Czasowa f.korelacji', column: 40, ink: colour.lightRed },
    { key: '3', title: 'Przestrzenna f.korelacji (diag) ', column: 36, ink: colour.white },
    { key: '4', title: 'Przestrzenna f.korelacji (kier. X) ', column: 38, ink: colour.white },
  ];
  for (const s of screens) {
    await press(page, s.key);
    const analysis = await waitForScreen(page, (shot) => showsText(shot, 1, s.column, s.title, s.ink));
    assert.ok(showsText(analysis, 1, s.column, s.title, s.ink), `title of screen ${s.key}`);
    assert.ok(showsText(analysis, 28, 40, 'SPACE = powrot do MENU', colour.white), `hint of screen ${s.key}`);
    await press(page, ' ');
    const menu = await waitForScreen(page, (shot) => same(rgbAt(shot, 631, 412), colour.white));
    assert.ok(showsText(menu, 2, 8, 'Magnetyzacja', colour.lightRed), `menu after screen ${s.key}`);
    assert.ok(same(rgbAt(menu, 631, 412), colour.white), `the lattice frame is back after ${s.key}`);
  }
});

// An unpaced batch run yields to the browser from the key poll: a scenario through it
// on the build with Asyncify's checks too.
waitingTest('the arrow keys reach the program: they move the magnetization history', async (page) => {
  // A batch run, unpaced, long enough to be ended by 'm' with more than a window
  // (2000 points) of history; 'm' leaves batch mode for the menu.
  await startWith(page, '100 100\n1\n1.0\n2.269 0.0\n99999 0 20\nAUT\n-1 0 0 0\n');
  await new Promise((resolve) => setTimeout(resolve, 1500));
  await press(page, 'm');
  await waitForScreen(page, menuShown);
  await press(page, '1');
  const first = await waitForScreen(page, (s) => showsText(s, 1, 40, 'Magnetyzacja od czasu', colour.lightRed));
  const label = (shot) => shot.subarray(4 * (2 * 16) * width, 4 * (3 * 16) * width);
  await press(page, 'ArrowRight');
  const moved = await waitForScreen(page, (s) => !label(s).equals(label(first)));
  assert.ok(!label(moved).equals(label(first)), 'the window start did not move');
  await press(page, 'ArrowLeft');
  // The plot itself may keep a pixel of the other window at its right end, as the
  // program draws it; the window start is the one of the first window again.
  const back = await waitForScreen(page, (s) => label(s).equals(label(first)));
  assert.ok(label(back).equals(label(first)), 'the left arrow did not bring back the first window');
});

test('the arrow keys are no letters in the menu: the up arrow leaves the field as it is', async () => {
  const page = await openPage();
  for (const key of ['ArrowUp', 'ArrowLeft', 'ArrowRight', 'ArrowDown']) await press(page, key);
  await press(page, 'T');
  const shot = await waitForScreen(page, (s) => showsText(s, 29, 16, ' 2.274', colour.lightBlue));
  assert.ok(showsText(shot, 29, 16, ' 2.274', colour.lightBlue), "'T' after the arrows did not act");
  assert.ok(showsText(shot, 28, 16, ' 0.000', colour.lightBlue), 'an arrow changed the field');
  await page.close();
});

test("'x' ends the program, the page says so and starts it again", async () => {
  const page = await openPage();
  await press(page, 'x');
  await page.waitForFunction(() => window.ferokinPage.ended !== null);
  assert.equal(await page.evaluate(() => window.ferokinPage.ended), 0);
  assert.equal(await page.$eval('#ended', (e) => e.hidden), false);
  assert.equal(await page.$eval('#ended-text', (e) => e.textContent), 'The program has ended.');
  const frames = await page.evaluate(() => window.ferokinPage.frames);
  await page.click('#start-again');
  await page.waitForFunction((n) => window.ferokinPage.frames > n, {}, frames);
  assert.ok(menuShown(await waitForScreen(page, menuShown)), 'the menu of the new start');
  assert.equal(await page.$eval('#ended', (e) => e.hidden), true);
  await page.close();
});

test('Stop during a run ends the program with the run\'s record written', async () => {
  const page = await openPage();
  await press(page, 'r');
  await new Promise((resolve) => setTimeout(resolve, 300));
  await page.click('#stop');
  await page.waitForFunction(() => window.ferokinPage.ended !== null);
  assert.equal(await page.evaluate(() => window.ferokinPage.ended), 0);
  const trace = await page.$eval('#trace', (e) => e.textContent);
  assert.equal(trace.split('\n').filter((line) => line.length === 63).length, 1, trace);
  await page.close();
});

test("a bad ferokin.inp shows the program's message on the page", async () => {
  const page = await openPage();
  await page.$eval('#editor', (e) => { e.value = '100 100\nabc\n1.0\n2.269 0.0\n2000 0 1\nMAN\n'; });
  await page.click('#start');
  await page.waitForFunction(() => window.ferokinPage.ended !== null);
  assert.equal(await page.evaluate(() => window.ferokinPage.ended), 1);
  const message = await page.$eval('#messages', (e) => (e.hidden ? '' : e.textContent));
  assert.equal(message, 'ferokin: ferokin.inp, line 2: expected an integer: the coupling J, found "abc"');
  assert.equal(await page.$eval('#ended', (e) => e.hidden), false);
  await page.close();
});

test("a bundled scan's report is the native report: the same SVG panels and the same table", async () => {
  const page = await openPage();
  await page.select('#example', 'validation.inp');
  await page.waitForFunction(() => document.getElementById('editor').value.startsWith('32 32'));
  const input = await page.$eval('#editor', (e) => e.value);
  const frames = await page.evaluate(() => window.ferokinPage.frames);
  await page.click('#start');
  await page.waitForFunction((n) => window.ferokinPage.frames > n, {}, frames);
  await page.waitForFunction(() => window.ferokinPage.ended !== null, { timeout: 120000 });
  assert.equal(await page.evaluate(() => window.ferokinPage.ended), 0);
  const trace = await page.$eval('#trace', (e) => e.textContent);
  assert.equal(trace.split('\n').filter((l) => l.length > 0).length, input.split('\n').filter((l) => /^\s*[0-9.]+\s+[-0-9.]+\s+\d+\s+\d+/.test(l)).length + 1);
  await page.click('#download-moments');
  await page.waitForSelector('#screens a[download="moments.csv"]');
  const moments = await downloadOf(page, '#screens a[download="moments.csv"]');
  await page.click('#report');
  await page.waitForSelector('#report-svg svg');
  const svg = await page.$eval('#report-svg svg', (e) => new XMLSerializer().serializeToString(e));
  const csv = (await downloadOf(page, '#report-csv')).toString();
  const fss = (await downloadOf(page, '#report-fss-csv')).toString();
  const png = await downloadOf(page, '#report-png');

  // The native ferokin-report on the same files.
  const native = fs.mkdtempSync(path.join(reference, 'native-scan-'));
  fs.writeFileSync(path.join(native, 'ferokin.inp'), input);
  fs.writeFileSync(path.join(native, 'trace.out'), trace);
  fs.writeFileSync(path.join(native, 'moments.csv'), moments);
  require('child_process').execFileSync(process.env.FEROKIN_NATIVE_REPORT, ['--leave-out-first', native]);
  const nativeSvg = fs.readFileSync(path.join(native, 'report.svg'), 'utf8');
  const nativeCsv = fs.readFileSync(path.join(native, 'report.csv'), 'utf8');
  const nativeFss = fs.readFileSync(path.join(native, 'fss.csv'), 'utf8');
  // Every element and every text as the native report has them; numbers may
  // differ in their last digits, as the two builds' mathematical libraries do.
  const shape = (text) => [...text.matchAll(/<([a-z]+)[\s/>]|>([^<]+)(?=<)/g)].map((m) => m[1] || m[2].trim()).filter((s) => s);
  const digitsOff = (text) => text.replace(/\d+\.\d+/g, (n) => Number(n).toPrecision(4));
  assert.deepEqual(shape(svg).map(digitsOff), shape(nativeSvg).map(digitsOff));
  assert.ok(shape(svg).length > 20);
  assert.equal(digitsOff(csv), digitsOff(nativeCsv));
  assert.equal(digitsOff(fss), digitsOff(nativeFss)); // a square torus: its peaks
  assert.equal(png.subarray(1, 4).toString(), 'PNG');
  await page.close();
});

// The lines of the page's message area, as the desktop's console shows them.
const messageLines = (page) => page.$eval('#messages', (e) => (e.hidden ? [] : e.textContent.split('\n')));

test('F12 saves the screen as ferokin-001.png with the pixels on the page, and says so as the desktop does', async () => {
  const page = await openPage();
  await press(page, 'F12');
  await page.waitForSelector('#screens a');
  const name = await page.$eval('#screens a', (a) => a.download);
  assert.equal(name, 'ferokin-001.png');
  // The desktop prints the name on its standard output.
  assert.deepEqual(await messageLines(page), ['saved ferokin-001.png']);
  const picture = decodePalettePng(await downloadOf(page, '#screens a'));
  assert.equal(picture.width, width);
  assert.equal(picture.height, height);
  const shot = await screenOf(page);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const c = picture.palette.subarray(3 * picture.index(x, y), 3 * picture.index(x, y) + 3);
      assert.deepEqual([...c], rgbAt(shot, x, y), `pixel (${x}, ${y})`);
    }
  // A second save does not overwrite the first.
  await press(page, 'F12');
  await page.waitForFunction(() => document.querySelectorAll('#screens a').length === 2);
  assert.equal(await page.$$eval('#screens a', (a) => a[1].download), 'ferokin-002.png');
  assert.deepEqual(await messageLines(page), ['saved ferokin-001.png', 'saved ferokin-002.png']);
  await page.close();
});

// An 8-bit palette PNG, as any PNG reader would take it (zlib, every filter).
function decodePalettePng(bytes) {
  assert.equal(bytes.subarray(0, 8).toString('latin1'), '\x89PNG\r\n\x1a\n');
  let at = 8;
  let header;
  let palette;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], type: body[9] };
    if (type === 'PLTE') palette = body;
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  assert.equal(header.type, 3, 'a palette picture');
  assert.equal(header.depth, 8);
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = header.width + 1;
  const rows = Buffer.alloc(header.width * header.height);
  for (let y = 0; y < header.height; ++y) {
    const filter = raw[y * stride];
    for (let x = 0; x < header.width; ++x) {
      const value = raw[y * stride + 1 + x];
      const left = x > 0 ? rows[y * header.width + x - 1] : 0;
      const up = y > 0 ? rows[(y - 1) * header.width + x] : 0;
      const corner = x > 0 && y > 0 ? rows[(y - 1) * header.width + x - 1] : 0;
      const p = left + up - corner;
      const paeth = [left, up, corner].sort((a, b) => Math.abs(p - a) - Math.abs(p - b))[0];
      const predicted = [0, left, up, (left + up) >> 1, paeth][filter];
      rows[y * header.width + x] = (value + predicted) & 0xff;
    }
  }
  return { width: header.width, height: header.height, palette, index: (x, y) => rows[y * header.width + x] };
}
