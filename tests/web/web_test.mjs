// The web page in a real browser: Debian's Chromium driven by puppeteer-core.
// usage: node --test tests/web/web_test.mjs   (QR_SITE: the built site folder,
// QR_BIN: the native build's bin folder, QR_WEB_OUT: where screenshots go)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import net from 'node:net';
import puppeteer from 'puppeteer-core';

const site = process.env.QR_SITE;
const bin = process.env.QR_BIN;
const outDir = process.env.QR_WEB_OUT || fs.mkdtempSync(path.join(os.tmpdir(), 'qr-web-'));
assert.ok(site && fs.existsSync(path.join(site, 'index.html')), 'QR_SITE must name the built site');
fs.mkdirSync(outDir, { recursive: true });

let server, browser, base;
const figures = {};

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

async function waitForServer(url) {
  for (let i = 0; i < 100; i++) {
    try { if ((await fetch(url)).ok) return; } catch { /* not yet listening */ }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('the page server did not start');
}

before(async () => {
  const port = await freePort();
  server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1', '--directory', site],
    { stdio: 'ignore' });
  base = `http://127.0.0.1:${port}/`;
  await waitForServer(base);
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), 'qr-chromium-')),
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'],
  });
});

after(async () => {
  await browser?.close();
  server?.kill();
  fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  console.log('web figures:', JSON.stringify(figures), '\nscreenshots in', outDir);
});

// ---- Helpers --------------------------------------------------------------------

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function open(query, context = browser) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.errors = errors;
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(base + query);
  await page.waitForFunction(() => window.qrScreen && window.qrScreen(), { timeout: 30000 });
  return page;
}

// A game opens on its title screen; any key but F1 goes on to compose mode.
const TITLE_PROMPT = 'PRESS ANY KEY TO CONTINUE (F1 FOR DEMO)';
const COMPOSE_MARK = 'ENTER MESSAGE OR CRYPTOGRAM';
async function openGame(query, context = browser) {
  const page = await open(query, context);
  await until(page, 'the title prompt', rowHas(TITLE_PROMPT), 30000);
  return page;
}
async function openCompose(query, context = browser) {
  const page = await openGame(query, context);
  await press(page, 'Enter');
  await until(page, 'compose mode', rowHas(COMPOSE_MARK));
  return page;
}

const screen = (page) => page.evaluate(() => window.qrScreen());

// Waits until a row of the screen satisfies `test`; returns the screen.
async function until(page, what, test, ms = 10000) {
  const end = Date.now() + ms;
  for (;;) {
    const s = await screen(page);
    if (s && test(s)) return s;
    if (Date.now() > end) throw new Error(`waited for ${what}; the screen is:\n${s ? s.rows.join('\n') : '(none)'}`);
    await sleep(50);
  }
}
const rowHas = (text) => (s) => s.rows.some((r) => r.includes(text));

async function press(page, ...keys) {
  for (const k of keys) {
    if (k.includes('+')) {
      const [mod, key] = k.split('+');
      await page.keyboard.down(mod);
      await page.keyboard.press(key);
      await page.keyboard.up(mod);
    } else {
      await page.keyboard.press(k);
    }
  }
}

// The colour drawn at the middle-left of a cell, as 0xRRGGBB.
async function pixelOfCell(page, row, col) {
  return page.evaluate((r, c) => {
    const s = window.qrScreen();
    const canvas = document.getElementById('screen');
    const ctx = canvas.getContext('2d');
    const d = ctx.getImageData((c - 1) * s.cellW + 1, (r - 1) * s.cellH + 1, 1, 1).data;
    return (d[0] << 16) | (d[1] << 8) | d[2];
  }, row, col);
}

// ---- Tests ----------------------------------------------------------------------

test('the game: a message typed, encoded, solved letter by letter with a hint', async () => {
  const page = await openGame('?p=quillriddle');
  await page.screenshot({ path: path.join(outDir, 'quillriddle-first-screen.png') });
  figures.firstFrameMs = Math.round(await page.evaluate(() => window.qrFirstFrameMs));
  await press(page, 'Enter');
  await until(page, 'compose mode', rowHas(COMPOSE_MARK));

  await page.keyboard.type('A CAT AND A DOG');
  let s = await until(page, 'the typed message', rowHas('A CAT AND A DOG'));
  const messageRow = s.rows.findIndex((r) => r.includes('A CAT AND A DOG'));
  await press(page, 'F3');
  s = await until(page, 'the solve screen', rowHas('ENTER SOLUTION OVER CRYPTOGRAM'));

  // The cryptogram row: same shape as the message, every letter changed.
  const crypto = s.rows.find((r) => /^[A-Z]( [A-Z]{3}){2} [A-Z] [A-Z]{3}\s*$/.test(r));
  assert.ok(crypto, 'a cryptogram row of the message\'s shape:\n' + s.rows.join('\n'));
  const plain = 'A CAT AND A DOG';
  const key = new Map();
  [...plain].forEach((p, i) => { if (p !== ' ') { assert.notEqual(crypto[i], p); key.set(crypto[i], p); } });
  assert.ok(messageRow >= 0);

  // A hint reveals the letter under the cursor.
  await press(page, 'F1');
  s = await until(page, 'a hint', (x) => x.rows.some((r) => /^A/.test(r) && r.trimEnd().length < 20 && r !== crypto));

  // Place each plain letter over its cipher letter, jumping with Alt+letter.
  const cryptoRow = s.rows.indexOf(crypto) + 1;
  for (const [c, p] of key) {
    await press(page, 'Alt+' + c.toLowerCase());
    await page.keyboard.type(p.toLowerCase());
  }
  s = await until(page, 'the solved puzzle', (x) => x.rows[cryptoRow - 2].startsWith(plain));
  // The colours drawn are the PC's: the cryptogram's letters in their attribute's colour.
  const attr = s.attrs[cryptoRow - 1][0];
  const bg = parseInt(s.palette[(attr >> 4) & 7].slice(1), 16);
  assert.equal(await pixelOfCell(page, cryptoRow, 2), bg, 'the cell background drawn in the PC colour');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the title lights its logo, F1 plays the demo, and a real key brings the title back', async () => {
  const page = await openGame('?p=quillriddle');
  const title = await screen(page);
  // The logo is drawn in box characters and lit: no logo row is left dark.
  const logo = title.rows.slice(3, 11);
  assert.ok(logo.filter((r) => /[\u2550-\u256c]/.test(r)).length >= 4, 'a logo of box characters:\n' + logo.join('\n'));
  logo.forEach((r, i) => [...r].forEach((ch, c) => {
    if (/[\u2550-\u256c\u25a0]/.test(ch)) assert.equal(title.attrs[3 + i][c] & 15, 14, `logo cell ${4 + i},${c + 1} lit yellow`);
  }));
  await press(page, 'F1');
  // The demo types into compose mode by itself.
  await until(page, 'compose mode', rowHas(COMPOSE_MARK));
  await until(page, 'the demo typing a message', (x) => x.rows.slice(5, 16).some((r) => /[A-Z]{3}/.test(r)), 30000);
  await press(page, 'Space');
  await until(page, 'the title again', rowHas(TITLE_PROMPT), 30000);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('function keys reach the game and the browser keeps none of them', async () => {
  const page = await openCompose('?p=quillriddle');
  await page.evaluate(() => { window.qrStillHere = true; });
  await page.keyboard.type('SOUND CHECK');
  await press(page, 'F5');  // SOLVE the typed text; a browser would reload
  await until(page, 'the solve screen', rowHas('ENTER SOLUTION OVER CRYPTOGRAM'));
  await press(page, 'F5', 'F1', 'F3');
  await until(page, 'ANSWER', rowHas('SOUND CHECK'));
  assert.equal(await page.evaluate(() => window.qrStillHere), true, 'F5 did not reload the page');
  // The on-screen row of function keys presses them too.
  await page.evaluate(() => [...document.querySelectorAll('#fkeys button')].find((b) => b.textContent === 'F2').click());
  await until(page, 'compose mode', (x) => !x.rows.some((r) => r.includes('ENTER SOLUTION OVER CRYPTOGRAM')));
  await page.close();
});

test('the speaker sounds through Web Audio: the clock clicks while SOUND is on, and not when muted', async () => {
  const context = await browser.createBrowserContext();  // the mute switch is remembered
  const page = await openCompose('?p=quillriddle', context);
  await page.keyboard.type('TICK TOCK');
  await press(page, 'F5');
  await until(page, 'the solve screen', rowHas('ENTER SOLUTION OVER CRYPTOGRAM'));
  await press(page, 'F5');  // SOUND on
  await sleep(2500);
  const played = await page.evaluate(() => window.qrTonesPlayed);
  assert.ok(played >= 2, `clicks in 2.5 s: ${played}`);
  await page.click('#mute');
  await page.focus('#display');
  const before = await page.evaluate(() => window.qrTonesPlayed);
  await sleep(2200);
  assert.equal(await page.evaluate(() => window.qrTonesPlayed), before, 'a muted page plays nothing');
  await context.close();
});

test('the 40-column Edition draws 40 columns at double width', async () => {
  const page = await openGame('?p=quillriddle40');
  await page.screenshot({ path: path.join(outDir, 'quillriddle40-first-screen.png') });
  const s = await screen(page);
  assert.equal(s.cols, 40);
  assert.equal(s.rows[0].length, 40);
  const width = await page.evaluate(() => document.getElementById('screen').width);
  assert.equal(width, 40 * s.cellW);
  assert.ok(s.cellW >= 2 * Math.floor(s.cellH / 2) - 1, 'cells twice as wide as in 80 columns');
  await page.close();
});

test('the monochrome look draws no colours', async () => {
  const page = await openGame('?p=quillriddle&mono=1');
  await page.screenshot({ path: path.join(outDir, 'quillriddle-monochrome.png') });
  const colours = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < d.length; i += 4 * 7) if (!(d[i] === d[i + 1] && d[i + 1] === d[i + 2])) seen.add(i);
    return seen.size;
  });
  assert.equal(colours, 0, 'only greys on a monochrome display');
  await page.close();
});

test('Pagelamp shows its topic list and a topic', async () => {
  const page = await open('?p=pagelamp');
  await page.screenshot({ path: path.join(outDir, 'pagelamp-first-screen.png') });
  const list = await screen(page);
  await press(page, 'ArrowDown', 'Enter');
  const text = await until(page, 'a topic\'s text', (x) => x.rows.join('\n') !== list.rows.join('\n'));
  assert.ok(text.rows.some((r) => r.trim().length > 0));
  await press(page, 'Escape');
  await until(page, 'the topic list again', (x) => x.rows[0] === list.rows[0] && x.rows[22] === list.rows[22]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('PRINT shows the printout in the print dialog, laid out as on paper', async () => {
  const page = await openCompose('?p=quillriddle');
  // The print dialog is counted, not opened: a headless browser would hold it.
  await page.evaluate(() => { window.qrDialogs = 0; window.print = () => { window.qrDialogs++; }; });
  await page.keyboard.type('PAPER TRAIL');
  await press(page, 'F5');
  await until(page, 'the solve screen', rowHas('ENTER SOLUTION OVER CRYPTOGRAM'));
  await press(page, 'F9');
  await page.waitForFunction(() => window.qrPrintouts.length === 1, { timeout: 10000 });
  const printed = await page.evaluate(() => window.qrPrintouts[0]);
  assert.match(printed, /^\n\n\n\n/, 'four empty lines first');
  assert.ok(printed.includes('PAPER TRAIL'), printed);
  await page.waitForFunction(() => window.qrDialogs === 1);
  // On paper only the printout shows: the page's own controls and the screen do not.
  await page.emulateMediaType('print');
  const shown = await page.evaluate(() => ({
    printout: getComputedStyle(document.getElementById('printout')).display,
    screen: getComputedStyle(document.querySelector('main')).display,
    text: document.getElementById('printout').textContent,
  }));
  assert.equal(shown.printout, 'block');
  assert.equal(shown.screen, 'none');
  assert.ok(shown.text.includes('PAPER TRAIL'));
  await page.pdf({ path: path.join(outDir, 'printout.pdf') });
  await page.close();
});

test('Pagelamp prints the whole document into the print dialog', async () => {
  const page = await open('?p=pagelamp');
  await page.evaluate(() => { window.qrDialogs = 0; window.print = () => { window.qrDialogs++; }; });
  await press(page, 'F6');
  await until(page, 'the printing prompt', rowHas('Press Enter to print or Esc to cancel.'));
  await press(page, 'Enter');
  await page.waitForFunction(() => window.qrPrintouts.length === 1 && window.qrDialogs === 1, { timeout: 20000 });
  const printed = await page.evaluate(() => window.qrPrintouts[0]);
  assert.ok(printed.startsWith(' '.repeat(20)), 'a margin of 20 blanks');
  assert.ok(printed.includes('About this manual'), 'the document\'s text');
  assert.ok(printed.endsWith('\f'), 'one form feed at the end');
  assert.equal(await page.evaluate(() => document.querySelectorAll('#printout pre').length), printed.split('\f').length);
  await page.close();
});

test('a puzzle file saved in the page is byte for byte the Linux programs\' file, and survives a reload', async () => {
  const context = await browser.createBrowserContext();
  let page = await openCompose('?p=quillriddle', context);
  const keys = ['F4', ...'WEB.DAT', 'Enter', 'Y', 'Enter', ...'ABC', 'Enter'];
  for (const k of keys) await press(page, k.length === 1 ? k : k);
  await until(page, 'the file line', rowHas('WEB.DAT'));
  await page.keyboard.type('HELLO WORLD');
  await press(page, 'F5', 'F6');
  await until(page, 'the title prompt', rowHas('Title?'));
  await page.keyboard.type('WEB TEST');
  await press(page, 'Enter');
  await until(page, 'READ offered', rowHas('<- READ'));

  // The export link of the page hands over the file's bytes.
  await page.click('#export');
  const exported = await page.evaluate(async () => {
    const a = [...document.querySelectorAll('#filelist a')].find((x) => x.textContent === 'WEB.DAT');
    return Array.from(new Uint8Array(await (await fetch(a.href)).arrayBuffer()));
  });
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'qr-web-save-'));
  const script = 'key Enter\nkey F4\ntype WEB.DAT\nkey Enter\ntype Y\nkey Enter\ntype ABC\nkey Enter\n' +
    'type HELLO WORLD\nkey F5\nkey F6\ntype WEB TEST\nkey Enter\n';
  execFileSync(path.join(bin, 'game', 'quillriddle'), ['--headless', '-'], { cwd: dir, input: script });
  const linux = fs.readFileSync(path.join(dir, 'WEB.DAT'));
  figures.savedFileBytes = { page: exported.length, linux: linux.length,
    identical: Buffer.compare(Buffer.from(exported), linux) === 0 };
  assert.deepEqual(Buffer.from(exported), linux, 'the same SAVE gives the same bytes');
  await page.close();

  // After a reload the file is still there, and the game opens it.
  page = await openCompose('?p=quillriddle', context);
  assert.ok((await page.evaluate(() => window.qrFiles())).includes('WEB.DAT'));
  for (const k of ['F4', ...'WEB.DAT', 'Enter', ...'ABC', 'Enter', 'F8']) await press(page, k);
  await until(page, 'the saved puzzle read back', rowHas('HELLO WORLD'));
  await page.close();
  await context.close();
});

test('QUOTES is there on the first visit; the player\'s progress is kept across a reload', async () => {
  const context = await browser.createBrowserContext();
  let page = await openCompose('?p=quillriddle', context);
  assert.ok((await page.evaluate(() => window.qrFiles())).includes('QUOTES'));
  const signIn = async () => {
    for (const k of ['F4', ...'QUOTES', 'Enter', ...'WEB', 'Enter']) await press(page, k);
    await until(page, 'the file line', rowHas('QUOTES'));
    await press(page, 'F8');
  };
  await signIn();
  await until(page, 'puzzle 1', rowHas('PUZZLE  ->   1 '));
  // Given up with ANSWER, then EXIT: leaving is when the player's place is kept.
  await press(page, 'F3', 'F2', 'F2');
  await page.waitForFunction(() => /ended/.test(document.getElementById('status').textContent));
  await page.close();

  page = await openCompose('?p=quillriddle', context);
  await signIn();
  await until(page, 'the next puzzle for this player', rowHas('PUZZLE  ->   2 '));
  await page.close();
  await context.close();
});

test('an idle page uses no CPU', async () => {
  const page = await openCompose('?p=quillriddle');
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  await sleep(500);
  const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics
    .map((m) => [m.name, m.value]));
  const a = await metric();
  await sleep(10000);
  const b = await metric();
  figures.idleTaskSecondsPer10s = +(b.TaskDuration - a.TaskDuration).toFixed(4);
  figures.idleScriptSecondsPer10s = +(b.ScriptDuration - a.ScriptDuration).toFixed(4);
  // An idle program blocks in its wait: no script runs; the browser's own
  // housekeeping stays far below one per cent of a core.
  assert.ok(figures.idleScriptSecondsPer10s < 0.01, `script time while idle: ${figures.idleScriptSecondsPer10s} s`);
  assert.ok(figures.idleTaskSecondsPer10s < 0.1, `task time while idle: ${figures.idleTaskSecondsPer10s} s`);
  await page.close();
});

test('the page and everything it loads, compressed', () => {
  const sizes = {};
  for (const program of ['quillriddle', 'quillriddle40', 'pagelamp']) {
    let total = 0;
    for (const f of ['index.html', 'page.js', 'page.css', `${program}.js`, `${program}.wasm`, `${program}.data`]) {
      total += zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length;
    }
    sizes[program] = total;
  }
  figures.gzipBytes = sizes;
  assert.ok(Object.values(sizes).every((n) => n > 0));
});
