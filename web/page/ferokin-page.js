// The page around the program: it writes ferokin.inp for the program, starts it,
// shows its screen as large as the window allows, hands it the keys while the screen
// has focus and those of its key pad, shows row 25, a legend of the keys the program
// reads where it is and fields for its four parameters, shows trace.out as it grows
// with each run's results beside it, offers trace.out and moments.csv for download and
// runs the report on a finished scan; and it plans, runs and merges a temperature scan
// as ferokin-scan does, its chains in workers on every core. Everything it needs comes
// from the same directory; it asks no other host for anything.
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
  // once it has ended, and when it started and ended; the moments.csv it left (null
  // when it wrote none); where the program is (as body's data-state), the keys the
  // pad sent, the message of the last refused field value, and the device pixels to
  // one pixel of the screen.
  const record = {
    firstFrameMs: null, frames: 0, messages: [], ended: null, startedMs: null, endedMs: null,
    moments: null, state: null, keysSent: [], parameterMessage: null, screenScale: null, repeating: false,
  };
  window.ferokinPage = record;

  function setStatus(text) {
    element('status').textContent = text;
  }

  // The program's messages, and under them the message of a field's value it refused
  // (until it takes one).
  let programMessages = [];
  function showMessages(lines) {
    programMessages = lines;
    refreshMessages();
  }
  function refreshMessages() {
    const lines = record.parameterMessage ? programMessages.concat([record.parameterMessage]) : programMessages;
    const box = element('messages');
    box.textContent = lines.join('\n');
    box.hidden = lines.length === 0;
  }

  // --- The screen ---

  // The screen as large as the room allows: in portrait the window's width, in
  // landscape the window's height and its width less the side column's (as
  // ferokin-page.css lays them out). Each pixel of the screen becomes the same whole
  // number of device pixels where that still fills most of the room (85 % or more),
  // else the room is filled at a fractional scale; nearest neighbour either way.
  const sideColumn = { least: 288, share: 0.36, most: 544 }; // CSS px, 18rem at the least
  const wholeScaleFill = 0.85;
  function fitScreen() {
    const ratio = window.devicePixelRatio || 1;
    const root = document.documentElement;
    const landscape = window.matchMedia('(orientation: landscape)').matches;
    const side = Math.min(Math.max(sideColumn.least, sideColumn.share * root.clientWidth), sideColumn.most);
    const roomWidth = landscape ? root.clientWidth - side : root.clientWidth;
    const roomHeight = landscape ? root.clientHeight : Infinity;
    const fit = Math.max(0.1, Math.min(roomWidth / width, roomHeight / height)); // CSS px a pixel
    const whole = Math.floor(fit * ratio);
    const scale = whole >= 1 && whole >= wholeScaleFill * fit * ratio ? whole / ratio : fit;
    screen.style.width = `${width * scale}px`;
    screen.style.height = `${height * scale}px`;
    record.screenScale = scale * ratio;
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
          // Every change of where the program is, of a parameter and of row 25 is drawn
          // on the screen, so the page follows them frame by frame, in step with it.
          followProgram(run);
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
        showState('ended');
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

  // A key-down as the browser names it (KeyboardEvent.key and .code) to the program;
  // true when the program takes it.
  function keyDown(keyName, codeName, repeat, modifiers) {
    if (!program || program.ended) return false;
    const m = program.module;
    const key = allocateString(m, keyName);
    const code = allocateString(m, codeName);
    const taken = m._ferokinKeyDown(key, code, repeat ? 1 : 0, modifiers);
    m._free(key);
    m._free(code);
    return taken !== 0;
  }

  screen.addEventListener('keydown', (event) => {
    const modifiers = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.metaKey ? 4 : 0);
    if (keyDown(event.key, event.code, event.repeat, modifiers)) event.preventDefault();
  });

  function allocateString(m, text) {
    const size = m.lengthBytesUTF8(text) + 1;
    const address = m._malloc(size);
    m.stringToUTF8(text, address, size);
    return address;
  }

  // --- Where the program is: its key pad, the legend, row 25 and the parameters ---

  // ferokinState's numbers.
  const stateNames = { 0: 'starting', 1: 'menu', 2: 'run', 11: 'screen-1', 12: 'screen-2', 13: 'screen-3', 14: 'screen-4' };

  // The keys the program reads in each state (control/main_menu.cpp, control/run_loop.cpp,
  // analysis/*_screen.cpp), each with what it does and the word of the screen it belongs
  // to. `key` is the KeyboardEvent.key it sends, `shown` its face, `pad` the word on its
  // button where not the whole `word`; `repeat`: held down, it repeats.
  const parameterKeys = [
    { key: 't', shown: 't', does: 'temperature − 0.005 (in the menu only above 0.01)', repeat: true, lowers: true },
    { key: 'T', shown: 'T', does: 'temperature + 0.005', repeat: true },
    { key: 'h', shown: 'h', does: 'field − 0.001', repeat: true, lowers: true },
    { key: 'H', shown: 'H', does: 'field + 0.001', repeat: true },
  ];
  const lengthKeys = [
    { key: 's', shown: 's', does: 'run length − 100 MCS (only above 100)', repeat: true, lowers: true },
    { key: 'S', shown: 'S', does: 'run length + 100 MCS (only below 25000)', repeat: true },
    { key: 'd', shown: 'd', does: 'equilibration − 100 MCS (only above 0)', repeat: true, lowers: true },
    { key: 'D', shown: 'D', does: 'equilibration + 100 MCS', repeat: true },
  ];
  const backKey = { key: ' ', shown: 'SPACE', word: 'SPACE = powrot do MENU', pad: 'powrot', does: 'back to the menu' };
  const stateKeys = {
    menu: {
      title: 'in the menu',
      keys: [
        { key: 'r', shown: 'r', word: 'Ruszaj', does: 'run: start a run' },
        { key: 'c', shown: 'c', word: 'Czysc', does: 'clear the collected statistics' },
        { key: 'x', shown: 'x', word: 'X-koniec', does: 'end the program' },
        { key: '1', shown: '1', word: '1 - M(t-to)', pad: 'M(t-to)', does: 'the magnetization against time' },
        { key: '2', shown: '2', word: '2 - C(t-to)', pad: 'C(t-to)', does: 'its time autocorrelation and the relaxation time' },
        { key: '3', shown: '3', word: '3 - C(r-ro)', pad: 'C(r-ro)', does: 'the spatial correlation along the diagonals and the correlation length' },
        { key: '4', shown: '4', word: '4 - C(x-xo)', pad: 'C(x-xo)', does: 'the spatial correlation along the axes' },
        ...parameterKeys,
        ...lengthKeys,
      ],
      note: 'A new temperature or field makes the next run start with empty statistics; otherwise a run continues those of the last one.',
      row: 'Row 25: the MCS done, the measurements collected (before the last one) and the magnetization per spin m of the last run.',
    },
    run: {
      title: 'during a run (read once per measurement)',
      keys: [
        { key: 'm', shown: 'm', word: 'Menu', does: 'end the run and go back to the menu (leaves batch mode)' },
        { key: 'n', shown: 'n', does: 'end this run (in batch mode: the next parameter line)' },
        { key: 'c', shown: 'c', word: 'Czysc', does: 'clear the statistics now' },
        ...parameterKeys,
      ],
      note: 'A temperature or field changed during a run acts at once; the statistics are kept.',
      row: 'Row 25: the MCS done, the measurements collected (before the last one) and the magnetization per spin m.',
    },
    'screen-1': {
      title: 'on screen 1, M(t-to)',
      keys: [
        backKey,
        { key: 'ArrowLeft', shown: '←', word: '<- , ->  przesuwanie wykresu', pad: '', does: 'the 2000-sample window 1000 samples earlier' },
        { key: 'ArrowRight', shown: '→', word: '<- , ->  przesuwanie wykresu', pad: '', does: 'the window 1000 samples later' },
      ],
      row: 'Row 25: <M> = the last run\'s mean magnetization per spin, <dM> = its standard deviation. Row 3: the window\'s first sample (2000 pkt od), measurements per MCS (pkt na MCS).',
    },
    'screen-2': {
      title: 'on screen 2, C(t-to)',
      keys: [
        backKey,
        { key: '+', shown: '+', word: '+,- zmiana skali poziomej', pad: '', does: 'a coarser lag step (doubled)' },
        { key: '-', shown: '-', word: '+,- zmiana skali poziomej', pad: '', does: 'a finer lag step (halved)' },
      ],
      row: 'Row 25: Czas rel. = the relaxation time in MCS. Row 3: 400 lags (400 pkt) of the lag step shown (x), measurements per MCS.',
    },
    'screen-3': {
      title: 'on screen 3, C(r-ro)',
      keys: [backKey, { key: 'm', shown: 'm', does: 'back to the menu' }],
      row: 'Row 25: Dlug. korelacji = the correlation length, in lattice spacings along the diagonals.',
    },
    'screen-4': {
      title: 'on screen 4, C(x-xo)',
      keys: [backKey, { key: 'm', shown: 'm', does: 'back to the menu' }],
      row: 'Row 25: Dlug. korelacji = the correlation length, in lattice spacings along the axes.',
    },
    starting: { title: 'while the program starts', keys: [], row: '' },
    ended: { title: 'none: the program has ended', keys: [], row: '' },
  };

  const keypad = element('keypad');
  // The four parameters: ferokinParameter's and ferokinSetParameter's numbers, their
  // fields, and whether a run takes them too.
  const parameters = [
    { which: 0, field: element('temperature'), slider: element('temperature-slider'), inRun: true },
    { which: 1, field: element('field'), slider: element('field-slider'), inRun: true },
    { which: 2, field: element('run-length'), slider: element('run-length-slider'), inRun: false },
    { which: 3, field: element('equilibration'), slider: element('equilibration-slider'), inRun: false },
  ];

  // The pad, the legend and the fields for `state`.
  function showState(state) {
    if (state === record.state) return;
    record.state = state;
    document.body.dataset.state = state;
    stopRepeat();
    const entry = stateKeys[state];
    keypad.replaceChildren(...entry.keys.map((k) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.key = k.key;
      if (k.repeat) button.dataset.repeat = '';
      if (k.repeat) button.classList.add(k.lowers ? 'lowers' : 'raises');
      button.title = k.word ? `${k.does} (${k.word})` : k.does;
      const glyph = document.createElement('kbd');
      glyph.textContent = k.shown;
      button.append(glyph);
      // The screen's word under the key, shortened where the screen gives a line.
      const caption = k.pad !== undefined ? k.pad : k.word;
      if (caption) {
        const word = document.createElement('span');
        word.className = 'word';
        word.lang = 'pl';
        word.textContent = caption;
        button.append(word);
      }
      return button;
    }));
    element('legend-state').textContent = entry.title;
    element('legend-keys').tBodies[0].replaceChildren(...entry.keys.map((k) => {
      const row = document.createElement('tr');
      const cells = [k.shown, k.does, k.word || ''].map((text) => {
        const cell = document.createElement('td');
        cell.textContent = text;
        return cell;
      });
      cells[0].replaceChildren(Object.assign(document.createElement('kbd'), { textContent: k.shown }));
      cells[2].lang = 'pl';
      row.append(...cells);
      return row;
    }), ...(entry.note ? [noteRow(entry.note)] : []));
    element('legend-row').textContent = entry.row;
    element('legend-row').hidden = entry.row === '';
    for (const p of parameters) {
      const takes = state === 'menu' || (state === 'run' && p.inRun);
      p.field.disabled = p.slider.disabled = !takes;
    }
    element('critical').disabled = !(state === 'menu' || state === 'run');
  }

  function noteRow(text) {
    const row = document.createElement('tr');
    const cell = document.createElement('td');
    cell.colSpan = 3;
    cell.className = 'note';
    cell.textContent = text;
    row.append(cell);
    return row;
  }

  // What the page shows of the program, read at each of its frames: where it is, its
  // parameters and row 25.
  function followProgram(run) {
    const m = run.module;
    showState(stateNames[m._ferokinState()] || 'starting');
    for (const p of parameters) {
      const value = m._ferokinParameter(p.which);
      if (value === p.shown) continue;
      p.shown = value;
      p.slider.value = String(value);
      // A field being typed in keeps its text, and so does one that names the value.
      if (!p.editing) {
        if (p.field.value === '' || Number(p.field.value) !== value) p.field.value = shownValue(value);
        p.field.removeAttribute('aria-invalid');
      }
    }
    const row = [0, 1, 2].map((k) => m._ferokinStatusRow(k));
    setText('row-mcs', Number.isNaN(row[0]) ? '–' : String(row[0]));
    setText('row-count', Number.isNaN(row[1]) ? '–' : String(row[1]));
    setText('row-m', Number.isNaN(row[2]) ? '–' : row[2].toFixed(4));
  }

  // A parameter as its field shows it: the keys' single-precision steps leave digits
  // far below any a person types (2.269 + 0.005 is 2.27399999988...).
  function shownValue(value) {
    return String(Number(value.toPrecision(10)));
  }

  function setText(id, text) {
    const e = element(id);
    if (e.textContent !== text) e.textContent = text;
  }

  // A field's text to the program, read there as ferokin.inp's header reads it; a text it
  // refuses leaves its message under the program's.
  function setParameter(p, text) {
    if (!program || program.ended) return;
    const m = program.module;
    const address = allocateString(m, text);
    program.collected = [];
    const taken = m._ferokinSetParameter(p.which, address);
    const lines = program.collected;
    program.collected = null;
    m._free(address);
    if (taken < 0) return; // the program reads no such key now
    record.parameterMessage = taken ? null : lines.join('\n');
    if (taken) p.field.removeAttribute('aria-invalid');
    else p.field.setAttribute('aria-invalid', 'true');
    refreshMessages();
  }

  // A field's text goes to the program when it is committed (Enter, or leaving the
  // field), a slider's at every step.
  for (const p of parameters) {
    p.shown = null;
    p.editing = false;
    p.field.addEventListener('input', () => { p.editing = true; });
    p.field.addEventListener('change', () => {
      p.editing = false;
      setParameter(p, p.field.value);
    });
    p.slider.addEventListener('input', () => setParameter(p, p.slider.value));
  }
  element('critical').addEventListener('click', () => {
    parameters[0].editing = false;
    parameters[0].field.value = '2.269';
    setParameter(parameters[0], '2.269');
  });

  // --- The key pad: a button sends its key down as the keyboard would ---

  const repeatDelayMs = 400;
  const repeatIntervalMs = 80;
  let repeatTimer = 0;
  let pressedButton = null;

  function pressPadKey(button) {
    record.keysSent.push(button.dataset.key);
    keyDown(button.dataset.key, '', false, 0);
  }

  function stopRepeat() {
    clearTimeout(repeatTimer);
    clearInterval(repeatTimer);
    repeatTimer = 0;
    record.repeating = false;
    if (pressedButton) pressedButton.classList.remove('pressed');
    pressedButton = null;
  }

  keypad.addEventListener('pointerdown', (event) => {
    const button = event.target.closest('button[data-key]');
    if (!button || event.button !== 0) return;
    // The screen keeps the focus, and a touch selects nothing.
    event.preventDefault();
    stopRepeat();
    pressedButton = button;
    button.classList.add('pressed');
    button.setPointerCapture(event.pointerId);
    pressPadKey(button);
    if (button.dataset.repeat === undefined) return;
    record.repeating = true;
    repeatTimer = setTimeout(() => {
      repeatTimer = setInterval(() => {
        record.keysSent.push(button.dataset.key);
        keyDown(button.dataset.key, '', true, 0);
      }, repeatIntervalMs);
    }, repeatDelayMs);
  });
  for (const type of ['pointerup', 'pointercancel', 'lostpointercapture'])
    keypad.addEventListener(type, stopRepeat);
  // A long touch opens no menu.
  keypad.addEventListener('contextmenu', (event) => event.preventDefault());
  // Enter or SPACE on a pad button that has the focus: a click without a pointer.
  keypad.addEventListener('click', (event) => {
    const button = event.target.closest('button[data-key]');
    if (button && event.detail === 0) pressPadKey(button);
  });

  // --- Each run's results, from moments.csv ---

  const momentsColumns = 'L,M,J,T,H,seed,chain,measurements,m,abs_m,m2,m4,e,e2';

  // The rows of moments.csv as each run's results: T, H, the means of m and e with their
  // spreads, c = N var(e) / T^2 and chi = N (<m^2> - <|m|>^2) / T.
  function runResults(text) {
    const lines = text.split('\n').filter((line) => line.length > 0);
    if (lines.length === 0 || lines[0] !== momentsColumns) return [];
    const names = momentsColumns.split(',');
    return lines.slice(1).map((line) => {
      const values = {};
      line.split(',').forEach((v, k) => { values[names[k]] = Number(v); });
      const n = values.L * values.M;
      const varianceM = Math.abs(values.m2 - values.m * values.m);
      const varianceE = Math.abs(values.e2 - values.e * values.e);
      return {
        T: values.T, H: values.H, measurements: values.measurements,
        m: values.m, sigmaM: Math.sqrt(varianceM), e: values.e, sigmaE: Math.sqrt(varianceE),
        c: n * varianceE / (values.T * values.T),
        chi: n * (values.m2 - values.abs_m * values.abs_m) / values.T,
      };
    });
  }

  function showResults(text) {
    const shown = (x, digits = 5) => (Number.isFinite(x) ? String(Number(x.toPrecision(digits))) : '–');
    const rows = runResults(text).reverse().map((r) => {
      const row = document.createElement('tr');
      for (const [name, value] of Object.entries(r)) row.dataset[name] = String(value);
      const cells = [shown(r.T), shown(r.H), `${shown(r.m)} ± ${shown(r.sigmaM, 3)}`,
                     `${shown(r.e)} ± ${shown(r.sigmaE, 3)}`, shown(r.c, 4), shown(r.chi, 4)];
      row.append(...cells.map((t) => Object.assign(document.createElement('td'), { textContent: t })));
      row.title = `${r.measurements} measurements`;
      return row;
    });
    element('results').tBodies[0].replaceChildren(...rows);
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
    if (text === run.momentsText) return;
    run.momentsText = text;
    if (run !== program) return;
    showResults(text);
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
    const run = { module: null, ended: false, traceText: '', momentsText: '', traceTimer: 0, input: editor.value, collected: null };
    const seed = element('seed').value;
    const messages = [];
    // Each line the program writes, to standard output or to standard error, is one of
    // its messages, as the desktop's console shows them all; only the message of a
    // field's refused value is the field's.
    const said = (line) => {
      console.log(line);
      if (run.collected) {
        run.collected.push(line);
        return;
      }
      messages.push(line);
      if (run !== program) return;
      record.messages = messages.slice();
      showMessages(messages);
    };
    const module = await createFerokin({ page: pageFor(run), print: said, printErr: said });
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
    record.parameterMessage = null;
    showMessages([]);
    showState('starting');
    for (const p of parameters) p.shown = null;
    for (const id of ['row-mcs', 'row-count', 'row-m']) setText(id, '–');
    element('results').tBodies[0].replaceChildren();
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
    setStatus('Running. Click the screen to give it the keys, or use the key pad.');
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

  // The report of `files` (ferokin.inp, trace.out and, when there is one, moments.csv),
  // shown with its summary and its files to download; `leaveOutFirst` as
  // ferokin-report --leave-out-first.
  async function showReport(files, leaveOutFirst) {
    const box = element('report-box');
    const messages = [];
    // Its summary line and its warnings are shown with the report.
    const module = await createFerokinReport({
      print: (line) => messages.push(line),
      printErr: (line) => messages.push(line),
    });
    module.FS.mkdir('/scan');
    module.FS.chdir('/scan');
    module.FS.writeFile('ferokin.inp', files.input);
    module.FS.writeFile('trace.out', files.trace);
    if (files.moments) module.FS.writeFile('moments.csv', files.moments);
    const status = module.callMain(leaveOutFirst ? ['--leave-out-first'] : []);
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
    return status;
  }

  // The program's run directory as it left it: the moments too, for a report that
  // reads them. As ferokin-report --leave-out-first where it is checked: the bundled
  // scans' header runs only equilibrate.
  element('report').addEventListener('click', () => {
    const run = program;
    if (!run || !run.ended) return;
    showReport({ input: run.input, trace: run.traceText, moments: run.momentsText }, element('leave-out-first').checked)
      .catch((e) => { element('report-messages').textContent = String(e); });
  });

  // --- A temperature scan, planned, run and merged by ferokin-scan's own code ---

  // ferokin-scan's planner, merge and progress live in one module (ferokin-scan.js);
  // the page keeps an instance of it for the scan under way, and each of its workers
  // (ferokin-scan-worker.js), as many as the browser has cores, runs chains in
  // instances of their own. The program is fetched and compiled once, for all of them.
  let scanProgram = null;
  function compiledScanProgram() {
    if (!scanProgram) {
      // From its bytes, whatever type a server gives it.
      scanProgram = fetch('ferokin-scan.wasm').then((response) => {
        if (!response.ok) throw new Error(`ferokin-scan.wasm: ${response.status} ${response.statusText}`);
        return response.arrayBuffer();
      }).then((bytes) => WebAssembly.compile(bytes));
      scanProgram.catch(() => { scanProgram = null; });
    }
    return scanProgram;
  }

  // For the tests and the figures: where the scan is (idle, planning, running,
  // merging, reporting, done, failed, stopped), its plan, the workers and the most of them that ran
  // at once, the chains in the order they started, the progress line and the seconds
  // left, when it started and ended (ms since the page began loading), and its merged
  // files.
  record.scan = { state: 'idle' };

  // The form's fields as ferokin-scan's options; an empty one is left out, and takes
  // ferokin-scan's default (the seed: drawn).
  const scanFields = [['size', 'scan-size'], ['from', 'scan-from'], ['to', 'scan-to'], ['points', 'scan-points'],
    ['field', 'scan-field'], ['seed', 'scan-seed']];
  function scanArguments() {
    return scanFields.map(([option, id]) => [option, element(id).value])
      .filter(([, value]) => value !== '').map(([option, value]) => `--${option}=${value}`);
  }

  function showScanMessages(lines) {
    const box = element('scan-messages');
    box.textContent = lines.join('\n');
    box.hidden = lines.length === 0;
  }

  function setScanState(state) {
    record.scan.state = state;
    element('scan').dataset.state = state;
    const busy = ['planning', 'running', 'merging', 'reporting'].includes(state);
    element('scan-run').disabled = busy;
    element('scan-stop').disabled = state !== 'running';
    for (const [, id] of scanFields) element(id).disabled = busy;
  }

  function setScanLink(id, text, type) {
    const link = element(id);
    if (link.href.startsWith('blob:')) URL.revokeObjectURL(link.href);
    link.removeAttribute('href');
    link.hidden = text === null;
    if (text !== null) link.href = URL.createObjectURL(new Blob([text], { type }));
  }

  // The scan under way: the plan module, its workers and each chain's run.
  let scan = null;

  async function runScan() {
    if (scan) return;
    const attempt = { workers: [], stopped: false };
    scan = attempt;
    setScanState('planning');
    showScanMessages([]);
    setScanLink('scan-trace', null);
    setScanLink('scan-moments', null);
    element('scan-progress').value = 0;
    element('scan-status').textContent = 'Planning…';
    const messages = [];
    let module;
    try {
      const compiled = await compiledScanProgram();
      module = await createFerokinScan({
        instantiateWasm: (imports, receive) => {
          WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
          return {};
        },
        print: (line) => messages.push(line),
        printErr: (line) => messages.push(line),
      });
      attempt.module = module;
      attempt.compiled = compiled;
      attempt.messages = messages;
    } catch (e) {
      scan = null;
      setScanState('failed');
      element('scan-status').textContent = 'Not started.';
      showScanMessages([String(e)]);
      return;
    }
    const words = allocateString(module, scanArguments().join('\n'));
    const planText = module.UTF8ToString(module._ferokinScanPlan(words));
    module._free(words);
    if (planText === '') {
      scan = null;
      setScanState('failed');
      element('scan-status').textContent = 'Not started: see the message below.';
      showScanMessages(messages);
      return;
    }
    const plan = JSON.parse(planText);
    attempt.plan = plan;
    // The longest first, so that the last to start are short ones and the workers end
    // together; chains of equal length in chain order, as ferokin-scan runs them.
    const order = plan.chains.slice().sort((a, b) => b.attempts - a.attempts);
    const atOnce = Math.max(1, Math.min(navigator.hardwareConcurrency || 1, order.length));
    const runs = new Map(order.map((chain) => [chain.number, { chain, records: 0, started: null, ended: null, result: null }]));
    attempt.order = order;
    attempt.runs = runs;
    attempt.atOnce = atOnce;
    const totalRecords = order.reduce((sum, chain) => sum + chain.records, 0);
    Object.assign(record.scan, {
      plan, workers: atOnce, mostAtOnce: 0, started: [], progressLine: null, lines: [], secondsLeft: null, recordsWhileRunning: 0,
      records: 0, totalRecords, startedMs: performance.now(), endedMs: null, trace: null, moments: null,
    });
    element('scan-progress').max = totalRecords;
    if (plan.seedDrawn) element('scan-seed').value = plan.seed;
    setScanState('running');
    const seconds = () => (performance.now() - record.scan.startedMs) / 1000;

    const showProgress = (ended) => {
      const count = order.length;
      const data = module._malloc(count * 24);
      const left = module._malloc(8);
      order.forEach((chain, k) => {
        const run = runs.get(chain.number);
        module.HEAPF64.set([chain.attempts, run.started === null ? NaN : run.started,
          run.ended === null ? NaN : run.ended], data / 8 + 3 * k);
      });
      let records = 0;
      for (const run of runs.values()) records += run.records;
      const line = module.UTF8ToString(module._ferokinScanProgress(data, count, records, atOnce, seconds(), ended ? 1 : 0, left));
      const secondsLeft = module.HEAPF64[left / 8];
      module._free(data);
      module._free(left);
      Object.assign(record.scan, { records, progressLine: line, secondsLeft: Number.isNaN(secondsLeft) ? null : secondsLeft });
      if (record.scan.lines[record.scan.lines.length - 1] !== line) record.scan.lines.push(line);
      element('scan-progress').value = records;
      element('scan-status').textContent = line;
    };
    showProgress(false);
    attempt.timer = setInterval(() => showProgress(false), 250);

    let next = 0;
    let running = 0;
    await new Promise((allEnded) => {
      const startNext = (worker) => {
        if (attempt.stopped) return;
        if (next >= order.length) {
          worker.terminate();
          if (running === 0) allEnded();
          return;
        }
        const chain = order[next++];
        const run = runs.get(chain.number);
        run.started = seconds();
        running += 1;
        record.scan.mostAtOnce = Math.max(record.scan.mostAtOnce, running);
        record.scan.started.push(chain.number);
        worker.current = chain.number;
        worker.postMessage({ chain: { number: chain.number, seed: chain.seed, input: chain.input, records: chain.records },
          recordBytes: plan.recordBytes });
      };
      const finish = (worker, result) => {
        const run = runs.get(result.number);
        run.ended = seconds();
        run.result = result;
        run.records = result.trace === null ? 0 : Math.min(Math.floor(result.trace.length / plan.recordBytes), run.chain.records);
        running -= 1;
        worker.current = null;
        // A chain's end is when the time left can first be told, and changes most.
        showProgress(false);
        startNext(worker);
      };
      attempt.allEnded = allEnded;
      for (let k = 0; k < atOnce; ++k) {
        const worker = new Worker('ferokin-scan-worker.js');
        attempt.workers.push(worker);
        worker.onmessage = (event) => {
          const message = event.data;
          if (message.ended) {
            finish(worker, message);
          } else {
            runs.get(message.number).records = message.records;
            record.scan.recordsWhileRunning += 1;
          }
        };
        // A worker that fails outside its program (one that cannot start, or cannot
        // load the program) fails the scan: it would fail every chain it was given.
        worker.onerror = (event) => {
          event.preventDefault();
          failScan(attempt, [`ferokin-scan-worker.js: ${event.message || 'the worker could not start'}`]);
        };
        worker.postMessage({ wasm: attempt.compiled });
        startNext(worker);
      }
    });
    clearInterval(attempt.timer);
    for (const worker of attempt.workers) worker.terminate();
    if (attempt.stopped) return;
    showProgress(true);
    await mergeScan(attempt);
  }

  // Each chain's files where ferokin-scan keeps them (chains/NAME/: its ferokin.inp, its
  // exit status, trace.out, moments.csv), merged by ferokin-scan's merge, which checks
  // every chain first; then the report of the merged files, which hold no
  // equilibrations.
  async function mergeScan(attempt) {
    setScanState('merging');
    const { module, plan } = attempt;
    const fs = module.FS;
    const failures = [];
    fs.mkdir('/scan');
    fs.mkdir('/scan/chains');
    for (const chain of plan.chains) {
      const { result } = attempt.runs.get(chain.number);
      const here = `/scan/chains/${chain.name}`;
      fs.mkdir(here);
      fs.writeFile(`${here}/ferokin.inp`, chain.input);
      if (result.status !== null) fs.writeFile(`${here}/status`, `${result.status}\n`);
      if (result.trace !== null) fs.writeFile(`${here}/trace.out`, result.trace);
      if (result.moments !== null) fs.writeFile(`${here}/moments.csv`, result.moments);
      if (result.status !== 0 && result.messages.length > 0) failures.push(`chains/${chain.name}: ${result.messages[0]}`);
    }
    const { messages } = attempt;
    messages.length = 0;
    const path = allocateString(module, '/scan');
    const merged = module._ferokinScanMerge(path);
    module._free(path);
    record.scan.endedMs = performance.now();
    scan = null;
    if (merged < 0) {
      setScanState('failed');
      element('scan-status').textContent = 'Not merged: see the message below.';
      showScanMessages(failures.slice(0, 5).concat(messages));
      return;
    }
    const read = (name) => (fs.analyzePath(`/scan/${name}`).exists ? fs.readFile(`/scan/${name}`, { encoding: 'utf8' }) : null);
    const files = { input: read('ferokin.inp'), trace: read('trace.out'), moments: read('moments.csv') };
    Object.assign(record.scan, { trace: files.trace, moments: files.moments, blocks: merged });
    setScanLink('scan-trace', files.trace, 'text/plain');
    setScanLink('scan-moments', files.moments, 'text/csv');
    element('scan-status').textContent = `${record.scan.progressLine}; merged ${merged} blocks of ${plan.chains.length} chains (seed ${plan.seed})`;
    setScanState('reporting');
    try {
      await showReport(files, false);
    } catch (e) {
      element('report-messages').textContent = String(e);
    }
    setScanState('done');
  }

  // The scan given up for a reason outside its chains: its workers ended, nothing merged.
  function failScan(attempt, lines) {
    if (attempt !== scan) return;
    attempt.stopped = true;
    clearInterval(attempt.timer);
    for (const worker of attempt.workers) worker.terminate();
    scan = null;
    record.scan.endedMs = performance.now();
    setScanState('failed');
    element('scan-status').textContent = 'Not finished: see the message below.';
    showScanMessages(lines);
    attempt.allEnded();
  }

  // Stop: the workers are ended where they are; nothing of the scan is kept.
  function stopScan() {
    const attempt = scan;
    if (!attempt || !attempt.runs) return;
    attempt.stopped = true;
    clearInterval(attempt.timer);
    for (const worker of attempt.workers) worker.terminate();
    let finished = 0;
    for (const run of attempt.runs.values()) finished += run.result !== null && run.result.status === 0 ? 1 : 0;
    scan = null;
    record.scan.endedMs = performance.now();
    setScanState('stopped');
    attempt.allEnded();
    element('scan-status').textContent = `Stopped: ${finished} of ${attempt.order.length} chains had finished; nothing is merged.`;
  }

  element('scan-form').addEventListener('submit', (event) => {
    event.preventDefault();
    runScan().catch((e) => {
      scan = null;
      setScanState('failed');
      showScanMessages([String(e)]);
    });
  });
  element('scan-stop').addEventListener('click', stopScan);

  // --- At load: the demo, started ---

  fitScreen();
  showState('starting');
  setScanState('idle');
  loadExample('demo.inp')
    .then(start)
    .catch((e) => { setStatus('Not started.'); showMessages([String(e)]); });
})();
