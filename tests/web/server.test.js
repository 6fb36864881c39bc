// The page's development server (web/page/serve.js) under plain HTTP requests, as any
// page open in the same browser could send them: none stops it, none reaches a file
// outside its folder, and every answer carries the headers README asks of any server
// of the site. Each test serves a small folder of its own, beside a file it must never
// give out, through links that leave the folder and one that stays inside.
// scripts/web-test.sh runs it with the other browser tests and sets:
//   FEROKIN_WEB_SITE   the built site folder (build-web/site/), checked to hold only
//                      the page's files (the test that reads it is skipped unless set)
// and scripts/unprivileged-tests.sh runs it again as an unprivileged user with
// FEROKIN_REQUIRE_UNPRIVILEGED=1, where an unreadable file must be refused (the
// superuser reads every file, and under it that check is skipped).
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { startServer, request } = require('./site-server');

const top = path.join(__dirname, '..', '..');
const secret = 'the secret outside the site\n';

// site/ with a page, an example, a hidden file, an unreadable one, a named pipe and
// three links;
// outside/ beside it with the secret.
function makeFolders() {
  const base = fs.mkdtempSync(path.join(os.tmpdir(), 'ferokin-serve-'));
  test.after(() => fs.rmSync(base, { recursive: true, force: true }));
  const site = path.join(base, 'site');
  const outside = path.join(base, 'outside');
  fs.mkdirSync(path.join(site, 'examples'), { recursive: true });
  fs.mkdirSync(outside);
  fs.writeFileSync(path.join(outside, 'secret.txt'), secret);
  fs.writeFileSync(path.join(site, 'index.html'), '<!doctype html><title>page</title>\n');
  fs.writeFileSync(path.join(site, 'examples', 'demo.inp'), '10 10\n');
  fs.writeFileSync(path.join(site, '.hidden'), secret);
  fs.writeFileSync(path.join(site, 'unreadable.inp'), secret, { mode: 0o000 });
  fs.symlinkSync(path.join(outside, 'secret.txt'), path.join(site, 'link-out.inp'));
  fs.symlinkSync(outside, path.join(site, 'folder-out'));
  fs.symlinkSync('index.html', path.join(site, 'link-in.html'));
  execFileSync('mkfifo', [path.join(site, 'pipe.inp')]); // a read of it waits for a writer
  return { site, outside };
}

const folders = makeFolders();
let server;
test.before(async () => { server = await startServer(folders.site); });
test.after(() => server.stop());

// After each refusal the server still answers: a request that threw inside it would
// have stopped it for good.
async function stillServes() {
  const page = await request(server, '/').catch((e) => assert.fail(`the server stopped (${e.message}): ${server.output}`));
  assert.equal(page.status, 200);
}

test('a request for a name that could climb out of the folder or hide in it is refused, and the server goes on', async () => {
  const refused = [
    ['/%00', 400],
    ['/index.html%00', 400],
    ['/%00/../secret.txt', 400],
    ['/%01index.html', 400],
    ['/../outside/secret.txt', 400],
    ['/examples/../../outside/secret.txt', 400],
    ['/%2e%2e/outside/secret.txt', 400],
    ['/%2E%2E%2Foutside%2Fsecret.txt', 400],
    ['/examples%2f..%2f..%2foutside%2fsecret.txt', 400],
    ['/..%5coutside%5csecret.txt', 400],
    ['/./index.html', 400],
    ['//index.html', 400],
    ['/.hidden', 400],
    ['/%2ehidden', 400],
    ['/%zz', 400],
    ['/%', 400],
    ['*', 400],
    ['http://127.0.0.1/index.html', 400],
    ['/link-out.inp', 404],
    ['/folder-out/secret.txt', 404],
    ['/pipe.inp', 404],
    ['/examples', 404],
    ['/examples/', 404],
    ['/no-such-file', 404],
  ];
  for (const [target, status] of refused) {
    const answer = await request(server, target).catch((e) => assert.fail(`${target}: ${e.message}: ${server.output}`));
    assert.equal(answer.status, status, target);
    assert.ok(!answer.body.toString().includes(secret), target);
    await stillServes();
  }
  assert.equal(server.exited, null);
});

test("the folder's files are served with their type, through a link that stays inside too", async () => {
  const served = [
    ['/', 'text/html; charset=utf-8', '<!doctype html><title>page</title>\n'],
    ['/index.html?demo=1', 'text/html; charset=utf-8', '<!doctype html><title>page</title>\n'],
    ['/link-in.html', 'text/html; charset=utf-8', '<!doctype html><title>page</title>\n'],
    ['/examples/demo.inp', 'text/plain; charset=utf-8', '10 10\n'],
    ['/examples/%64emo.inp', 'text/plain; charset=utf-8', '10 10\n'],
  ];
  for (const [target, type, body] of served) {
    const answer = await request(server, target);
    assert.equal(answer.status, 200, target);
    assert.equal(answer.headers['content-type'], type, target);
    assert.equal(answer.body.toString(), body, target);
  }
});

test('HEAD answers as GET does, without the body', async () => {
  for (const target of ['/', '/examples/demo.inp', '/no-such-file', '/%00']) {
    const get = await request(server, target);
    const head = await request(server, target, { method: 'HEAD' });
    assert.equal(head.status, get.status, target);
    for (const name of ['content-type', 'content-length', 'content-security-policy', 'x-content-type-options'])
      assert.equal(head.headers[name], get.headers[name], `${target}: ${name}`);
    assert.equal(head.body.length, 0, target);
  }
});

test('other methods are refused with the two it allows', async () => {
  for (const method of ['POST', 'PUT', 'DELETE', 'OPTIONS', 'TRACE']) {
    const answer = await request(server, '/index.html', { method });
    assert.equal(answer.status, 405, method);
    assert.equal(answer.headers.allow, 'GET, HEAD', method);
  }
  await stillServes();
});

test("a request under another host's name is refused: a page whose name was pointed here reads nothing", async () => {
  const cases = [
    [`127.0.0.1:${server.port}`, 200],
    [`localhost:${server.port}`, 200],
    [`attacker.example:${server.port}`, 421],
    ['attacker.example', 421],
    [`127.0.0.1:${server.port + 1}`, 421],
  ];
  for (const [host, status] of cases)
    assert.equal((await request(server, '/', { headers: { Host: host } })).status, status, host);
});

// The headers README asks of any server of the site: the indented block after the
// sentence that introduces it.
function readmeHeaders() {
  const lines = fs.readFileSync(path.join(top, 'README.md'), 'utf8').split('\n');
  const at = lines.findIndex((line) => /send these headers with every file/.test(line));
  assert.ok(at >= 0, 'README gives the headers a server of the site sends');
  const headers = {};
  for (const line of lines.slice(at + 1)) {
    if (line === '' && Object.keys(headers).length === 0) continue;
    const found = /^ {4}([A-Za-z-]+): (.+)$/.exec(line);
    if (!found) break;
    headers[found[1].toLowerCase()] = found[2];
  }
  assert.ok(Object.keys(headers).length >= 2, 'README lists the headers');
  return headers;
}

test("every answer, a refusal too, carries the headers README gives for the site's server", async () => {
  const expected = readmeHeaders();
  assert.equal(expected['x-content-type-options'], 'nosniff');
  assert.match(expected['content-security-policy'], /^default-src 'none'; /);
  for (const [target, method] of [['/', 'GET'], ['/examples/demo.inp', 'HEAD'], ['/no-such-file', 'GET'], ['/%00', 'GET'], ['/', 'POST']]) {
    const answer = await request(server, target, { method });
    for (const [name, value] of Object.entries(expected))
      assert.equal(answer.headers[name], value, `${method} ${target}: ${name}`);
  }
});

test('a file the server may not read is refused, and the server goes on', async (t) => {
  const file = path.join(folders.site, 'unreadable.inp');
  let readable = true;
  try {
    fs.closeSync(fs.openSync(file, 'r'));
  } catch (e) {
    readable = e.code !== 'EACCES';
  }
  if (readable) {
    assert.notEqual(process.env.FEROKIN_REQUIRE_UNPRIVILEGED, '1', 'this user reads a file of mode 000: run as an unprivileged user');
    t.skip('this user reads every file (scripts/unprivileged-tests.sh runs this as another)');
    return;
  }
  assert.equal((await request(server, '/unreadable.inp')).status, 404);
  await stillServes();
});

test("the built site holds the page's files alone: no file of the build, none naming where it was built", async (t) => {
  const site = process.env.FEROKIN_WEB_SITE;
  if (!site) {
    t.skip('FEROKIN_WEB_SITE is not set (scripts/web-test.sh sets it)');
    return;
  }
  const build = path.dirname(fs.realpathSync(site));
  const files = [];
  const walk = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const name = path.join(folder, entry.name);
      assert.ok(entry.isFile() || entry.isDirectory(), `${name} is neither a file nor a folder`);
      if (entry.isDirectory()) walk(name);
      else files.push(name);
    }
  };
  walk(site);
  for (const file of files) {
    const relative = path.relative(site, file);
    assert.doesNotMatch(relative, /(^|\/)(CMake|Makefile|cmake_install|\.)|\.(a|o|txt|cmake)$/, relative);
    const text = fs.readFileSync(file).toString('latin1');
    for (const place of [build, fs.realpathSync(top)])
      assert.ok(!text.includes(place), `${relative} names ${place}`);
  }
  for (const name of ['index.html', 'ferokin-page.js', 'ferokin-page.css', 'ferokin.js', 'ferokin.wasm'])
    assert.ok(files.includes(path.join(site, name)), `the site lacks ${name}`);
  // Served, the build's own files are not there to ask for.
  const served = await startServer(site);
  t.after(() => served.stop());
  for (const name of ['/CMakeCache.txt', '/Makefile', '/cmake_install.cmake', '/libferokin_model.a'])
    assert.equal((await request(served, name)).status, 404, name);
  assert.equal((await request(served, '/')).status, 200);
});
