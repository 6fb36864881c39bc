// The page around the program: it writes ferokin.inp for the program, starts it,
// shows its screen, hands it the keys while the screen has focus, shows trace.out as
// it grows, offers it and moments.csv for download and runs the report on a finished
// scan. Everything it needs comes from the same directory; it asks no other host for
// anything.
'use strict';

(() => {
  const width = 640;
  const height = 480;
  const element = (id) => document.getElementById(id);
  const screen = element('screen');
  const context = screen.getContext('2d', { alpha: false });
  const picture = context.createImageData(width, height);
  const editor = element('editor');

  // The program now running (or last run): its Emscripten module and what the page
  // knows about it.
  let program = null;
  // For the tests and the figures: when the first screen was drawn (ms since the
  // page began loading), the frames drawn, the program's messages, its exit status
  // once it has ended, when it started and ended, and the moments.csv it left (null
  // when it wrote none).
  const record = { firstFrameMs: null, frames: 0, messages: [], ended: null, startedMs: null, endedMs: null,
                   moments: null };
  window.ferokinPage = record;

  function setStatus(text) {
    element('status').textContent = text;
  }

  function showMessages(lines) {
    const box = element('messages');
    box.textContent = lines.join('\n');
    box.hidden = lines.length === 0;
  }

  // --- The screen ---

  // The largest whole multiple of the screen, in device pixels, that fits the box.
  function fitScreen() {
    const box = element('screen-box');
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.max(1, Math.floor(Math.min(box.clientWidth * ratio / width,
                                                  box.clientHeight * ratio / height)));
    screen.style.width = `${width * scale / ratio}px`;
    screen.style.height = `${height * scale / ratio}px`;
  }
  window.addEventListener('resize', fitScreen);

  function pageFor(run) {
    let framePending = false;
    return {
      // The canvas changed: one frame at the next animation frame, however often it
      // is asked for before.
      requestFrame() {
        if (framePending) return;
        framePending = true;
        requestAnimationFrame(() => {
          framePending = false;
          if (run !== program) return;
          const address = run.module._ferokinFrame();
          if (!address) return;
          picture.data.set(run.module.HEAPU8.subarray(address, address + width * height * 4));
          context.putImageData(picture, 0, 0);
          record.frames += 1;
          if (record.firstFrameMs === null) record.firstFrameMs = performance.now();
        });
      },
      offerScreen(name) {
        const bytes = run.module.FS.readFile(name);
        offerDownload(name.replace(/^.*\//, ''), new Blob([bytes], { type: 'image/png' }), true);
      },
      programEnded(status) {
        run.ended = true;
        if (run !== program) return;
        record.endedMs = performance.now();
        record.ended = status;
        readTrace(run);
        readMoments(run);
        record.moments = run.momentsText !== '' ? run.momentsText : null;
        clearInterval(run.traceTimer);
        element('stop').disabled = true;
        element('save-screen').disabled = true;
        element('ended-text').textContent = status === 0
          ? 'The program has ended.' : 'The program stopped with an error.';
        element('ended').hidden = false;
        element('report').disabled = run.traceText.length === 0;
        setStatus(status === 0 ? 'Ended.' : 'Stopped: see the message above.');
        screen.blur();
      },
    };
  }

  // A download link in the list of saved files; `now` also starts the download.
  function offerDownload(name, blob, now) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.textContent = name;
    element('screens').append(link, ' ');
    if (now) link.click();
  }

  // --- Keys: only while the screen has focus, so that the rest of the page keeps its own ---

  screen.addEventListener('keydown', (event) => {
    if (!program || program.ended) return;
    const m = program.module;
    const key = allocateString(m, event.key);
    const code = allocateString(m, event.code);
    const modifiers = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.metaKey ? 4 : 0);
    const taken = m._ferokinKeyDown(key, code, event.repeat ? 1 : 0, modifiers);
    m._free(key);
    m._free(code);
    if (taken) event.preventDefault();
  });

  function allocateString(m, text) {
    const size = m.lengthBytesUTF8(text) + 1;
    const address = m._malloc(size);
    m.stringToUTF8(text, address, size);
    return address;
  }

  // --- trace.out, read as the program writes it ---

  function readTrace(run) {
    let text = '';
    try {
      text = new TextDecoder().decode(run.module.FS.readFile('/run/trace.out'));
    } catch (e) {
      return; // not yet created
    }
    if (text === run.traceText) return;
    run.traceText = text;
    if (run !== program) return;
    const trace = element('trace');
    const follow = trace.scrollTop + trace.clientHeight >= trace.scrollHeight - 4;
    trace.textContent = text;
    if (follow) trace.scrollTop = trace.scrollHeight;
    const records = text.split('\n').filter((line) => line.length > 0).length;
    element('trace-count').textContent = records === 1 ? '(1 record)' : `(${records} records)`;
    element('download-trace').disabled = records === 0;
  }

  element('download-trace').addEventListener('click', () => {
    if (program) offerDownload('trace.out', new Blob([program.traceText], { type: 'text/plain' }), true);
  });

  // --- moments.csv, beside trace.out: a header, then a row for each record ---

  function readMoments(run) {
    let text = '';
    try {
      text = new TextDecoder().decode(run.module.FS.readFile('/run/moments.csv'));
    } catch (e) {
      return; // not yet created
    }
    run.momentsText = text;
    if (run !== program) return;
    element('download-moments').disabled = text.split('\n').filter((line) => line.length > 0).length < 2;
  }

  element('download-moments').addEventListener('click', () => {
    if (program) offerDownload('moments.csv', new Blob([program.momentsText], { type: 'text/csv' }), true);
  });

  // --- Starting and stopping ---

  // The start under way: one started after it makes it give up once it has its module.
  let latestStart = null;

  async function start() {
    const attempt = {};
    latestStart = attempt;
    setStatus('Starting…');
    const run = { module: null, ended: false, traceText: '', momentsText: '', traceTimer: 0, input: editor.value };
    const seed = element('seed').value;
    const messages = [];
    const module = await createFerokin({
      page: pageFor(run),
      print: (line) => console.log(line),
      printErr: (line) => {
        console.warn(line);
        messages.push(line);
        if (run !== program) return;
        record.messages = messages.slice();
        showMessages(messages);
      },
    });
    if (attempt !== latestStart) return; // started again meanwhile
    run.module = module;
    // An empty field leaves the seeding to the clock. A seed the program refuses
    // starts nothing, and a program still running goes on: a mistyped seed should
    // not cost a scan. The program's message says what a seed must be.
    if (seed !== '' && !setSeed(module, seed)) {
      record.messages = messages.slice();
      showMessages(messages);
      setStatus('Not started: see the message above.');
      return;
    }
    if (program && !program.ended) program.module._ferokinRequestQuit();
    program = run;
    record.ended = null;
    record.startedMs = record.endedMs = null;
    record.moments = null;
    record.messages = [];
    showMessages([]);
    element('ended').hidden = true;
    element('report').disabled = true;
    element('report-box').hidden = true;
    element('trace').textContent = '';
    element('trace-count').textContent = '';
    element('download-trace').disabled = true;
    element('download-moments').disabled = true;
    module.FS.mkdir('/run');
    module.FS.chdir('/run');
    module.FS.writeFile('ferokin.inp', run.input);
    element('stop').disabled = false;
    element('save-screen').disabled = false;
    run.traceTimer = setInterval(() => { readTrace(run); readMoments(run); }, 250);
    setStatus('Running. Click the screen to give it the keys.');
    screen.focus();
    record.startedMs = performance.now();
    module.callMain([]);
  }

  // Hands the program the seed field's text; false when it refuses it.
  function setSeed(m, text) {
    const address = allocateString(m, text);
    const taken = m._ferokinSetSeed(address);
    m._free(address);
    return taken !== 0;
  }

  element('start').addEventListener('click', start);
  element('start-again').addEventListener('click', start);
  element('stop').addEventListener('click', () => {
    if (program && !program.ended) program.module._ferokinRequestQuit();
  });
  element('save-screen').addEventListener('click', () => {
    if (program && !program.ended) program.module._ferokinSaveScreen();
  });

  // --- ferokin.inp: the bundled examples and files from disk ---

  async function loadExample(name) {
    const response = await fetch(`examples/${name}`);
    if (!response.ok) throw new Error(`examples/${name}: ${response.status}`);
    editor.value = await response.text();
  }

  element('example').addEventListener('change', (event) => {
    loadExample(event.target.value).catch((e) => showMessages([String(e)]));
  });
  element('load-file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    if (file) editor.value = await file.text();
    event.target.value = '';
  });

  // --- The report of a finished scan, by the report program's own code ---

  async function runReport() {
    const run = program;
    if (!run || !run.ended) return;
    const box = element('report-box');
    const messages = [];
    // Its summary line and its warnings are shown with the report.
    const module = await createFerokinReport({
      print: (line) => messages.push(line),
      printErr: (line) => messages.push(line),
    });
    module.FS.mkdir('/scan');
    module.FS.chdir('/scan');
    module.FS.writeFile('ferokin.inp', run.input);
    module.FS.writeFile('trace.out', run.traceText);
    // The run directory as the program left it, for a report that reads the moments.
    if (run.momentsText !== '') module.FS.writeFile('moments.csv', run.momentsText);
    // As ferokin-report --leave-out-first: the bundled scans' header runs only
    // equilibrate.
    const status = module.callMain(element('leave-out-first').checked ? ['--leave-out-first'] : []);
    element('report-messages').textContent = messages.join('\n');
    const svgBox = element('report-svg');
    svgBox.replaceChildren();
    const links = ['report-csv', 'report-png', 'report-svg-file', 'report-fss-csv'];
    links.forEach((id) => { element(id).hidden = true; });
    if (status === 0) {
      const read = (name) => module.FS.readFile(name);
      const svgText = new TextDecoder().decode(read('report.svg'));
      const svg = new DOMParser().parseFromString(svgText, 'image/svg+xml').documentElement;
      svgBox.append(document.importNode(svg, true));
      const files = [['report-csv', 'report.csv', 'text/csv'], ['report-png', 'report.png', 'image/png'],
                     ['report-svg-file', 'report.svg', 'image/svg+xml']];
      // fss.csv: the peaks of a square torus, written only for one.
      if (module.FS.analyzePath('fss.csv').exists) files.push(['report-fss-csv', 'fss.csv', 'text/csv']);
      for (const [id, name, type] of files) {
        const link = element(id);
        if (link.href.startsWith('blob:')) URL.revokeObjectURL(link.href);
        link.href = URL.createObjectURL(new Blob([read(name)], { type }));
        link.hidden = false;
      }
    }
    box.hidden = false;
    box.scrollIntoView();
  }
  element('report').addEventListener('click', () => {
    runReport().catch((e) => { element('report-messages').textContent = String(e); });
  });

  // --- At load: the demo, started ---

  fitScreen();
  loadExample('demo.inp')
    .then(start)
    .catch((e) => { setStatus('Not started.'); showMessages([String(e)]); });
})();
