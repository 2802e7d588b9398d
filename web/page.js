// The page's side of the web host: draws the cell grid, turns keyboard events
// into the PC's keys, sounds tones, prints, and keeps the player's files.
(function () {
  'use strict';

  // Narrow screens (a phone held upright) get the 40-column layouts (index.html).
  const narrow = window.qrNarrow;
  // `ctrl`: the letters a program reads with Ctrl held; the browser keeps the other Ctrl keys.
  const PROGRAMS = {
    quillriddle: { script: 'quillriddle.js', factory: 'QuillRiddle', args: ['--play-dir'], cols: 80, ctrl: 'K' },
    quillriddle40: { script: 'quillriddle40.js', factory: 'QuillRiddle40', args: ['--play-dir'], cols: 40, ctrl: 'K' },
    pagelamp: { script: 'pagelamp.js', factory: 'Pagelamp', args: narrow ? ['--columns', '40', 'QUILL40'] : ['QUILL'],
      cols: narrow ? 40 : 80, ctrl: 'CF' },
  };
  const ROWS = 25;
  const TICK_SECONDS = 1 / 18.2;
  const MAX_SOUND_LAG = 0.5;  // seconds of tones queued at most: the game never waits on sound

  const params = new URLSearchParams(location.search);
  const programName = window.qrProgramName;  // chosen in index.html, where its files start loading
  const program = PROGRAMS[programName];
  let mono = params.get('mono') === '1';

  const display = document.getElementById('display');
  const canvas = document.getElementById('screen');
  const ctx = canvas.getContext('2d', { alpha: false });
  const cursorEl = document.getElementById('cursor');
  const keysEl = document.getElementById('keys');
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

  const MIN_ROW_PX = 12;   // CSS px: the lowest text row that stays readable on a phone
  const TALL_ROW_PX = 18;  // where width runs out first, rows may grow to this, taller than the PC's

  function layout() {
    const dpr = window.devicePixelRatio || 1;
    const availW = Math.max(200, document.documentElement.clientWidth - 8) * dpr;
    // The window's height less the page's own rows; where that is too little for a
    // readable grid (a phone on its side), the grid takes the whole height and the
    // page scrolls down to its keys.
    const around = document.querySelector('header').offsetHeight + keysEl.offsetHeight + 32;
    let availH = window.innerHeight - around;
    if (availH < ROWS * 16) availH = window.innerHeight - 8;
    availH *= dpr;
    // Whole device pixels per cell keep the text crisp; 40 columns are drawn double width.
    scaleX = cols === 40 ? 2 : 1;
    const widest = Math.max(2, Math.floor(availW / (cols * scaleX)));
    const fitH = Math.floor(availH / ROWS);
    const pcH = 2 * widest;  // the PC's cell is twice as high as an 80-column cell is wide
    const h = Math.min(fitH, Math.max(pcH, Math.round(TALL_ROW_PX * dpr)));
    cellH = Math.max(h, Math.round(MIN_ROW_PX * dpr));
    cellW = Math.max(2, Math.min(widest, Math.floor(cellH / 2)));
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

  // How far one line of an arm reaches toward the cell's middle, in gaps between
  // the two lines of a double line: 1 stops short of the middle by a gap, 0 ends
  // in the middle, -1 goes a gap past it. `beside` and `across` are the arms at
  // either side of the line (for a double arm: the side it runs on, then the other).
  function reach(arm, beside, across, opposite) {
    if (arm === 1) {
      if (beside < 2 && across < 2) return 0;
      if (opposite === 1) return 0;           // a single line straight through
      return beside === 2 && across === 2 ? 1 : -1;  // meets a double line, or turns a corner
    }
    if (beside === 2) return 1;
    if (beside === 1) return 0;
    return across === 1 ? 0 : -1;             // the outer line of a corner
  }

  function drawBox(spec, x, y, w, h) {
    const [u, d, l, r] = [...spec].map(Number);
    const lw = Math.max(1, Math.round(h / 16));
    const cx = x + Math.floor(w / 2), cy = y + Math.floor(h / 2);
    const gx = Math.max(lw + 1, Math.round(w / 5)), gy = Math.max(lw + 1, Math.round(h / 8));
    const hline = (x0, x1, yy) => ctx.fillRect(Math.min(x0, x1), yy, Math.abs(x1 - x0) + lw, lw);
    const vline = (y0, y1, xx) => ctx.fillRect(xx, Math.min(y0, y1), lw, Math.abs(y1 - y0) + lw);
    // Each arm as its lines: [offset across the arm, the arm beside that line, the arm across].
    const lines = (arm, a, b) => (arm === 2 ? [[-1, a, b], [1, b, a]] : arm === 1 ? [[0, a, b]] : []);
    for (const [o, s1, s2] of lines(r, u, d)) hline(cx + reach(r, s1, s2, l) * gx, x + w, cy + o * gy);
    for (const [o, s1, s2] of lines(l, u, d)) hline(x, cx - reach(l, s1, s2, r) * gx, cy + o * gy);
    for (const [o, s1, s2] of lines(d, l, r)) vline(cy + reach(d, s1, s2, u) * gy, y + h, cx + o * gx);
    for (const [o, s1, s2] of lines(u, l, r)) vline(y, cy - reach(u, s1, s2, d) * gy, cx + o * gx);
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

  // The PC's text cursor blinks by itself: the VGA shows it for 16 frames of its
  // 70 Hz picture, then hides it for 16. A timer does it (its opacity alone
  // changes, which needs no layout or paint). Every blink is a new frame for the
  // whole browser, so after a spell with no key pressed and the cursor not moved
  // it rests lit, as GTK's text fields do: a page then draws only when its
  // screen changes (the solve clock once a second), and an idle page nothing.
  const BLINK_MS = Math.round(16 * 1000 / 70);
  const BLINK_REST_MS = 10000;
  let blinkTimer = null, blinkOn = true, blinkUntil = 0, blinkAt = '', cursorLook = '';

  function showCursor(on) {
    if (blinkOn === on) return;
    blinkOn = on;
    cursorEl.style.opacity = on ? 1 : 0;
  }

  function blink() {
    if (blinkOn && performance.now() > blinkUntil) {
      clearInterval(blinkTimer);
      blinkTimer = null;
      return;
    }
    showCursor(!blinkOn);
  }

  // Blinks for the next spell; `lit`: shown at once, and blinking from there.
  function blinkAgain(lit) {
    if (!cursor.visible) return;
    blinkUntil = performance.now() + BLINK_REST_MS;
    if (lit) {
      clearInterval(blinkTimer);
      blinkTimer = null;
      showCursor(true);
    }
    if (!blinkTimer) blinkTimer = setInterval(blink, BLINK_MS);
  }

  // Sets only what changed: a style written again, even to the same value, may
  // cost the browser a frame.
  function placeCursor() {
    const dpr = window.devicePixelRatio || 1;
    if (!cursor.visible) {
      if (!cursorEl.hidden) cursorEl.hidden = true;
      clearInterval(blinkTimer);
      blinkTimer = null;
      blinkAt = '';
      return;
    }
    const w = cellW * scaleX / dpr, h = cellH / dpr;
    const i = (cursor.row - 1) * cols + (cursor.col - 1);
    const height = cursor.insert ? h : Math.max(2, h / 8);
    const lookNow = [(cursor.col - 1) * w + 'px', (cursor.row - 1) * h + (h - height) + 'px', w + 'px',
      height + 'px', current ? look(current[2 * i + 1]).fg : '#aaa'];
    if (lookNow.join() !== cursorLook) {
      cursorLook = lookNow.join();
      [cursorEl.style.left, cursorEl.style.top, cursorEl.style.width, cursorEl.style.height,
        cursorEl.style.background] = lookNow;
    }
    if (cursorEl.hidden) cursorEl.hidden = false;
    // A cursor that moved shows at once and blinks from there.
    const at = `${cursor.row},${cursor.col},${cursor.insert}`;
    if (at === blinkAt) return;
    blinkAt = at;
    blinkAgain(true);
  }

  // ---- Keys ----------------------------------------------------------------------

  const NAMED = {
    ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right', Home: 'Home', End: 'End',
    PageUp: 'PgUp', PageDown: 'PgDn', Insert: 'Ins', Delete: 'Del', Enter: 'Enter', Escape: 'Esc',
    Backspace: 'Backspace', Tab: 'Tab',
  };

  // A keyboard event as the name of a PC key (the names of the headless scripts).
  // Meta (Cmd) keys, and Ctrl keys the program does not read, stay with the browser.
  function keyName(e) {
    const k = e.key;
    if (e.metaKey) return null;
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
    if (e.ctrlKey && !e.altKey) {
      return letter && program.ctrl.includes(letter[1]) ? 'code:' + (letter[1].charCodeAt(0) - 64) : null;
    }
    if ([...k].length === 1 && byteOfChar.has(k)) return 'code:' + byteOfChar.get(k);
    return null;
  }

  const keys = [];
  let keyWaiter = null;
  let waitWatchers = [];  // told when the program next waits for a key

  function pressKey(name) {
    keys.push(name);
    startAudio();
    blinkAgain(false);
    if (keyWaiter) keyWaiter();
  }

  // A key pressed, once the program has taken it and waits again.
  function pressAndWait(name) {
    const waited = new Promise((resolve) => waitWatchers.push(resolve));
    pressKey(name);
    return waited;
  }

  // Text as the keys that type it: a line end is Enter; a character without a
  // code page 437 form is typed as its nearest plain one, or left out.
  const PLAIN = { '\u2018': "'", '\u2019': "'", '\u201c': '"', '\u201d': '"', '\u2013': '-', '\u2014': '-',
    '\u2026': '...', '\u00a0': ' ', '\t': ' ' };
  function typeText(text) {
    for (const ch of text.replace(/\r\n?/g, '\n')) {
      if (ch === '\n') { pressKey('Enter'); continue; }
      for (const c of PLAIN[ch] || ch.normalize('NFD')[0]) {
        if (byteOfChar.has(c)) pressKey('code:' + byteOfChar.get(c));
      }
    }
  }

  const typing = document.getElementById('typing');
  const PAGE_CONTROL = 'a[href], button, input, select, textarea, label, summary';
  // The screen and the typing field give the program every key; a page control
  // keeps the keys that work it, and the program gets only F1-F10 from it.
  const onPageControl = (t) => t instanceof Element && t !== typing && !!t.closest(PAGE_CONTROL);
  // Alt+Shift+P: from the program to the page's first control (the program list).
  const toControls = (e) => e.altKey && e.shiftKey && !e.ctrlKey && !e.metaKey && e.code === 'KeyP';

  window.addEventListener('keydown', (e) => {
    if (document.querySelector('dialog[open]')) {
      // A dialog keeps its own keys (Tab, Enter, Space, Esc, typing); the keys
      // the programs take reach neither the program behind it nor the browser
      // (F5 would reload, F1 open help, Alt+digit switch tabs).
      const name = keyName(e);
      if (name && (/^(F\d+|Alt\+)/.test(name) || (e.ctrlKey && name.startsWith('code:')))) e.preventDefault();
      return;
    }
    if (toControls(e)) {
      e.preventDefault();
      document.querySelector('nav a').focus();
      return;
    }
    if (onPageControl(e.target)) {
      if (e.key === 'Escape') { e.preventDefault(); display.focus(); return; }
      if (!/^F([1-9]|10)$/.test(e.key)) return;
    }
    const name = keyName(e);
    if (!name) return;
    e.preventDefault();  // F1 help, F3 find, F5 reload, Alt menus, Backspace navigation
    e.stopPropagation();
    pressKey(name);
  }, true);
  window.addEventListener('keyup', (e) => { if (e.key === 'Alt' || e.key === 'F10') e.preventDefault(); }, true);

  // A phone's own keyboard sends no usable keydown: its text arrives as input to
  // the typing field, which is turned into key presses and kept empty.
  const INPUT_KEYS = { insertLineBreak: 'Enter', insertParagraph: 'Enter', deleteContentBackward: 'Backspace',
    deleteContentForward: 'Del', deleteWordBackward: 'Backspace' };
  typing.addEventListener('beforeinput', (e) => {
    if (!e.cancelable) return;  // a word being composed: taken when it is done
    e.preventDefault();
    if (INPUT_KEYS[e.inputType]) pressKey(INPUT_KEYS[e.inputType]);
    else typeText(e.data ?? e.dataTransfer?.getData('text/plain') ?? '');
  });
  typing.addEventListener('input', (e) => {
    if (e.isComposing || !typing.value) return;
    typeText(typing.value);
    typing.value = '';
  });
  typing.addEventListener('compositionend', () => { typeText(typing.value); typing.value = ''; });

  // Pasted text is typed: a cryptogram from a newspaper, say.
  window.addEventListener('paste', (e) => {
    if (document.querySelector('dialog[open]') || onPageControl(e.target)) return;
    e.preventDefault();
    typeText(e.clipboardData.getData('text/plain'));
  });

  // ---- The rows of keys under the screen -----------------------------------------

  // What a phone's keyboard lacks. The function keys say what they do now, as
  // the program says it offers them.
  const MOVE_KEYS = [['Esc', 'Esc'], ['Tab', 'Tab'], ['Shift+Tab', '⇤ Tab'], ['Ins', 'Ins'], ['Del', 'Del'],
    ['Left', '←'], ['Up', '↑'], ['Down', '↓'], ['Right', '→']];
  const MOVE_LABELS = { Left: 'Left', Up: 'Up', Down: 'Down', Right: 'Right', 'Shift+Tab': 'Shift+Tab' };
  const F_KEYS = ['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10'];
  const fkeyLabels = new Map();

  function keyButton(row, name, text) {
    const b = document.createElement('button');
    b.type = 'button';
    b.dataset.key = name;
    b.textContent = text;
    if (MOVE_LABELS[name]) b.setAttribute('aria-label', MOVE_LABELS[name]);
    b.addEventListener('mousedown', (e) => e.preventDefault());  // the screen keeps the focus
    b.addEventListener('click', (e) => {
      pressKey(name);
      // A tap or click gives the keys back to the screen (or the phone's keyboard);
      // Enter or Space leaves the focus here, for the next press.
      if (e.detail > 0 && document.activeElement !== typing) display.focus();
    });
    row.appendChild(b);
    return b;
  }
  MOVE_KEYS.forEach(([name, text]) => keyButton(document.getElementById('movekeys'), name, text));
  F_KEYS.forEach((name) => {
    const b = keyButton(document.getElementById('fkeys'), name, '');
    const k = document.createElement('span'), l = document.createElement('span');
    k.textContent = name;
    l.className = 'label';
    b.append(k, l);
    fkeyLabels.set(name, { button: b, label: l });
  });

  // The function keys are named by the commands the program offers now (its
  // facts), never read off the legend on the screen.
  function showCommands(commands) {
    const offered = new Map(commands.map((c) => [c.key, c.label]));
    fkeyLabels.forEach(({ button, label }, name) => {
      const text = offered.get(name) || '';
      if (label.textContent === text) return;
      label.textContent = text;
      button.setAttribute('aria-label', text ? name + ' ' + text : name);
    });
  }

  // ---- Taps on the screen ------------------------------------------------------

  const TOPIC_HINT = 'Use ↓ or ↑ to select';
  let tapping = false;

  function rowText(r) {
    let t = '';
    for (let c = 0; c < cols; c++) t += glyphs[current[2 * ((r - 1) * cols + c)]];
    return t;
  }

  // The cell under a point of the screen, counted from 1.
  function cellAt(e) {
    const box = canvas.getBoundingClientRect();
    const row = Math.floor((e.clientY - box.top) / (box.height / ROWS)) + 1;
    const col = Math.floor((e.clientX - box.left) / (box.width / cols)) + 1;
    return row >= 1 && row <= ROWS && col >= 1 && col <= cols ? { row, col } : null;
  }

  // Solve mode: the board cell under the tap, by where the game says its lines
  // stand; the game moves its cursor there as it would for a key.
  function tapBoard(facts, row, col) {
    const line = facts.lineRows.findIndex(([first, last]) => row >= first && row <= last);
    if (line >= 0) pressKey(`cell:${line},${col}`);
  }

  // The topic list: the pointer ">" stands before the selected entry's first
  // line; its lines are drawn in the topic colour.
  function selectedEntry() {
    const rows = [];
    for (let r = 1; r <= ROWS; r++) rows.push(rowText(r));
    const first = rows.findIndex((t) => /^\s*>\S/.test(t)) + 1;
    if (!first) return null;
    // The colour of a row's text, at its first character past the pointer.
    const ink = (r) => {
      const c = rows[r - 1].search(/[^\s>]/);
      return c < 0 ? -1 : current[2 * ((r - 1) * cols + c) + 1];
    };
    let last = first;
    while (last < 20 && ink(last + 1) === ink(first)) last++;
    return { first, last };
  }

  // Pagelamp: the selection moves one entry at a time (the viewer drops keys
  // typed while it draws) until the tapped line is in it, then Enter opens it.
  // A tap on a heading or an empty line moves the selection past it and stops.
  async function openTopic(row) {
    for (let step = 0; step < ROWS; step++) {
      const sel = selectedEntry();
      if (!sel) return;
      if (row >= sel.first && row <= sel.last) { pressKey('Enter'); return; }
      const down = row > sel.last;
      await pressAndWait(down ? 'Down' : 'Up');
      const now = selectedEntry();
      if (!now || now.first === sel.first || (down ? now.first > row : now.last < row)) return;
    }
  }

  async function tap(cell) {
    if (tapping || !current) return;
    tapping = true;
    try {
      const facts = window.qrFacts;
      if (facts && facts.mode === 'solve') tapBoard(facts, cell.row, cell.col);
      else if (rowText(23).includes(TOPIC_HINT)) await openTopic(cell.row);
    } finally {
      tapping = false;
    }
  }

  display.addEventListener('click', (e) => {
    typing.focus({ preventScroll: true });  // brings up a phone's keyboard
    const cell = cellAt(e);
    if (cell) tap(cell);
  });

  // ---- The screen as text, for screen readers -----------------------------------

  const mirror = document.getElementById('mirror');
  const announce = document.getElementById('announce');
  let mirrored = [];

  function mirrorScreen() {
    const rows = [];
    for (let r = 1; r <= ROWS; r++) rows.push(rowText(r));
    if (rows.length === mirrored.length && rows.every((t, i) => t === mirrored[i])) return;
    // Row 25 holds the programs' messages and prompts: they are read out.
    const message = rows[ROWS - 1].trim();
    if (message && message !== (mirrored[ROWS - 1] || '').trim()) announce.textContent = message;
    mirrored = rows;
    mirror.textContent = rows.map((t) => t.trimEnd()).join('\n');
  }

  // ---- Sound ---------------------------------------------------------------------

  let audio = null, soundEnd = 0, oscillators = [];
  const muteBox = document.getElementById('mute');
  muteBox.checked = localStorage.getItem('qr-mute') === '1';
  // A muted page has no audio context at all: an open one costs the browser CPU.
  muteBox.addEventListener('change', () => {
    localStorage.setItem('qr-mute', muteBox.checked ? '1' : '0');
    if (muteBox.checked && audio) {
      audio.close();
      audio = null;
      oscillators = [];
      soundEnd = 0;
    }
  });

  // Browsers allow sound only after the person has used the page. The context
  // runs only while something sounds.
  function startAudio() {
    if (audio || !window.AudioContext || muteBox.checked) return;
    audio = new AudioContext();
    audio.suspend();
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
    const context = audio;
    if (context.state === 'suspended') context.resume();
    const o = context.createOscillator(), g = context.createGain();
    o.type = 'square';
    o.frequency.value = freq;
    g.gain.value = 0.08;
    o.connect(g).connect(context.destination);
    soundEnd = start + (audible ? ticks * TICK_SECONDS : CLICK_SECONDS);
    window.qrTonesPlayed++;
    o.start(start);
    o.stop(soundEnd);
    o.onended = () => {
      oscillators = oscillators.filter((x) => x !== o);
      if (!oscillators.length && context.state === 'running') context.suspend();
    };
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

  // ---- The host's calls ----------------------------------------------------------

  function status(text) { statusEl.textContent = text; }

  const page = {
    // A program presents its screen at every wait, changed or not (the solve
    // clock wakes it before each second too): one that changes nothing costs
    // the page nothing, and the browser no frame.
    present(ptr, rows, c, curRow, curCol, curVisible, curInsert) {
      const cells = module.HEAPU8.subarray(ptr, ptr + rows * c * 2);
      const next = { row: curRow, col: curCol, visible: !!curVisible, insert: !!curInsert };
      if (c === cols && current && current.length === cells.length && cells.every((b, i) => b === current[i]) &&
          ['row', 'col', 'visible', 'insert'].every((k) => next[k] === cursor[k])) return;
      if (c !== cols) { cols = c; layout(); }
      current = cells.slice();
      cursor = next;
      paint();
      mirrorScreen();
      if (window.qrFrameWatchers.length) { const shot = window.qrScreen(); window.qrFrameWatchers.forEach((f) => f(shot)); }
      if (!window.qrFirstFrameMs) window.qrFirstFrameMs = performance.now();
    },
    // What the program tells of itself besides its cells (platform/facts_json.h).
    facts(ptr, length) {
      const facts = JSON.parse(new TextDecoder().decode(module.HEAPU8.subarray(ptr, ptr + length)));
      window.qrFacts = facts;
      showCommands(facts.commands);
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
      waitWatchers.splice(0).forEach((f) => f());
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
    status,
    monochrome: () => mono,
    ended() {
      status('The program has ended.');
      const again = document.getElementById('restart');
      again.hidden = false;
      again.focus();
    },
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
  // Tests count the screens presented: each watcher is given every one.
  window.qrFrameWatchers = [];
  window.qrAudioState = () => (audio ? audio.state : 'none');
  window.qrBlinking = () => blinkTimer !== null;

  // ---- Start ---------------------------------------------------------------------

  function linkPrograms() {
    document.querySelectorAll('nav a').forEach((a) => {
      const url = new URL(a.href);
      url.searchParams.set('mono', mono ? '1' : '0');
      a.href = url.search;
      if (a.dataset.program === programName) a.classList.add('current');
    });
  }
  linkPrograms();
  const monoBox = document.getElementById('mono');
  monoBox.checked = mono;
  // The look changes at once, the program goes on; the address keeps the choice.
  monoBox.addEventListener('change', () => {
    mono = monoBox.checked;
    params.set('mono', mono ? '1' : '0');
    history.replaceState(null, '', '?' + params.toString() + location.hash);
    linkPrograms();
    shown = null;
    if (current) paint();
  });
  window.addEventListener('resize', layout);
  // Started again by loading the page again, once every file the program wrote
  // is stored: the next start finds them.
  document.getElementById('restart').addEventListener('click', async () => {
    try {
      if (module && module.qrFiles) await module.qrFiles.flush();
    } finally {
      location.reload();
    }
  });
  // The Files dialog's script (web/files.js) comes when it is first wanted:
  // a first visit need not download it.
  let filesScript = null;
  function filesDialog() {
    filesScript = filesScript || new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = 'files.js';
      s.onload = () => resolve(window.qrFilesDialog);
      s.onerror = () => { filesScript = null; reject(new Error('files.js could not be loaded')); };
      document.body.appendChild(s);
    });
    return filesScript;
  }
  const unavailable = (e) => status('The files cannot be shown: ' + e.message + '.');
  document.getElementById('export').addEventListener('click', () => {
    filesDialog().then((d) => d.open(), unavailable);
  });
  document.getElementById('import').addEventListener('change', (e) => {
    const file = e.target.files[0];
    e.target.value = '';
    (file ? filesDialog().then((d) => d.importFile(file), unavailable) : Promise.resolve())
      .finally(() => display.focus());
  });
  // The import control is a label: Enter or Space opens the file chooser as a click does.
  document.getElementById('import-button').addEventListener('keydown', (e) => {
    if (e.key !== 'Enter' && e.key !== ' ') return;
    e.preventDefault();
    document.getElementById('import').click();
  });

  // A program that cannot be loaded or stops on its own says so where it would be.
  function failed(why) {
    const box = document.getElementById('failure');
    box.textContent = why + ' Check the connection and reload the page.';
    box.hidden = false;
    status(why);
  }
  // Code that cannot be fetched may end in nothing but a rejected promise.
  window.addEventListener('unhandledrejection', (e) => {
    if (!current) failed('The program could not be loaded (' + (e.reason?.message || e.reason) + ').');
  });

  const script = document.createElement('script');
  script.src = program.script;
  script.onload = () => {
    // The object handed to the factory becomes the module itself.
    module = {
      // A shared puzzle's link (web/share.js) starts a game on it.
      arguments: program.args.concat(mono ? ['--mono'] : [],
        window.qrSharedPuzzle && programName !== 'pagelamp' ? ['--puzzle', window.qrSharedPuzzle] : []),
      qrPage: page,
      print: (t) => console.log(t),
      // What a program refuses (a malformed puzzle link) shows on the page; the
      // hint to try --help that follows the reason means nothing here.
      printErr: (t) => { console.warn(t); if (!/^Try '\S+ --help'\.$/.test(t)) status(t); },
      onRuntimeInitialized: () => { loadTables(module); layout(); },
      onAbort: (what) => failed('The program stopped: ' + what + '.'),
    };
    window.qrModule = module;
    window[program.factory](module);
  };
  script.onerror = () => failed('The program ' + program.script + ' could not be loaded.');
  document.body.appendChild(script);
  display.focus();
})();
