// The page's figures, for scripts/web-perf.sh: time to the first screen, the
// processor time of the page while the menu waits, and the attempt rate of a batch
// run in the page, timed from the program's start to its end.
// node web/perf-page.js <address> <chromium> <mcs>
'use strict';
const fs = require('fs');
const puppeteer = require('puppeteer-core');

const [address, chromium, mcsText] = process.argv.slice(2);
const mcs = Number(mcsText);
const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

// Processor seconds so far of a process and all its descendants.
function treeCpuSeconds(pid) {
  const children = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      const ticks = Number(fields[11]) + Number(fields[12]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push({ pid: Number(entry), ticks });
    } catch (e) {
      // gone meanwhile
    }
  }
  let ticks = 0;
  const pending = [pid];
  while (pending.length) {
    const p = pending.pop();
    for (const child of children.get(p) || []) {
      ticks += child.ticks;
      pending.push(child.pid);
    }
  }
  try {
    const own = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = own.slice(own.lastIndexOf(')') + 2).split(' ');
    ticks += Number(fields[11]) + Number(fields[12]);
  } catch (e) {
    // ignored
  }
  return ticks / 100; // USER_HZ
}

(async () => {
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: ['--no-sandbox'] });
  const first = [];
  for (let k = 0; k < 5; ++k) {
    const page = await browser.newPage();
    await page.goto(address);
    await page.waitForFunction(() => window.ferokinPage.firstFrameMs !== null);
    first.push(await page.evaluate(() => window.ferokinPage.firstFrameMs));
    await page.close();
  }
  console.log(`first screen after load, ms (median of 5)   ${median(first).toFixed(0)}  [${first.map((t) => t.toFixed(0)).join(' ')}]`);

  const page = await browser.newPage();
  await page.goto(address);
  await page.waitForFunction(() => window.ferokinPage.firstFrameMs !== null);
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const seconds = 10;
  const before = treeCpuSeconds(browser.process().pid);
  const tasksBefore = (await page.metrics()).TaskDuration;
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const tasksAfter = (await page.metrics()).TaskDuration;
  const after = treeCpuSeconds(browser.process().pid);
  console.log(`menu idle: page's main thread, % of a core   ${(100 * (tasksAfter - tasksBefore) / seconds).toFixed(2)}`);
  console.log(`menu idle: all of Chromium, % of a core      ${(100 * (after - before) / seconds).toFixed(2)}`);

  const run = async (length) => {
    await page.$eval('#editor', (e, m) => { e.value = `100 100\n1\n0.0\n2.269 0.0\n${m} 0 1\nAUT\n-1 0 0 0\n`; }, length);
    // The page starts the new program once its module is made; until then the record
    // still holds the last run's end.
    await page.evaluate(() => { window.ferokinPage.ended = null; window.ferokinPage.startedMs = null; });
    await page.click('#start');
    await page.waitForFunction(() => window.ferokinPage.ended !== null && window.ferokinPage.startedMs !== null,
      { timeout: 600000 });
    return page.evaluate(() => window.ferokinPage.endedMs - window.ferokinPage.startedMs);
  };
  // The program's time from its start to its end on the batch file, as a user waits
  // for it; the first run also lets the engine reach its optimized code.
  await run(mcs);
  const wholeRuns = [];
  for (let k = 0; k < 5; ++k) wholeRuns.push(await run(mcs));
  const ms = median(wholeRuns);
  console.log(`page, batch run: attempts/s, millions        ${((mcs * 10000) / (ms / 1000) / 1e6).toFixed(2)}`);
  console.log(`page, batch file start to end, ms            ${ms.toFixed(0)}  [${wholeRuns.map((t) => t.toFixed(0)).join(' ')}]`);
  await browser.close();
})().catch((e) => {
  console.error(`web-perf: ${e.message}`);
  process.exit(1);
});
