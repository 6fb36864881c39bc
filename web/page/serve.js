// The page's development server: the site folder that scripts/build-web.sh builds
// (build-web/site/), on 127.0.0.1 only. node web/page/serve.js <site-folder> [port];
// port 0 takes a free one. Prints the page's address once it listens.
//
// Any page open in the same browser can send it requests, so no request may stop it
// and none may reach beyond the folder: a request is answered, or refused with a
// status, and never throws. Names are taken segment by segment, and a segment that
// could climb or hide ('..', '.', a dot first, an encoded slash or backslash, a NUL or
// another control character) is refused before any file is looked at; what remains
// is followed through its links and served only when it ends at a regular file inside
// the folder. Every answer carries the headers below: the ones README asks of any
// server of the site, and no-cache, as the site changes with every build here.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

// The page needs its own scripts, style sheet and files (the examples, the programs'
// .wasm), WebAssembly compiled from those files, and workers from its own scripts;
// everything else is refused: no inline script or style, no eval, no other host, no
// plug-in, no frame, no form, no base URL of its own.
const contentSecurityPolicy = [
  "default-src 'none'",
  "script-src 'self' 'wasm-unsafe-eval'",
  "worker-src 'self'",
  "connect-src 'self'",
  "style-src 'self'",
  "base-uri 'none'",
  "form-action 'none'",
  "frame-ancestors 'none'",
].join('; ');
const siteHeaders = {
  'Content-Security-Policy': contentSecurityPolicy,
  'X-Content-Type-Options': 'nosniff',
  'Cross-Origin-Resource-Policy': 'same-origin',
  'Referrer-Policy': 'no-referrer',
  'Cache-Control': 'no-cache',
};

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.inp': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

// The request's path as names inside the folder, or null when it is refused. Only the
// path of an origin-form target counts; its query is ignored.
function siteNames(target) {
  if (!target.startsWith('/')) return null;
  const segments = target.replace(/[?#].*$/s, '').split('/').slice(1);
  const names = [];
  for (const [n, segment] of segments.entries()) {
    let name;
    try {
      name = decodeURIComponent(segment);
    } catch {
      return null; // a malformed escape
    }
    const last = n === segments.length - 1;
    if (name === '' && last) name = 'index.html';
    if (name === '' || name.startsWith('.') || /[/\\\u0000-\u001f\u007f]/.test(name)) return null;
    names.push(name);
  }
  return names;
}

// Only the addresses this server listens on name it: a page of another host that
// points its name here (DNS rebinding) is refused.
function hostIsOurs(host, port) {
  if (host === undefined) return true; // HTTP/1.0 without Host: not a browser's
  return host === `127.0.0.1:${port}` || host === `localhost:${port}` ||
    (port === 80 && (host === '127.0.0.1' || host === 'localhost'));
}

function refuse(response, status, extra = {}) {
  const body = `${http.STATUS_CODES[status] || 'refused'}\n`;
  response.writeHead(status, {
    ...siteHeaders, ...extra, 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': Buffer.byteLength(body),
  });
  response.end(response.req.method === 'HEAD' ? undefined : body);
}

// Opens the file the names lead to, through its links, when that is a regular file
// inside the folder: (error, descriptor, size, real path).
function openSiteFile(root, names, done) {
  fs.realpath(path.join(root, ...names), (error, real) => {
    if (error) return done(error);
    if (!real.startsWith(root + path.sep)) return done(new Error('outside the site'));
    // O_NOFOLLOW: a link put in the file's place since realpath is not followed;
    // O_NONBLOCK: a named pipe opens at once (and is refused below) instead of holding
    // one of node's few file threads until someone writes to it.
    const flags = fs.constants.O_RDONLY | fs.constants.O_NOFOLLOW | fs.constants.O_NONBLOCK;
    fs.open(real, flags, (openError, fd) => {
      if (openError) return done(openError);
      fs.fstat(fd, (statError, stat) => {
        if (statError || !stat.isFile()) {
          fs.close(fd, () => done(statError || new Error('not a file')));
          return;
        }
        done(null, fd, stat.size, real);
      });
    });
  });
}

function answer(root, port, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    refuse(response, 405, { Allow: 'GET, HEAD' });
    return;
  }
  if (!hostIsOurs(request.headers.host, port)) {
    refuse(response, 421);
    return;
  }
  const names = siteNames(request.url);
  if (names === null) {
    refuse(response, 400);
    return;
  }
  openSiteFile(root, names, (error, fd, size, real) => {
    if (error) {
      refuse(response, 404);
      return;
    }
    response.writeHead(200, {
      ...siteHeaders,
      'Content-Type': types[path.extname(real)] || 'application/octet-stream',
      'Content-Length': size,
    });
    if (request.method === 'HEAD') {
      fs.close(fd, () => response.end());
      return;
    }
    const stream = fs.createReadStream(null, { fd });
    stream.on('error', () => response.destroy());
    stream.pipe(response);
  });
}

function main() {
  const usage = 'usage: node serve.js SITE-FOLDER [PORT]';
  if (process.argv.length < 3 || process.argv.length > 4) {
    console.error(usage);
    process.exit(2);
  }
  let root;
  try {
    root = fs.realpathSync(process.argv[2]);
    if (!fs.statSync(root).isDirectory()) throw new Error('not a directory');
  } catch (e) {
    console.error(`serve: ${process.argv[2]}: ${e.code === 'ENOENT' ? 'no such directory' : e.message}`);
    process.exit(2);
  }
  const portText = process.argv[3] || '8013';
  const port = Number(portText);
  if (!/^[0-9]+$/.test(portText) || port > 65535) {
    console.error(`serve: the port is a whole number from 0 to 65535, found '${portText}'\n${usage}`);
    process.exit(2);
  }

  const server = http.createServer((request, response) => {
    request.on('error', () => response.destroy());
    response.on('error', () => response.destroy());
    try {
      answer(root, server.address().port, request, response);
    } catch (e) {
      // A fault of this server's own: the request ends, the server goes on.
      console.error(`serve: ${request.method} ${JSON.stringify(request.url)}: ${e.stack}`);
      if (!response.headersSent) refuse(response, 500);
      else response.destroy();
    }
  });
  server.on('error', (e) => {
    console.error(`serve: ${e.message}`);
    process.exit(1);
  });
  server.listen(port, '127.0.0.1', () => {
    console.log(`ferokin: serving ${root} at http://127.0.0.1:${server.address().port}/`);
  });
}

main();
