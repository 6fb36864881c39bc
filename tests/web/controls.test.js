// The page on a phone and on a desktop: the screen fitted to the window, the key pad of
// the keys the program reads where it is, the legend, row 25 as text, the parameter
// fields and each run's results, in the system's Chromium, headless, driven by
// puppeteer-core. A phone is emulated (a touch screen, its size and pixel density) and
// used by taps alone. scripts/web-test.sh serves the build and sets:
//   FEROKIN_WEB_URL         the served page
//   FEROKIN_WEB_CHECKED_URL the same page from a build with Asyncify's checks
//   FEROKIN_WEB_REFERENCE   a directory with the glyphs (glyphs.json)
//   CHROMIUM                the browser (default /usr/bin/chromium)
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { useChromium, downloadOf, pageIn } = require('./chromium');

const url = process.env.FEROKIN_WEB_URL;
const checkedUrl = process.env.FEROKIN_WEB_CHECKED_URL;
const reference = process.env.FEROKIN_WEB_REFERENCE;
const width = 640;
const height = 480;

const chromiumPages = useChromium(['FEROKIN_WEB_URL', 'FEROKIN_WEB_CHECKED_URL', 'FEROKIN_WEB_REFERENCE']);

// --- Devices ---

const phonePortrait = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false };
const phoneLandscape = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const desktop = { width: 1280, height: 800, deviceScaleFactor: 1 };

// The page in `viewport`, a phone's with its user agent, in the menu.
async function openPage(viewport, address = url) {
  const page = await pageIn(chromiumPages, viewport);
  const errors = page.errors;
  await page.goto(address);
  try {
    await waitForState(page, 'menu');
  } catch (e) {
    throw new Error(`the page reached no menu: ${errors.join('; ') || e.message}`);
  }
  return page;
}

async function waitForState(page, state, timeout = 15000) {
  await page.waitForFunction((s) => document.body.dataset.state === s, { timeout }, state);
}

const padKeys = (page) => page.$$eval('#keypad button', (buttons) => buttons.map((b) => b.dataset.key));
const fieldValue = (page, id) => page.$eval(`#${id}`, (e) => e.value);
const traceRecords = async (page) => (await page.$eval('#trace', (e) => e.textContent)).split('\n').filter((l) => l.length > 0);
const rect = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
});

// A field typed into, as a person does: selected, typed over, Enter.
async function typeInto(page, id, text) {
  await page.click(`#${id}`, { count: 3 });
  await page.$eval(`#${id}`, (e) => e.select());
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

// --- The screen's text, read glyph by glyph ---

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

let glyphTable = null;
const glyphs = () => glyphTable || (glyphTable = JSON.parse(fs.readFileSync(path.join(reference, 'glyphs.json'), 'utf8')));
const colour = { black: [0, 0, 0], white: [255, 255, 255], lightBlue: [85, 85, 255], lightRed: [255, 85, 85] };

function showsText(rgba, row, column, text, ink) {
  for (let k = 0; k < text.length; ++k) {
    const rows = glyphs()[text.charCodeAt(k)];
    const left = (column - 1 + k) * 8;
    const top = (row - 1) * 16;
    for (let r = 0; r < 16; ++r)
      for (let b = 0; b < 8; ++b) {
        const want = rows[r] & (0x80 >> b) ? ink : colour.black;
        const p = 4 * ((top + r) * width + left + b);
        if (rgba[p] !== want[0] || rgba[p + 1] !== want[1] || rgba[p + 2] !== want[2]) return false;
      }
  }
  return true;
}

async function waitForScreen(page, predicate, ms = 10000) {
  const end = Date.now() + ms;
  let shot = await screenOf(page);
  while (!predicate(shot) && Date.now() < end) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    shot = await screenOf(page);
  }
  return shot;
}

// The temperature label as the screen shows it (F6.3 at row 29, column 16).
const temperatureShown = (shot, text) => showsText(shot, 29, 16, text, colour.lightBlue);

// A run ended by the pad's `key` ('n' or 'm'), tapped on a phone and clicked on a
// desktop, once it has measured: its record.
async function endRun(page, key = 'n') {
  const records = (await traceRecords(page)).length;
  await page.waitForFunction(() => Number(document.getElementById('row-mcs').textContent) >= 2);
  const touch = await page.evaluate(() => navigator.maxTouchPoints > 0);
  if (touch) await page.tap(`#keypad [data-key="${key}"]`);
  else await page.click(`#keypad [data-key="${key}"]`);
  await waitForState(page, 'menu');
  await page.waitForFunction((n) => document.getElementById('trace').textContent.split('\n').filter((l) => l).length > n, {}, records);
  return (await traceRecords(page))[records];
}

const menuKeys = ['r', 'c', 'x', '1', '2', '3', '4', 't', 'T', 'h', 'H', 's', 'S', 'd', 'D'];
const runKeys = ['m', 'n', 'c', 't', 'T', 'h', 'H'];

// A scenario through the program's waits, on both builds; in the one with Asyncify's
// checks an unwind through a function left uninstrumented stops the program.
function waitingTest(name, viewport, body) {
  const run = (address) => async () => {
    const page = await openPage(viewport, address);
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

// --- The layout ---

async function layoutOf(page) {
  return page.evaluate(() => {
    const box = (e) => e.getBoundingClientRect();
    const screen = document.getElementById('screen');
    const style = getComputedStyle(screen);
    return {
      screen: box(screen).toJSON(),
      keypad: box(document.getElementById('keypad')).toJSON(),
      buttons: [...document.querySelectorAll('#keypad button, #critical')].map((b) => box(b).toJSON()),
      scrollWidth: document.documentElement.scrollWidth,
      clientWidth: document.documentElement.clientWidth,
      clientHeight: document.documentElement.clientHeight,
      ratio: window.devicePixelRatio,
      scale: window.ferokinPage.screenScale,
      rendering: style.imageRendering,
      touchAction: style.touchAction,
      boxTouchAction: getComputedStyle(document.getElementById('screen-box')).touchAction,
      overscroll: [getComputedStyle(document.documentElement).overscrollBehaviorX,
                   getComputedStyle(document.body).overscrollBehaviorX],
    };
  });
}

function expectCommonLayout(layout) {
  // No smoothing, no gesture from the screen, no swipe through the history, and
  // nothing wider than the window.
  assert.equal(layout.rendering, 'pixelated');
  assert.equal(layout.touchAction, 'none');
  assert.equal(layout.boxTouchAction, 'none');
  assert.deepEqual(layout.overscroll, ['none', 'none']);
  assert.equal(layout.scrollWidth, layout.clientWidth);
  // The screen keeps its shape, and its scale is the one the page reports.
  assert.ok(Math.abs(layout.screen.width * 3 - layout.screen.height * 4) < 0.1, JSON.stringify(layout.screen));
  // (Layout rounds lengths to 1/64 px.)
  assert.ok(Math.abs(layout.screen.width * layout.ratio - width * layout.scale) < layout.ratio / 32, JSON.stringify(layout.screen));
  // Every key is large enough for a finger.
  assert.ok(layout.buttons.length >= menuKeys.length + 1);
  for (const b of layout.buttons) assert.ok(b.width >= 44 && b.height >= 44, JSON.stringify(b));
}

test('on a phone in portrait the screen spans the width and the key pad follows right under it', async () => {
  const page = await openPage(phonePortrait);
  const layout = await layoutOf(page);
  expectCommonLayout(layout);
  assert.equal(layout.screen.left, 0);
  assert.equal(layout.screen.top, 0);
  assert.equal(layout.screen.width, 390);
  // 1170 device pixels: one device pixel a pixel would fill 55 % of them, so the
  // width is filled at 1.83.
  assert.equal(layout.scale, 390 * 3 / 640);
  assert.ok(layout.keypad.top >= layout.screen.bottom, 'the pad is under the screen');
  assert.ok(layout.keypad.top - layout.screen.bottom < 48, `the pad starts ${layout.keypad.top - layout.screen.bottom} px under the screen`);
  assert.ok(layout.keypad.bottom <= 844, 'the whole pad is in view');
  await page.close();
});

test('on a phone in landscape the screen fills the height and the key pad is beside it', async () => {
  const page = await openPage(phoneLandscape);
  const layout = await layoutOf(page);
  expectCommonLayout(layout);
  assert.equal(layout.screen.height, 390);
  assert.equal(layout.screen.left, 0);
  assert.ok(layout.keypad.left >= layout.screen.right, 'the pad is beside the screen');
  assert.ok(layout.keypad.top < 390 / 2, 'the pad starts in view');
  await page.close();
});

test('on a desktop each pixel is a whole number of device pixels where that fills 85 % of the room', async () => {
  // 1280 x 800: the screen beside the side column; two device pixels a pixel would
  // take 1280 of 819 px, one 78 % of them: the room is filled at 1.28.
  let page = await openPage(desktop);
  let layout = await layoutOf(page);
  expectCommonLayout(layout);
  const side = await rect(page, '#side');
  assert.ok(Math.abs(layout.screen.right - side.left) < 1 / 32, 'the screen fills its column');
  assert.ok(layout.screen.height <= 800);
  assert.ok(!Number.isInteger(layout.scale) && Math.floor(layout.scale) < 0.85 * layout.scale, String(layout.scale));
  await page.close();
  // 1100 x 700 at two device pixels to the CSS pixel: a room of 704 CSS px, 1408
  // device px, of which two device pixels a pixel fill 91 %.
  page = await openPage({ width: 1100, height: 700, deviceScaleFactor: 2 });
  layout = await layoutOf(page);
  expectCommonLayout(layout);
  assert.equal(layout.scale, 2);
  assert.equal(layout.screen.width, 640);
  assert.equal(layout.screen.left, 0);
  await page.close();
});

test('in landscape the screen stays in view while the side column scrolls under the scan', async () => {
  for (const viewport of [desktop, phoneLandscape]) {
    const page = await openPage(viewport);
    await page.$eval('#scan', (e) => e.scrollIntoView({ block: 'end' }));
    const scrolled = await page.evaluate(() => window.scrollY);
    assert.ok(scrolled > 0, 'the page scrolls');
    const screen = await rect(page, '#screen');
    assert.equal(screen.top, 0, `the screen is at ${screen.top} after a scroll of ${scrolled} px`);
    await page.close();
  }
});

// --- Taps alone ---

waitingTest('on a phone, taps alone start a run, change its temperature, end it and open screen 1', phonePortrait, async (page) => {
  assert.deepEqual(await padKeys(page), menuKeys);
  await page.tap('#keypad [data-key="r"]');
  await waitForState(page, 'run');
  assert.deepEqual(await padKeys(page), runKeys);
  assert.ok(temperatureShown(await screenOf(page), ' 2.269'));
  await page.tap('#keypad [data-key="T"]');
  const raised = await waitForScreen(page, (shot) => temperatureShown(shot, ' 2.274'));
  assert.ok(temperatureShown(raised, ' 2.274'), 'T during the run did not raise the temperature');
  await page.waitForFunction(() => document.getElementById('temperature').value === '2.274');
  const record = await endRun(page, 'm');
  assert.equal(record.substr(15, 8), '  2.2740');
  assert.deepEqual(await padKeys(page), menuKeys);
  await page.tap('#keypad [data-key="1"]');
  await waitForState(page, 'screen-1');
  assert.deepEqual(await padKeys(page), [' ', 'ArrowLeft', 'ArrowRight']);
  const shot = await waitForScreen(page, (s) => showsText(s, 1, 40, 'Magnetyzacja od czasu', colour.lightRed));
  assert.ok(showsText(shot, 1, 40, 'Magnetyzacja od czasu', colour.lightRed), 'screen 1');
  await page.tap('#keypad [data-key=" "]');
  await waitForState(page, 'menu');
  assert.deepEqual(await page.evaluate(() => window.ferokinPage.keysSent), ['r', 'T', 'm', '1', ' ']);
});

test('each pad key is the keyboard\'s: the parameter keys step their values as the keys do', async () => {
  const page = await openPage(phonePortrait);
  for (const key of ['T', 'T', 'h', 'S', 'D', 'd', 'D']) await page.tap(`#keypad [data-key="${key}"]`);
  const shot = await waitForScreen(page, (s) => showsText(s, 29, 4, '  100', colour.lightBlue) &&
    showsText(s, 29, 16, ' 2.279', colour.lightBlue));
  assert.ok(showsText(shot, 29, 16, ' 2.279', colour.lightBlue), 'temperature');
  assert.ok(showsText(shot, 28, 16, '-0.001', colour.lightBlue), 'field');
  assert.ok(showsText(shot, 28, 4, ' 2100', colour.lightBlue), 'run length');
  assert.ok(showsText(shot, 29, 4, '  100', colour.lightBlue), 'equilibration');
  assert.equal(await fieldValue(page, 'run-length'), '2100');
  assert.deepEqual(page.errors, []);
  await page.close();
});

waitingTest('the pad and the legend follow the program through each analysis screen', desktop, async (page) => {
  const legendKeys = () => page.$$eval('#legend-keys tr', (rows) => rows.filter((r) => r.cells.length === 3).map((r) => [r.cells[0].textContent, r.cells[2].textContent]));
  const legendWords = async () => (await legendKeys()).map(([, word]) => word).filter((w) => w);
  assert.deepEqual(await legendWords(), ['Ruszaj', 'Czysc', 'X-koniec', '1 - M(t-to)', '2 - C(t-to)', '3 - C(r-ro)', '4 - C(x-xo)']);
  assert.match(await page.$eval('#legend-row', (e) => e.textContent), /MCS done, the measurements collected .* magnetization per spin/);
  const screens = [
    { key: '2', state: 'screen-2', keys: [' ', '+', '-'], words: ['SPACE = powrot do MENU', '+,- zmiana skali poziomej', '+,- zmiana skali poziomej'], row: /Czas rel\. = the relaxation time/ },
    { key: '3', state: 'screen-3', keys: [' ', 'm'], words: ['SPACE = powrot do MENU'], row: /Dlug\. korelacji = the correlation length/, back: 'm' },
    { key: '4', state: 'screen-4', keys: [' ', 'm'], words: ['SPACE = powrot do MENU'], row: /Dlug\. korelacji/ },
    { key: '1', state: 'screen-1', keys: [' ', 'ArrowLeft', 'ArrowRight'], words: ['SPACE = powrot do MENU', '<- , ->  przesuwanie wykresu', '<- , ->  przesuwanie wykresu'], row: /<M> = .*<dM> = / },
  ];
  for (const s of screens) {
    await page.click(`#keypad [data-key="${s.key}"]`);
    await waitForState(page, s.state);
    assert.deepEqual(await padKeys(page), s.keys, s.state);
    assert.equal((await legendKeys()).length, s.keys.length, s.state);
    assert.deepEqual(await legendWords(), s.words, s.state);
    assert.match(await page.$eval('#legend-row', (e) => e.textContent), s.row);
    // Nowhere but in the menu and a run do the fields act.
    assert.deepEqual(await page.$$eval('#parameters input, #critical', (all) => all.map((e) => e.disabled)), Array(9).fill(true));
    await page.click(`#keypad [data-key="${s.back || ' '}"]`);
    await waitForState(page, 'menu');
  }
  assert.deepEqual(await page.$$eval('#parameters input, #critical', (all) => all.map((e) => e.disabled)), Array(9).fill(false));
  await page.click('#keypad [data-key="r"]');
  await waitForState(page, 'run');
  assert.deepEqual(await legendWords(), ['Menu', 'Czysc']);
  assert.match(await page.$eval('#legend-state', (e) => e.textContent), /during a run/);
  // During a run only the temperature and the field (and T_c) act.
  assert.deepEqual(await page.$$eval('#parameters input, #critical', (all) => all.filter((e) => !e.disabled).map((e) => e.id)),
    ['temperature', 'temperature-slider', 'critical', 'field', 'field-slider']);
  await page.click('#keypad [data-key="n"]');
  await waitForState(page, 'menu');
  // The colours and row 25 are named whatever the state.
  const legend = await page.$eval('#legend', (e) => e.textContent.replace(/\s+/g, ' '));
  assert.match(legend, /red square is a spin up, a black one a spin down/);
  assert.match(legend, /c = N σe²\/T²/);
  assert.match(legend, /χ = N \(⟨m²⟩ − ⟨\|m\|⟩²\)\/T/);
});

waitingTest('a pad arrow moves screen 1\'s window as the keyboard\'s arrow does', desktop, async (page) => {
  // A batch run, unpaced, ended by the pad's 'm' with more than a window of history.
  await page.$eval('#editor', (e) => { e.value = '100 100\n1\n1.0\n2.269 0.0\n99999 0 20\nAUT\n-1 0 0 0\n'; });
  await page.click('#start');
  await waitForState(page, 'run');
  await page.waitForFunction(() => Number(document.getElementById('row-count').textContent) > 4000);
  await page.click('#keypad [data-key="m"]');
  await waitForState(page, 'menu');
  await page.click('#keypad [data-key="1"]');
  await waitForState(page, 'screen-1');
  const label = (shot) => shot.subarray(4 * (2 * 16) * width, 4 * (3 * 16) * width);
  const first = await waitForScreen(page, (s) => showsText(s, 1, 40, 'Magnetyzacja od czasu', colour.lightRed));
  await page.click('#keypad [data-key="ArrowRight"]');
  const moved = await waitForScreen(page, (s) => !label(s).equals(label(first)));
  assert.ok(showsText(moved, 3, 42, ' 1001', colour.lightBlue), 'the window starts at sample 1001');
  await page.click('#keypad [data-key="ArrowLeft"]');
  const back = await waitForScreen(page, (s) => label(s).equals(label(first)));
  assert.ok(showsText(back, 3, 42, '    1', colour.lightBlue), 'back at sample 1');
});

test('a held T repeats until it is let go', async () => {
  const page = await openPage(phonePortrait);
  const button = await rect(page, '#keypad [data-key="T"]');
  await page.touchscreen.touchStart(button.left + button.width / 2, button.top + button.height / 2);
  // Held: the temperature climbs in steps of 0.005 by itself.
  await page.waitForFunction(() => Number(document.getElementById('temperature').value) >= 2.2895, { timeout: 10000 });
  await page.touchscreen.touchEnd();
  assert.equal(await page.evaluate(() => window.ferokinPage.repeating), false);
  const sent = await page.evaluate(() => window.ferokinPage.keysSent);
  assert.ok(sent.length >= 5 && sent.every((k) => k === 'T'), sent.join(''));
  // Let go, it sends nothing more: one tap of t is the last key, and the value is the
  // held one less one step.
  const held = Number(await fieldValue(page, 'temperature'));
  await page.tap('#keypad [data-key="t"]');
  await page.waitForFunction((v) => Number(document.getElementById('temperature').value) < v, {}, held);
  assert.deepEqual(await page.evaluate(() => window.ferokinPage.keysSent), [...sent, 't']);
  assert.ok(Math.abs(Number(await fieldValue(page, 'temperature')) - (held - 0.005)) < 1e-6);
  const shot = await screenOf(page);
  assert.ok(temperatureShown(shot, (held - 0.005).toFixed(3).padStart(6)), 'the screen shows the field\'s value');
  await page.close();
});

// --- Row 25 as text ---

waitingTest("row 25's three numbers are page text, the very numbers of the screen", phonePortrait, async (page) => {
  // Before the first run the screen shows the magnetization alone.
  assert.deepEqual(await page.$$eval('#status-row output', (all) => all.map((e) => e.textContent)), ['–', '–', '1.0000']);
  await page.tap('#keypad [data-key="r"]');
  await waitForState(page, 'run');
  await page.waitForFunction(() => Number(document.getElementById('row-mcs').textContent) >= 30);
  // The page reads the numbers at the frame that draws them: the text and the
  // screen taken together agree.
  const { texts, data } = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < pixels.length; i += 0x8000) text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    return { texts: [...document.querySelectorAll('#status-row output')].map((e) => e.textContent), data: btoa(text) };
  });
  const shot = Buffer.from(data, 'base64');
  const [mcs, count, m] = texts;
  assert.ok(showsText(shot, 25, 4, `${mcs.padStart(5)}  `, colour.white), `MCS ${mcs}`);
  assert.ok(showsText(shot, 25, 12, `${count.padStart(6)} `, colour.white), `measurements ${count}`);
  const candidates = [Math.floor(Number(m) * 1000), Math.ceil(Number(m) * 1000)].map((k) => (k / 1000).toFixed(3).padStart(6));
  assert.ok(candidates.some((t) => showsText(shot, 25, 20, t, colour.white)), `m ${m}`);
  await endRun(page);
});

// --- The parameter fields ---

waitingTest('a typed temperature is the program\'s to the last digit, and T_c sets 2.269', desktop, async (page) => {
  await typeInto(page, 'temperature', '2.2691');
  const typed = await waitForScreen(page, (s) => temperatureShown(s, ' 2.269'));
  assert.ok(temperatureShown(typed, ' 2.269'));
  await page.click('#keypad [data-key="T"]'); // 2.2691 + 0.005
  await waitForScreen(page, (s) => temperatureShown(s, ' 2.274'));
  await page.click('#keypad [data-key="r"]');
  await waitForState(page, 'run');
  await endRun(page);
  await page.click('#critical');
  await page.waitForFunction(() => document.getElementById('temperature').value === '2.269');
  assert.ok(temperatureShown(await waitForScreen(page, (s) => temperatureShown(s, ' 2.269')), ' 2.269'));
  await page.click('#keypad [data-key="r"]');
  await waitForState(page, 'run');
  await endRun(page);
  // moments.csv has the temperatures to 17 digits: 2.2691 and the key's step, and 2.269.
  await page.waitForFunction(() => document.querySelectorAll('#results tbody tr').length === 2);
  const temperatures = await page.$$eval('#results tbody tr', (rows) => rows.map((r) => r.dataset.T));
  assert.deepEqual(temperatures, [String(2.269), String(2.2691 + Math.fround(0.005))]);
});

waitingTest('the sliders set their parameters in coarse steps', desktop, async (page) => {
  const slide = (id, value) => page.$eval(`#${id}`, (e, v) => {
    e.value = v;
    e.dispatchEvent(new Event('input', { bubbles: true }));
  }, value);
  await slide('temperature-slider', '3.35');
  await slide('field-slider', '-0.25');
  await slide('run-length-slider', '500');
  await slide('equilibration-slider', '1200');
  const shot = await waitForScreen(page, (s) => showsText(s, 29, 4, ' 1200', colour.lightBlue));
  assert.ok(showsText(shot, 29, 16, ' 3.350', colour.lightBlue), 'temperature');
  assert.ok(showsText(shot, 28, 16, '-0.250', colour.lightBlue), 'field');
  assert.ok(showsText(shot, 28, 4, '  500', colour.lightBlue), 'run length');
  assert.ok(showsText(shot, 29, 4, ' 1200', colour.lightBlue), 'equilibration');
  await page.waitForFunction(() => document.getElementById('temperature').value === '3.35');
  assert.equal(await fieldValue(page, 'field'), '-0.25');
  assert.equal(await page.$eval('#temperature-slider', (e) => e.step), '0.05');
});

test('a value ferokin.inp would refuse gets its message, and the program keeps its value', async () => {
  const page = await openPage(desktop);
  await typeInto(page, 'run-length', '300000');
  await page.waitForFunction(() => !document.getElementById('messages').hidden);
  assert.equal(await page.$eval('#messages', (e) => e.textContent),
    'ferokin: expected the run length in MCS in 1..214748 (at most 214748 MCS on this 100 x 100 lattice, with run length x L x M within 32 bits), found 300000');
  assert.equal(await page.$eval('#run-length', (e) => e.getAttribute('aria-invalid')), 'true');
  await typeInto(page, 'equilibration', '2.5');
  await page.waitForFunction(() => document.getElementById('messages').textContent.includes('equilibration'));
  assert.equal(await page.$eval('#messages', (e) => e.textContent),
    'ferokin: expected an integer: the equilibration length in MCS, found "2.5"');
  let shot = await screenOf(page);
  assert.ok(showsText(shot, 28, 4, ' 2000', colour.lightBlue), 'the run length as it was');
  assert.ok(showsText(shot, 29, 4, '    0', colour.lightBlue), 'the equilibration as it was');
  // A value it takes clears the message.
  await typeInto(page, 'run-length', '214748');
  await page.waitForFunction(() => document.getElementById('messages').hidden);
  shot = await waitForScreen(page, (s) => showsText(s, 28, 4, '*****', colour.lightBlue));
  assert.ok(showsText(shot, 28, 4, '*****', colour.lightBlue), 'the label of a run length too wide for it');
  assert.deepEqual(await page.evaluate(() => window.ferokinPage.messages), []);
  await page.close();
});

// Run A starts fresh; B follows with no change and continues A's statistics; a new
// temperature in the field empties C's, as the key would; D continues C's, and a
// field set during D changes its temperature and keeps its statistics, as the keys
// do in a run. measurements - MCS tells a continued run (the runs before it counted)
// from a fresh one, whatever each run's length.
waitingTest('the fields act as the keys: a new temperature in the menu empties the next run\'s statistics, one during a run keeps them', desktop, async (page) => {
  const runOnce = async (during) => {
    await page.click('#keypad [data-key="r"]');
    await waitForState(page, 'run');
    if (during) await during();
    const last = await endRun(page);
    return { extra: Number(last.substr(8, 7)) - Number(last.substr(1, 7)), temperature: last.substr(15, 8) };
  };
  const a = await runOnce();
  const b = await runOnce();
  assert.ok(b.extra > a.extra, `B continues A: ${JSON.stringify([a, b])}`);
  await typeInto(page, 'temperature', '2.3');
  const c = await runOnce();
  assert.equal(c.extra, a.extra, 'C starts afresh');
  assert.equal(c.temperature, '  2.3000');
  const d = await runOnce(async () => {
    await page.waitForFunction(() => Number(document.getElementById('row-mcs').textContent) >= 2);
    await typeInto(page, 'temperature', '2.4');
    await waitForScreen(page, (s) => temperatureShown(s, ' 2.400'));
  });
  assert.ok(d.extra > c.extra, 'D continues C');
  assert.equal(d.temperature, '  2.4000');
});

// --- Each run's results ---

waitingTest('each run\'s results stand beside trace.out, newest first, from moments.csv', phoneLandscape, async (page) => {
  await page.tap('#keypad [data-key="r"]');
  await waitForState(page, 'run');
  await endRun(page);
  await page.tap('#keypad [data-key="h"]');
  await page.tap('#keypad [data-key="r"]');
  await waitForState(page, 'run');
  await endRun(page);
  await page.waitForFunction(() => document.querySelectorAll('#results tbody tr').length === 2);
  const rows = await page.$$eval('#results tbody tr', (all) => all.map((r) => ({ ...r.dataset, cells: [...r.cells].map((c) => c.textContent) })));
  await page.click('#download-moments');
  await page.waitForSelector('#screens a[download="moments.csv"]');
  const moments = (await downloadOf(page, '#screens a[download="moments.csv"]')).toString();
  const lines = moments.trim().split('\n');
  assert.equal(lines.length, 3);
  const names = lines[0].split(',');
  const records = await traceRecords(page);
  // The newest first: row k of the table is line 2 - k of moments.csv.
  for (let k = 0; k < 2; ++k) {
    const v = {};
    lines[2 - k].split(',').forEach((x, i) => { v[names[i]] = Number(x); });
    const n = v.L * v.M;
    const varianceE = v.e2 - v.e * v.e;
    const row = rows[k];
    assert.equal(Number(row.T), v.T);
    assert.equal(Number(row.H), v.H);
    assert.equal(Number(row.m), v.m);
    assert.equal(Number(row.e), v.e);
    assert.ok(Math.abs(Number(row.c) - n * varianceE / (v.T * v.T)) <= 1e-9 * Math.abs(Number(row.c)));
    assert.ok(Math.abs(Number(row.chi) - n * (v.m2 - v.abs_m * v.abs_m) / v.T) <= 1e-9 * Math.abs(Number(row.chi)) + 1e-12);
    // The spreads are trace.out's, to its four decimals.
    const record = records[1 - k];
    assert.ok(Math.abs(Number(row.sigmaM) - Number(record.substr(39, 8))) <= 0.5e-4 + 1e-9, `${row.sigmaM} ${record}`);
    assert.ok(Math.abs(Number(row.sigmaE) - Number(record.substr(55, 8))) <= 0.5e-4 + 1e-9, `${row.sigmaE} ${record}`);
    assert.equal(row.cells.length, 6);
    assert.match(row.cells[2], /^-?[\d.e-]+ ± [\d.e-]+$/);
  }
  assert.equal(Number(rows[0].H), -Math.fround(0.001), 'the newest run, in the field the key set');
  assert.equal(Number(rows[1].H), 0);
});
