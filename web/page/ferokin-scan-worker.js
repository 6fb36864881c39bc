// One of the page's scan workers (ferokin-page.js starts them, as many as the browser
// has cores): it runs the chains it is handed, one after another, each in a program
// instance of its own with files of its own, as ferokin-scan runs ferokin for a chain:
// ferokin --no-window --seed S --chain N on the chain's ferokin.inp. While a chain runs
// it tells the page how many records its trace.out holds; when it ends, its exit
// status, trace.out, moments.csv and messages. Loaded from the page's own directory,
// as a file: a strict Content-Security-Policy allows no other kind of worker.
'use strict';

importScripts('ferokin-scan.js');

// The compiled program, handed over by the page once, so that no worker compiles it
// again; each chain instantiates it afresh.
let compiled = null;

function instantiate(imports, receive) {
  WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
  return {};
}

// The records of the chain's trace.out, sent whenever the program has written to a file
// or renamed one (a first record goes into a new file renamed over the old): the
// program runs without a break until the chain ends, so nothing else could look.
function followRecords(fs, chain, recordBytes) {
  let shown = 0;
  const look = () => {
    let size = 0;
    try {
      size = fs.stat('/chain/trace.out').size;
    } catch (e) {
      return; // not yet written
    }
    const records = Math.min(Math.floor(size / recordBytes), chain.records);
    if (records === shown) return;
    shown = records;
    postMessage({ number: chain.number, records });
  };
  for (const name of ['write', 'rename']) {
    const original = fs[name];
    fs[name] = function followed(...args) {
      const result = original.apply(this, args);
      look();
      return result;
    };
  }
}

async function runChain(chain, recordBytes) {
  const messages = [];
  const module = await createFerokinScan({
    instantiateWasm: instantiate,
    print: (line) => messages.push(line),
    printErr: (line) => messages.push(line),
  });
  const fs = module.FS;
  fs.mkdir('/chain');
  fs.writeFile('/chain/ferokin.inp', chain.input);
  followRecords(fs, chain, recordBytes);
  let status;
  try {
    status = module.callMain(['--no-window', '--seed', chain.seed, '--chain', String(chain.number), '/chain']);
  } catch (e) {
    // A program that traps ends as a process killed by a signal would: no status of its own.
    messages.push(`ferokin: ${e.message || e}`);
    status = 134;
  }
  const read = (name) => {
    try {
      return fs.readFile(`/chain/${name}`, { encoding: 'utf8' });
    } catch (e) {
      return null;
    }
  };
  postMessage({ number: chain.number, ended: true, status, trace: read('trace.out'), moments: read('moments.csv'), messages });
}

onmessage = (event) => {
  const { wasm, chain, recordBytes } = event.data;
  if (wasm) compiled = wasm;
  if (chain) {
    runChain(chain, recordBytes).catch((e) => {
      postMessage({ number: chain.number, ended: true, status: 134, trace: null, moments: null, messages: [`ferokin: ${e.message || e}`] });
    });
  }
};
