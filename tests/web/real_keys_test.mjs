// Keys as a person presses them: a headed Chromium on a virtual X display, each key
// sent through the X server by xdotool, so that the browser's own shortcuts (F5
// reload, F1 help, F3 find, F6 and F10 its toolbar, Alt+digit its tabs) see it as
// on a desktop; keys sent through the DevTools protocol never reach them.
// puppeteer-core only watches: navigations, tabs opened, the page's focus, the screen.
// usage: node --test tests/web/real_keys_test.mjs   (QR_SITE: the built site folder)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import net from 'node:net';
import puppeteer from 'puppeteer-core';

const site = process.env.QR_SITE;
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..', '..');
assert.ok(site && fs.existsSync(path.join(site, 'index.html')), 'QR_SITE must name the built site');

// Deadlines only bound a hang: every wait is for an event, each stretched by the
// build's slowness and the machine's load per core, as the other browser tests do.
function slowness() {
  const cores = os.availableParallelism();
  const machine = Math.floor((Math.floor(os.loadavg()[0]) + cores) / cores);
  return Number(process.env.QR_SLOWNESS || 1) * Math.min(Math.max(machine, 1), 8);
}
const deadline = (ms) => ms * slowness();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let xvfb, server, browser, page, cdp, display, scratch;
// What the browser did on its own since the last look: navigations of the page
// begun (a reload shows here the moment it starts) and tabs or windows opened.
const watch = { navigations: [], tabs: [] };

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.listen(0, '127.0.0.1', () => { const { port } = s.address(); s.close(() => resolve(port)); });
  });
}

// The X server picks a free display itself and names it on a pipe once it accepts
// clients: engineers' and CI's runs side by side never meet.
function startXvfb() {
  xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x900x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let said = '';
  xvfb.stderr.on('data', (d) => { said += d; });
  return new Promise((resolve, reject) => {
    let got = '';
    xvfb.stdio[3].on('data', (d) => {
      got += d;
      if (got.includes('\n')) resolve(':' + got.trim());
    });
    xvfb.on('error', (e) => reject(new Error('Xvfb could not start (tools/test_web.sh installs xvfb): ' + e.message)));
    xvfb.on('exit', (code) => reject(new Error(`Xvfb ended (${code}) before it named a display:\n${said}`)));
  });
}

const xdotool = (...args) => execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: display }, stdio: 'pipe' });

async function waitForServer(url) {
  for (const end = Date.now() + deadline(10000); Date.now() < end;) {
    try { if ((await fetch(url)).ok) return; } catch { /* not yet listening */ }
    await sleep(100);
  }
  throw new Error('the page server did not start');
}

before(async () => {
  // A missing tool fails the run: a skipped check would pass unseen.
  for (const tool of ['Xvfb', 'xdotool']) {
    try { execFileSync('sh', ['-c', `command -v ${tool}`], { stdio: 'ignore' }); }
    catch { throw new Error(`${tool} is missing: tools/test_web.sh installs xvfb and xdotool`); }
  }
  display = await startXvfb();
  const port = await freePort();
  server = spawn('python3', [path.join(root, 'tools', 'serve_web.py'), site, String(port), '127.0.0.1'], { stdio: 'ignore' });
  await waitForServer(`http://127.0.0.1:${port}/`);
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'qr-realkeys-'));
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: false,
    defaultViewport: null,  // the window's own size, as a person sees it
    env: { ...process.env, DISPLAY: display },
    protocolTimeout: deadline(180000),
    userDataDir: scratch,
    args: ['--no-sandbox', '--ozone-platform=x11', '--disable-gpu', '--no-first-run', '--password-store=basic',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--window-position=0,0', '--window-size=1280,900'],
  });
  browser.on('targetcreated', (t) => { if (t.type() === 'page') watch.tabs.push(t); });
  [page] = await browser.pages();
  page.setDefaultTimeout(deadline(30000));
  cdp = await page.createCDPSession();
  await cdp.send('Page.enable');
  cdp.on('Page.frameStartedNavigating', (e) => watch.navigations.push(e.navigationType));
  page.base = `http://127.0.0.1:${port}/`;
  // The window, once mapped, takes the X server's keyboard focus: with no window
  // manager to activate it, xdotool gives it directly.
  xdotool('search', '--sync', '--onlyvisible', '--class', 'chromium', 'windowfocus', '--sync');
});

after(async () => {
  await browser?.close();
  server?.kill();
  xvfb?.kill();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

// ---- Looking at the page --------------------------------------------------------

// Evaluates `fn` in the page; undefined while the page is being replaced (a reload).
// waitFor: until it returns something true, the new document looked at once it runs.
async function inPage(fn, arg) {
  try { return await page.evaluate(fn, arg); } catch (e) {
    if (!/context was destroyed|Cannot find context|detached/i.test(e.message)) throw e;
    return undefined;
  }
}
async function waitFor(what, fn, arg, ms = 10000) {
  const end = Date.now() + deadline(ms);
  for (;;) {
    const got = await inPage(fn, arg);
    if (got) return got;
    if (Date.now() > end) throw new Error('waited for ' + what);
    await sleep(50);
  }
}

// Waits until `cond` (of what the test process has seen) holds.
async function seen(what, cond, ms = 10000) {
  for (const end = Date.now() + deadline(ms); !cond();) {
    if (Date.now() > end) throw new Error('waited for ' + what);
    await sleep(50);
  }
}

// Null until the page's script has run (just after a reload) and drawn a first frame.
const screen = () => inPage(() => (window.qrScreen ? window.qrScreen() : null));
const rowHas = (text) => (s) => s.rows.some((r) => r.includes(text));

// Waits until the screen satisfies `test`; returns it.
async function until(what, test, ms = 10000) {
  const end = Date.now() + deadline(ms);
  for (;;) {
    const s = await screen();
    if (s && test(s)) return s;
    if (Date.now() > end) throw new Error(`waited for ${what}; the screen is:\n${s ? s.rows.join('\n') : '(none)'}`);
    await sleep(50);
  }
}

const TITLE_PROMPT = 'PRESS ANY KEY TO CONTINUE (F1 FOR DEMO)';
const COMPOSE_MARK = 'ENTER MESSAGE OR CRYPTOGRAM';
const SOLVE_MARK = 'ENTER SOLUTION OVER CRYPTOGRAM';

// Opens a program of the site, gives its window the keyboard, and starts watching:
// a mark in the page that a reload clears, the page's blurs (the focus gone to the
// browser's own toolbar, a find bar, a menu or another tab) and each Shift released.
async function openWatched(query, ready) {
  await page.goto(page.base + query);
  await until('the first screen', ready, 30000);
  await page.bringToFront();
  await waitFor('the page to have the keyboard', () => document.hasFocus() && document.activeElement.id === 'display');
  await page.evaluate(() => {
    window.qrWatched = true;
    window.qrBlurs = 0;
    window.qrShifts = 0;
    window.addEventListener('blur', () => { window.qrBlurs++; });
    window.addEventListener('keyup', (e) => { if (e.key === 'Shift') window.qrShifts++; });
  });
  watch.navigations.length = 0;
  watch.tabs.length = 0;
}

// Presses KEY (xdotool's name: "F5", "alt+1", "ctrl+k") as a person would, then
// Shift. The browser hands keys to the page one at a time, acting on each one the
// page leaves before it sends the next: once the Shift is seen (or the focus has
// left, or the page has gone), whatever KEY made the browser do has begun.
async function realKey(key) {
  const counts = await page.evaluate(() => ({ shifts: window.qrShifts, blurs: window.qrBlurs }));
  xdotool('key', key, 'shift');
  await waitFor(`${key} and the Shift after it`,
    (b) => !window.qrWatched || window.qrShifts > b.shifts || window.qrBlurs > b.blurs, counts);
}

// What the browser did with the keys so far: nothing, if the page kept them.
async function browserActions() {
  const now = await inPage(() => ({ reloaded: !window.qrWatched, blurs: window.qrBlurs, focused: document.hasFocus() }));
  return { navigations: [...watch.navigations], tabs: watch.tabs.map((t) => t.url()), ...(now ?? { reloaded: true }) };
}
const NOTHING = { navigations: [], tabs: [], reloaded: false, blurs: 0, focused: true };

// ---- Tests ----------------------------------------------------------------------

// With no dialog open, each key a browser would take does the game's thing, and the
// browser nothing. Each step: xdotool's key (or text to type), then what the game shows.
const GAME_STEPS = [
  ['F1', 'the demo (F1 on the title)', (s) => rowHas(COMPOSE_MARK)(s) || rowHas(SOLVE_MARK)(s)],
  ['space', 'the title again (a real key ends the demo)', rowHas(TITLE_PROMPT)],
  ['Return', 'compose mode', rowHas(COMPOSE_MARK)],
  [{ type: 'REAL KEYS' }, 'the message typed', rowHas('REAL KEYS')],
  ['F7', 'the message cleared (CLEAR)', (s) => rowHas(COMPOSE_MARK)(s) && !rowHas('REAL KEYS')(s)],
  [{ type: 'REAL KEYS' }, 'the message typed again', rowHas('REAL KEYS')],
  ['F5', 'the typed cryptogram to solve (SOLVE)', (s) => rowHas(SOLVE_MARK)(s) && s.rows[5].startsWith('REAL KEYS')],
  ['F6', 'the cursor a letter on (SAVE with no file open)', (s) => s.cursor.row === 5 && s.cursor.col === 2],
  ['F10', 'the message back to change (EDIT)', (s) => rowHas(COMPOSE_MARK)(s) && s.rows[5].startsWith('REAL KEYS')],
  ['F3', 'its cryptogram (ENCODE)', (s) => rowHas(SOLVE_MARK)(s) && /^[A-Z]{4} [A-Z]{4}\s*$/.test(s.rows[5]) &&
    !s.rows[5].startsWith('REAL KEYS')],
  ['F1', 'a letter shown (HINT)', (s) => /[A-Z]/.test(s.rows[4])],
  ['alt+1', 'a second letter shown (Alt+1 for F1)', (s) => new Set(s.rows[4].replace(/ /g, '')).size >= 2],
  ['F3', 'the answer (ANSWER)', (s) => s.rows[4].startsWith('REAL KEYS')],
];

test('with no dialog open, F1, F3, F5, F6, F7, F10 and Alt+1 reach the game, and the browser does nothing', async () => {
  await openWatched('?p=quillriddle', rowHas(TITLE_PROMPT));
  for (const [key, what, shows] of GAME_STEPS) {
    if (key.type) xdotool('type', key.type);
    else await realKey(key);
    await until(what, shows, key === 'F1' ? 30000 : 10000);
    assert.deepEqual(await browserActions(), NOTHING, `${key.type ?? key}: the browser acted`);
  }
});

// The keys the programs take, pressed while a dialog of the page is up.
const DIALOG_KEYS = ['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'alt+F3', 'alt+F5', 'alt+1', 'alt+2',
  'alt+f', 'alt+d', 'ctrl+k'];

test('with a dialog open (Files, and its question before replacing a file), the programs\' keys reach neither the browser nor the game', async () => {
  await openWatched('?p=quillriddle', rowHas(TITLE_PROMPT));
  await waitFor('the starter file kept', async () => (await window.qrFiles()).includes('QUOTES'));
  await realKey('Return');
  await until('compose mode', rowHas(COMPOSE_MARK));
  xdotool('type', 'BEHIND');
  const behind = await until('the message typed', rowHas('BEHIND'));
  // Each dialog opened over the last: Files, then Restore's question in it.
  for (const [dialog, opener] of [['#files', '#export'], ['#ask', '#restore']]) {
    await page.click(opener);
    await waitFor(`${dialog} open`, (d) => !!document.querySelector(d + '[open]'), dialog);
    for (const key of DIALOG_KEYS) {
      await realKey(key);
      assert.deepEqual(await browserActions(), NOTHING, `${key} in ${dialog}: the browser acted`);
      assert.ok(await page.evaluate((d) => !!document.querySelector(d + '[open]'), dialog), `${key}: ${dialog} closed`);
    }
  }
  // A dialog keeps its own keys: Esc answers the question no, then closes Files.
  await realKey('Escape');
  await waitFor('the question answered', () => !document.querySelector('#ask[open]') && !!document.querySelector('#files[open]'));
  await realKey('Escape');
  await waitFor('Files closed', () => !document.querySelector('#files[open]'));
  assert.deepEqual((await screen()).rows, behind.rows, 'a key pressed in a dialog reached the game');
  assert.deepEqual(await browserActions(), NOTHING);
});

test('Pagelamp: Ctrl+F finds in the text rather than in the page; in the Files dialog it does neither', async () => {
  await openWatched('?p=pagelamp', rowHas('Use ↓ or ↑ to select'));
  await realKey('Return');
  const topic = await until('a topic\'s text', (s) => !rowHas('Use ↓ or ↑ to select')(s));
  await page.click('#export');
  await waitFor('the Files dialog', () => !!document.querySelector('#files[open]'));
  await realKey('ctrl+f');
  assert.deepEqual(await browserActions(), NOTHING, 'Ctrl+F in the dialog: the browser acted');
  await realKey('Escape');
  await waitFor('the dialog closed', () => !document.querySelector('#files[open]'));
  assert.deepEqual((await screen()).rows, topic.rows, 'Ctrl+F in the dialog reached the viewer');
  await page.focus('#display');
  await realKey('ctrl+f');
  await until('the viewer asking what to find', (s) => s.rows[24].trim().startsWith('Find:'));
  assert.deepEqual(await browserActions(), NOTHING, 'Ctrl+F: the browser acted');
});

// The watch sees each thing a browser shortcut does, when a key is one the page
// leaves to the browser: a run that saw nothing above saw it with open eyes.
test('keys no program reads stay the browser\'s, and the watch sees them: Ctrl+L leaves the page, Ctrl+T opens a tab, Ctrl+R reloads', async () => {
  await openWatched('?p=quillriddle', rowHas(TITLE_PROMPT));
  await realKey('ctrl+l');
  assert.equal((await browserActions()).blurs, 1, 'Ctrl+L took the focus to the address bar');

  await openWatched('?p=quillriddle', rowHas(TITLE_PROMPT));
  await realKey('ctrl+t');
  await seen('Ctrl+T to open a tab', () => watch.tabs.length > 0);
  await (await watch.tabs[0].page())?.close();

  await openWatched('?p=quillriddle', rowHas(TITLE_PROMPT));
  await realKey('ctrl+r');
  await seen('Ctrl+R to reload the page', () => watch.navigations.includes('reload'));
  await until('the title after the reload', rowHas(TITLE_PROMPT), 30000);
});
