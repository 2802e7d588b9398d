// The page's side of the web host: draws the cell grid, turns keyboard events
// into the PC's keys, sounds tones, prints, and keeps the player's files.
(function () {
  'use strict';

  const PROGRAMS = {
    quillriddle: { script: 'quillriddle.js', factory: 'QuillRiddle', args: ['--play-dir'], cols: 80 },
    quillriddle40: { script: 'quillriddle40.js', factory: 'QuillRiddle40', args: ['--play-dir'], cols: 40 },
    pagelamp: { script: 'pagelamp.js', factory: 'Pagelamp', args: ['QUILL'], cols: 80 },
  };
  // The games' play directory ($XDG_DATA_HOME/quillriddle, set in pre.js), kept in IndexedDB.
  const PLAY_DIRECTORY = '/data/quillriddle';
  const ROWS = 25;
  const TICK_SECONDS = 1 / 18.2;
  const MAX_SOUND_LAG = 0.5;  // seconds of tones queued at most: the game never waits on sound

  const params = new URLSearchParams(location.search);
  const programName = PROGRAMS[params.get('p')] ? params.get('p') : 'quillriddle';
  const program = PROGRAMS[programName];
  const mono = params.get('mono') === '1';

  const display = document.getElementById('display');
  const canvas = document.getElementById('screen');
  const ctx = canvas.getContext('2d', { alpha: false });
  const cursorEl = document.getElementById('cursor');
  const statusEl = document.getElementById('status');
  let module = null;

  // ---- Colours and glyphs, from the programs' own tables -------------------------

  let palette = [];   // 16 CSS colours of the PC
  let glyphs = [];    // code page 437 byte -> string
  const byteOfChar = new Map();

  function loadTables(m) {
    for (let i = 0; i < 16; i++) {
      const rgb = m._qr_palette(i);
      palette.push('#' + rgb.toString(16).padStart(6, '0'));
    }
    for (let b = 0; b < 256; b++) {
      const s = String.fromCodePoint(m._qr_cp437(b));
      glyphs.push(s);
      if (b >= 32 && b !== 127 && !byteOfChar.has(s)) byteOfChar.set(s, b);
    }
  }

  // How a cell looks: colours, or the monochrome adapter's bold/underline/reverse.
  function look(attr) {
    if (mono) {
      const bits = module._qr_mono_look(attr);
      const bold = bits & 1, underline = bits & 2, reverse = bits & 4, blank = bits & 8;
      const ink = bold ? '#ffffff' : '#aaaaaa';
      if (reverse) return { fg: '#000000', bg: ink, underline: false, blank: !!blank };
      return { fg: ink, bg: '#000000', underline: !!underline, blank: !!blank };
    }
    return { fg: palette[attr & 15], bg: palette[(attr >> 4) & 7], underline: false, blank: false };
  }

  // ---- The grid ------------------------------------------------------------------

  let cols = program.cols;
  let cellW = 8, cellH = 16, scaleX = 1;
  let shown = null;           // what the canvas shows: 2 bytes a cell
  let current = null;         // what the program last presented
  let cursor = { row: 1, col: 1, visible: false, insert: false };

  function layout() {
    const dpr = window.devicePixelRatio || 1;
    const availW = Math.max(320, window.innerWidth - 16) * dpr;
    const availH = Math.max(200, window.innerHeight - 140) * dpr;
    // Whole device pixels per cell keep the text crisp; 40 columns are drawn double width.
    scaleX = cols === 40 ? 2 : 1;
    let h = Math.floor(availH / ROWS);
    for (; h > 8; h--) {
      const w = Math.round(h * 0.5);
      if (w * scaleX * cols <= availW) break;
    }
    cellH = Math.max(8, h);
    cellW = Math.round(cellH * 0.5);
    canvas.width = cellW * scaleX * cols;
    canvas.height = cellH * ROWS;
    canvas.style.width = canvas.width / dpr + 'px';
    canvas.style.height = canvas.height / dpr + 'px';
    shown = null;
    if (current) paint();
  }

  // Box-drawing characters as lines, so that the frames join from cell to cell:
  // up, down, left, right: 0 none, 1 single, 2 double.
  const BOX = {
    '│': '1100', '┤': '1110', '╡': '1120', '╢': '2210', '╖': '0210', '╕': '0120', '╣': '2220',
    '║': '2200', '╗': '0220', '╝': '2020', '╜': '2010', '╛': '1020', '┐': '0110', '└': '1001',
    '┴': '1011', '┬': '0111', '├': '1101', '─': '0011', '┼': '1111', '╞': '1102', '╟': '2201',
    '╚': '2002', '╔': '0202', '╩': '2022', '╦': '0222', '╠': '2202', '═': '0022', '╬': '2222',
    '╧': '1022', '╨': '2011', '╤': '0122', '╥': '0211', '╙': '2001', '╘': '1002', '╒': '0102',
    '╓': '0201', '╫': '2211', '╪': '1122', '┘': '1010', '┌': '0101',
  };
  const BLOCKS = {
    '█': [0, 0, 1, 1], '▄': [0, 0.5, 1, 0.5], '▌': [0, 0, 0.5, 1], '▐': [0.5, 0, 0.5, 1], '▀': [0, 0, 1, 0.5],
  };
  const SHADES = { '░': 0.25, '▒': 0.5, '▓': 0.75 };

  function drawBox(spec, x, y, w, h) {
    const [u, d, l, r] = [...spec].map(Number);
    const lw = Math.max(1, Math.round(h / 16));
    const cx = x + Math.floor(w / 2), cy = y + Math.floor(h / 2);
    const gx = Math.max(lw + 1, Math.round(w / 5)), gy = Math.max(lw + 1, Math.round(h / 8));
    const hline = (x0, x1, yy) => ctx.fillRect(Math.min(x0, x1), yy, Math.abs(x1 - x0) + lw, lw);
    const vline = (y0, y1, xx) => ctx.fillRect(xx, Math.min(y0, y1), lw, Math.abs(y1 - y0) + lw);
    const vert = u === 2 || d === 2, horiz = l === 2 || r === 2;
    if (r === 1) hline(vert ? cx + gx : cx, x + w, cy);
    if (l === 1) hline(x, vert ? cx - gx : cx, cy);
    if (u === 1) vline(y, horiz ? cy - gy : cy, cx);
    if (d === 1) vline(horiz ? cy + gy : cy, y + h, cx);
    if (r === 2) { hline(u ? cx + gx : cx - gx, x + w, cy - gy); hline(d ? cx + gx : cx - gx, x + w, cy + gy); }
    if (l === 2) { hline(x, u ? cx - gx : cx + gx, cy - gy); hline(x, d ? cx - gx : cx + gx, cy + gy); }
    if (u === 2) { vline(y, l ? cy - gy : cy + gy, cx - gx); vline(y, r ? cy - gy : cy + gy, cx + gx); }
    if (d === 2) { vline(l ? cy + gy : cy - gy, y + h, cx - gx); vline(r ? cy + gy : cy - gy, y + h, cx + gx); }
  }

  function drawCell(i) {
    const ch = current[2 * i], attr = current[2 * i + 1];
    const row = Math.floor(i / cols), col = i % cols;
    const w = cellW * scaleX, x = col * w, y = row * cellH;
    const lk = look(attr);
    ctx.fillStyle = lk.bg;
    ctx.fillRect(x, y, w, cellH);
    if (lk.blank) return;
    const g = glyphs[ch];
    ctx.fillStyle = lk.fg;
    if (BOX[g]) drawBox(BOX[g], x, y, w, cellH);
    else if (BLOCKS[g]) { const [a, b, c, d] = BLOCKS[g]; ctx.fillRect(x + a * w, y + b * cellH, c * w, d * cellH); }
    else if (SHADES[g]) { ctx.globalAlpha = SHADES[g]; ctx.fillRect(x, y, w, cellH); ctx.globalAlpha = 1; }
    else if (g !== ' ' && g !== '\u00a0') {
      ctx.save();
      ctx.translate(x, y + cellH / 2);
      ctx.scale(scaleX, 1);
      ctx.fillText(g, 0, 0, cellW);
      ctx.restore();
    }
    if (lk.underline) ctx.fillRect(x, y + cellH - Math.max(1, Math.round(cellH / 16)), w, Math.max(1, Math.round(cellH / 16)));
  }

  function paint() {
    ctx.font = Math.round(cellH * 0.8) + 'px "DejaVu Sans Mono", "Liberation Mono", monospace';
    ctx.textBaseline = 'middle';
    const n = ROWS * cols;
    for (let i = 0; i < n; i++) {
      if (shown && shown[2 * i] === current[2 * i] && shown[2 * i + 1] === current[2 * i + 1]) continue;
      drawCell(i);
    }
    shown = current.slice();
    placeCursor();
  }

  function placeCursor() {
    const dpr = window.devicePixelRatio || 1;
    if (!cursor.visible) { cursorEl.hidden = true; return; }
    const w = cellW * scaleX / dpr, h = cellH / dpr;
    const i = (cursor.row - 1) * cols + (cursor.col - 1);
    const height = cursor.insert ? h : Math.max(2, h / 8);
    cursorEl.hidden = false;
    cursorEl.style.left = (cursor.col - 1) * w + 'px';
    cursorEl.style.top = (cursor.row - 1) * h + (h - height) + 'px';
    cursorEl.style.width = w + 'px';
    cursorEl.style.height = height + 'px';
    cursorEl.style.background = current ? look(current[2 * i + 1]).fg : '#aaa';
  }

  // ---- Keys ----------------------------------------------------------------------

  const NAMED = {
    ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right', Home: 'Home', End: 'End',
    PageUp: 'PgUp', PageDown: 'PgDn', Insert: 'Ins', Delete: 'Del', Enter: 'Enter', Escape: 'Esc',
    Backspace: 'Backspace', Tab: 'Tab',
  };

  // A keyboard event as the name of a PC key (the names of the headless scripts).
  function keyName(e) {
    const k = e.key;
    if (/^F([1-9]|10)$/.test(k)) return e.altKey && /^F[345]$/.test(k) ? 'Alt+' + k : k;
    if (k === 'Tab' && e.shiftKey) return 'Shift+Tab';
    if (e.ctrlKey && !e.altKey && (k === 'ArrowLeft' || k === 'ArrowRight')) return 'Ctrl+' + NAMED[k];
    if (NAMED[k] && !e.altKey) return NAMED[k];
    const letter = /^Key([A-Z])$/.exec(e.code), digit = /^Digit([0-9])$/.exec(e.code);
    if (e.altKey && !e.ctrlKey) {
      // Alt+1 ... Alt+0 stand for F1 ... F10, as in the terminal, for keys a browser keeps.
      if (letter) return 'Alt+' + letter[1];
      if (digit) return 'F' + (digit[1] === '0' ? 10 : digit[1]);
      return null;
    }
    if (e.ctrlKey && !e.altKey) return letter ? 'code:' + (letter[1].charCodeAt(0) - 64) : null;
    if ([...k].length === 1 && byteOfChar.has(k)) return 'code:' + byteOfChar.get(k);
    return null;
  }

  const keys = [];
  let keyWaiter = null;

  function pressKey(name) {
    keys.push(name);
    startAudio();
    if (keyWaiter) keyWaiter();
  }

  window.addEventListener('keydown', (e) => {
    if (e.target instanceof HTMLInputElement || document.querySelector('dialog[open]')) return;
    const name = keyName(e);
    if (!name) return;
    e.preventDefault();  // F1 help, F3 find, F5 reload, Alt menus, Backspace navigation
    e.stopPropagation();
    pressKey(name);
  }, true);
  window.addEventListener('keyup', (e) => { if (e.key === 'Alt' || e.key === 'F10') e.preventDefault(); }, true);

  const fkeys = document.getElementById('fkeys');
  ['Esc', 'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10'].forEach((name) => {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = name;
    b.addEventListener('mousedown', (e) => e.preventDefault());  // the screen keeps the focus
    b.addEventListener('click', () => { pressKey(name); display.focus(); });
    fkeys.appendChild(b);
  });

  // ---- Sound ---------------------------------------------------------------------

  let audio = null, soundEnd = 0, oscillators = [];
  const muteBox = document.getElementById('mute');
  muteBox.checked = localStorage.getItem('qr-mute') === '1';
  muteBox.addEventListener('change', () => localStorage.setItem('qr-mute', muteBox.checked ? '1' : '0'));

  // Browsers allow sound only after the person has used the page.
  function startAudio() {
    if (!audio && window.AudioContext) audio = new AudioContext();
  }

  const CLICK_SECONDS = 0.004;
  window.qrTonesPlayed = 0;

  // `audible` is false for the clock's click: a blip too short to be a tone.
  function tone(freq, ticks, audible) {
    if (!audio || muteBox.checked) return;
    const now = audio.currentTime;
    if (audible && ticks <= 0) {
      oscillators.forEach((o) => { try { o.stop(); } catch (e) { /* already ended */ } });
      oscillators = [];
      soundEnd = now;
      return;
    }
    const start = Math.max(now, soundEnd);
    if (start - now > MAX_SOUND_LAG) return;  // a flood of tones is cut, never queued
    const o = audio.createOscillator(), g = audio.createGain();
    o.type = 'square';
    o.frequency.value = freq;
    g.gain.value = 0.08;
    o.connect(g).connect(audio.destination);
    soundEnd = start + (audible ? ticks * TICK_SECONDS : CLICK_SECONDS);
    window.qrTonesPlayed++;
    o.start(start);
    o.stop(soundEnd);
    o.onended = () => { oscillators = oscillators.filter((x) => x !== o); };
    oscillators.push(o);
  }

  // ---- Printing ------------------------------------------------------------------

  let printJob = [];
  window.qrPrintouts = [];   // every printout of this visit, as text

  // A finished printout is shown by the browser's print dialog, laid out as on
  // paper: the printer's pages split at form feeds.
  function printEnd(show) {
    const bytes = printJob;
    printJob = [];
    if (!show || !bytes.length) return;
    let text = '';
    for (const b of bytes) text += b === 13 ? '' : b === 10 || b === 12 ? String.fromCharCode(b) : glyphs[b];
    window.qrPrintouts.push(text);
    const out = document.getElementById('printout');
    out.replaceChildren();
    text.split('\f').forEach((sheet) => {
      const pre = document.createElement('pre');
      pre.textContent = sheet;
      out.appendChild(pre);
    });
    setTimeout(() => window.print(), 0);
  }

  // ---- Files ---------------------------------------------------------------------

  function persist() {
    return new Promise((resolve) => module.FS.syncfs(false, (err) => {
      if (err) status('Could not save to the browser storage: ' + err);
      resolve();
    }));
  }

  function playFiles() {
    return module.FS.readdir(PLAY_DIRECTORY).filter((n) => n !== '.' && n !== '..' &&
      module.FS.isFile(module.FS.stat(PLAY_DIRECTORY + '/' + n).mode));
  }

  document.getElementById('export').addEventListener('click', () => {
    if (!module) return;
    const list = document.getElementById('filelist');
    list.replaceChildren();
    playFiles().forEach((name) => {
      const li = document.createElement('li'), a = document.createElement('a');
      a.textContent = name;
      a.download = name;
      a.href = URL.createObjectURL(new Blob([module.FS.readFile(PLAY_DIRECTORY + '/' + name)]));
      li.appendChild(a);
      list.appendChild(li);
    });
    if (!list.children.length) list.textContent = 'No files yet.';
    document.getElementById('files').showModal();
  });

  document.getElementById('import').addEventListener('change', async (e) => {
    const file = e.target.files[0];
    if (!file || !module) return;
    const name = file.name.replace(/[^A-Za-z0-9._-]/g, '_');
    module.FS.writeFile(PLAY_DIRECTORY + '/' + name, new Uint8Array(await file.arrayBuffer()));
    await persist();
    status('Imported ' + name + ': open it with FILE (F4).');
    e.target.value = '';
    display.focus();
  });

  // ---- The host's calls ----------------------------------------------------------

  function status(text) { statusEl.textContent = text; }

  const page = {
    present(ptr, rows, c, curRow, curCol, curVisible, curInsert) {
      if (c !== cols) { cols = c; layout(); }
      current = module.HEAPU8.slice(ptr, ptr + rows * c * 2);
      cursor = { row: curRow, col: curCol, visible: !!curVisible, insert: !!curInsert };
      paint();
      if (!window.qrFirstFrameMs) window.qrFirstFrameMs = performance.now();
    },
    takeKey(buf, size) {
      const name = keys.shift();
      if (name === undefined) return 0;
      module.stringToUTF8(name, buf, size);
      return name.length;
    },
    discardKeys() { keys.length = 0; },
    waitKey(ms) {
      if (keys.length) return Promise.resolve(1);
      return new Promise((resolve) => {
        let timer = null;
        keyWaiter = () => { keyWaiter = null; clearTimeout(timer); resolve(1); };
        if (ms >= 0) timer = setTimeout(() => { keyWaiter = null; resolve(0); }, ms);
      });
    },
    sleep(ms) {
      return new Promise((resolve) => setTimeout(resolve, ms));
    },
    tone,
    printWrite(ptr, len) { for (const b of module.HEAPU8.subarray(ptr, ptr + len)) printJob.push(b); },
    printEnd,
    persist,
    status,
    ended() { status('The program has ended. Reload the page or choose a program to start again.'); },
  };

  // Tests read the grid the program presented.
  window.qrScreen = () => {
    if (!current) return null;
    const rows = [];
    const attrs = [];
    for (let r = 0; r < ROWS; r++) {
      let t = '';
      const a = [];
      for (let c = 0; c < cols; c++) { t += glyphs[current[2 * (r * cols + c)]]; a.push(current[2 * (r * cols + c) + 1]); }
      rows.push(t);
      attrs.push(a);
    }
    return { rows, attrs, cols, cursor, cellW: cellW * scaleX, cellH, palette };
  };
  window.qrPressKey = pressKey;
  window.qrFiles = () => (module ? playFiles() : []);
  window.qrReadFile = (name) => (module ? Array.from(module.FS.readFile(PLAY_DIRECTORY + '/' + name)) : null);

  // ---- Start ---------------------------------------------------------------------

  document.querySelectorAll('nav a').forEach((a) => {
    const url = new URL(a.href);
    if (mono) url.searchParams.set('mono', '1');
    a.href = url.search;
    if (a.dataset.program === programName) a.classList.add('current');
  });
  const monoBox = document.getElementById('mono');
  monoBox.checked = mono;
  monoBox.addEventListener('change', () => {
    params.set('mono', monoBox.checked ? '1' : '0');
    location.search = params.toString();
  });
  window.addEventListener('resize', layout);

  const script = document.createElement('script');
  script.src = program.script;
  script.onload = () => {
    // The object handed to the factory becomes the module itself.
    module = {
      arguments: program.args.concat(mono ? ['--mono'] : []),
      qrPage: page,
      qrPlayDirectory: PLAY_DIRECTORY,
      print: (t) => console.log(t),
      printErr: (t) => console.warn(t),
      onRuntimeInitialized: () => { loadTables(module); layout(); },
    };
    window.qrModule = module;
    window[program.factory](module);
  };
  document.body.appendChild(script);
  display.focus();
})();
