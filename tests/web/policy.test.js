// The page under the headers of its server (web/page/serve.js), in the system's
// Chromium, headless: under its Content-Security-Policy the page runs, both programs'
// WebAssembly compiles, a worker of the site starts and compiles WebAssembly too, and
// no violation is reported; what the policy is there to refuse (eval, an inline
// script or style, a worker made of a blob, a fetch from elsewhere, a data: picture) is
// refused. The site is copied with a worker of the test's own and served by a server
// of the test's own. scripts/web-test.sh sets:
//   FEROKIN_WEB_SITE   the built site folder (build-web/site/)
//   CHROMIUM           the browser (default /usr/bin/chromium)
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { useChromium } = require('./chromium');
const { startServer } = require('./site-server');

const chromiumPages = useChromium(['FEROKIN_WEB_SITE']);

// A worker as the site's own would be: it says it started, then compiles and runs the
// smallest module that returns 42.
const probeWorker = `'use strict';
self.postMessage('started');
const module = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // the header, version 1
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7f, // one type: () -> i32
  0x03, 0x02, 0x01, 0x00, // one function of it
  0x07, 0x0a, 0x01, 0x06, 0x61, 0x6e, 0x73, 0x77, 0x65, 0x72, 0x00, 0x00, // exported as "answer"
  0x0a, 0x06, 0x01, 0x04, 0x00, 0x41, 0x2a, 0x0b, // its body: i32.const 42
]);
WebAssembly.instantiate(module).then(
  ({ instance }) => self.postMessage(instance.exports.answer()),
  (e) => self.postMessage(String(e)));
`;

function copyFolder(from, to) {
  fs.mkdirSync(to, { recursive: true });
  for (const entry of fs.readdirSync(from, { withFileTypes: true })) {
    if (entry.isDirectory()) copyFolder(path.join(from, entry.name), path.join(to, entry.name));
    else fs.copyFileSync(path.join(from, entry.name), path.join(to, entry.name));
  }
}

let server;
let scratch;
test.before(async () => {
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'ferokin-policy-'));
  const site = path.join(scratch, 'site');
  copyFolder(process.env.FEROKIN_WEB_SITE, site);
  fs.writeFileSync(path.join(site, 'probe-worker.js'), probeWorker);
  server = await startServer(site);
});
test.after(() => {
  if (server) server.stop();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

// The page with its violations of the policy collected, as the document reports them
// (securitypolicyviolation) and as the console does (a worker's among them).
async function openPage() {
  const page = await chromiumPages.newPage();
  page.violations = [];
  page.errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error' && /Content Security Policy/.test(m.text())) page.violations.push(m.text());
  });
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.exposeFunction('reportViolation', (text) => page.violations.push(text));
  await page.evaluateOnNewDocument(() => {
    document.addEventListener('securitypolicyviolation',
      (e) => window.reportViolation(`${e.violatedDirective}: ${e.blockedURI}`));
  });
  const response = await page.goto(server.address);
  page.policy = response.headers()['content-security-policy'];
  await page.waitForFunction(() => window.ferokinPage && window.ferokinPage.firstFrameMs !== null,
    { timeout: 15000 });
  return page;
}

test('under its policy the page runs: its programs compile, a worker of the site starts and compiles WebAssembly, and nothing is refused', async () => {
  const page = await openPage();
  assert.ok(page.policy, 'the page came without a Content-Security-Policy');
  // The program drew its screen and waits in the menu: its WebAssembly runs.
  await page.waitForFunction(() => window.ferokinPage.state === 'menu', { timeout: 15000 });
  // The report's, compiled as its Report button compiles it.
  const report = await page.evaluate(async () => {
    const m = await createFerokinReport({ print: () => {}, printErr: () => {} });
    return typeof m.callMain;
  });
  assert.equal(report, 'function');
  const worker = await page.evaluate(() => new Promise((resolve) => {
    const said = [];
    const w = new Worker('probe-worker.js');
    w.onmessage = (e) => {
      said.push(e.data);
      if (said.length === 2) resolve(said);
    };
    w.onerror = (e) => resolve([...said, `error: ${e.message}`]);
    setTimeout(() => resolve(said), 10000);
  }));
  assert.deepEqual(worker, ['started', 42]);
  // A saved screen, its download link and a file of the page's own fetched.
  await page.click('#save-screen');
  await page.waitForSelector('#screens a');
  await page.select('#example', 'scan.inp');
  await page.waitForFunction(() => document.getElementById('editor').value.includes('AUT'));
  assert.deepEqual(page.violations, []);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the policy refuses eval, inline scripts and styles, blob workers, other hosts and data: pictures', async () => {
  const page = await openPage();
  const other = `http://localhost:${server.port}/`; // the same server, another origin
  const outcome = await page.evaluate(async (elsewhere) => {
    const result = {};
    // In a task of the page's own: the browser lets the console's code (this
    // function) compile strings, as it must for a console to work.
    const inPageTask = (compile) => new Promise((resolve) => setTimeout(() => {
      try {
        compile();
        resolve('ran');
      } catch (e) {
        resolve(e.name);
      }
    }, 0));
    result.eval = await inPageTask(() => eval('1'));
    result.newFunction = await inPageTask(() => new Function('return 1')());
    const script = document.createElement('script');
    script.textContent = 'window.inlineRan = true;';
    document.body.append(script);
    result.inlineScript = window.inlineRan === true ? 'ran' : 'refused';
    const styled = document.createElement('p');
    styled.setAttribute('style', 'outline-style: dotted');
    document.body.append(styled);
    result.inlineStyle = getComputedStyle(styled).outlineStyle === 'dotted' ? 'applied' : 'refused';
    result.blobWorker = await new Promise((resolve) => {
      try {
        const w = new Worker(URL.createObjectURL(new Blob(['postMessage(1);'], { type: 'text/javascript' })));
        w.onmessage = () => resolve('ran');
        w.onerror = () => resolve('refused');
      } catch (e) {
        resolve('refused');
      }
    });
    result.otherHost = await fetch(elsewhere).then(() => 'fetched', () => 'refused');
    result.picture = await new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve('loaded');
      img.onerror = () => resolve('refused');
      img.src = 'data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7';
    });
    return result;
  }, other);
  assert.deepEqual(outcome, {
    eval: 'EvalError', newFunction: 'EvalError', inlineScript: 'refused', inlineStyle: 'refused',
    blobWorker: 'refused', otherHost: 'refused', picture: 'refused',
  });
  // Each refusal reported as one of the policy's (the reports come a moment later).
  const directives = ['script-src', 'worker-src', 'connect-src', 'img-src', 'style-src'];
  const unreported = () => directives.filter((d) => !page.violations.some((v) => v.includes(d)));
  for (let n = 0; n < 50 && unreported().length > 0; ++n) await new Promise((resolve) => setTimeout(resolve, 100));
  assert.deepEqual(unreported(), [], page.violations.join('\n'));
  await page.close();
});
