// Shareable puzzles: the Share button makes a link whose #puzzle= part holds the
// puzzle on the game's screen, and a page opened on such a link hands it to the
// game (--puzzle), which starts in solve mode on it. No server is involved.
(function () {
  'use strict';

  const MARK = '#puzzle=';
  const MESSAGE_ROWS = [6, 9, 12, 15];  // the cryptogram rows; the player's letters are one row above
  const FINISHED_ATTR = 11;             // the completion banner on row 3, in the colour of fixed letters
  const SOLVE_TITLE = /SOLUTION OVER CRYPTOGRAM/;

  // A link opened: the puzzle goes to the program once, and leaves the address,
  // so that a reload is an ordinary start.
  if (location.hash.startsWith(MARK)) {
    window.qrSharedPuzzle = location.hash.slice(1);
    history.replaceState(null, '', location.pathname + location.search);
  }
  // A link pasted into the address bar of this page changes only the fragment.
  window.addEventListener('hashchange', () => { if (location.hash.startsWith(MARK)) location.reload(); });

  const COMPOSE_TITLE = /MESSAGE OR CRYPTOGRAM/;
  const ANSWER_ROW = 20;  // its label is offered exactly when the game knows the key

  // Text through the program's own code encoder and file search (web/share_lookup.cpp).
  function call(name, text, ...args) {
    const m = window.qrModule;
    if (!m || !m['_' + name]) throw new Error('Share works in the games only.');
    m.stringToUTF8(text, m._qr_share_input(), m._qr_share_input_size());
    const at = m['_' + name](...args);
    let end = at;
    while (m.HEAPU8[end]) end++;
    return new TextDecoder().decode(m.HEAPU8.subarray(at, end));
  }
  const codeOf = (text) => call('qr_share_code', text);

  // The key that turns `plain` into `cipher` letter for letter, as a whole
  // alphabet (letters the text lacks get the cipher letters left over), or null
  // when no one substitution without a letter standing for itself does.
  function keyFor(plain, cipher) {
    const key = new Array(26).fill(null);
    for (let i = 0; i < cipher.length; i++) {
      const c = cipher[i], p = (plain[i] || '').padEnd(c.length);
      if (p.trimEnd().length > c.length) return null;
      for (let j = 0; j < c.length; j++) {
        const isLetter = /[A-Z]/.test(c[j]);
        if (isLetter !== /[A-Z]/.test(p[j]) || (!isLetter && c[j] !== p[j])) return null;
        if (!isLetter) continue;
        const slot = p.charCodeAt(j) - 65;
        if (c[j] === p[j] || (key[slot] && key[slot] !== c[j])) return null;
        key[slot] = c[j];
      }
    }
    if (new Set(key.filter(Boolean)).size !== key.filter(Boolean).length) return null;
    const spare = [...'ABCDEFGHIJKLMNOPQRSTUVWXYZ'].filter((c) => !key.includes(c));
    const open = [];
    key.forEach((c, slot) => { if (!c) open.push(slot); });
    open.forEach((slot) => { key[slot] = spare.shift(); });
    // A letter left standing for itself could never be placed, and its link is
    // refused: it swaps with another letter the text lacks.
    for (const slot of open) {
      if (key[slot].charCodeAt(0) - 65 !== slot) continue;
      const other = open.find((o) => o !== slot);
      if (other === undefined) return null;
      [key[slot], key[other]] = [key[other], key[slot]];
    }
    return key.join('');
  }
  const keyed = (key, plain) => codeOf('K' + key + '\n' + plain.join('\n'));

  // Plain texts the page has seen that may be the puzzle's: the message on the
  // compose screen before ENCODE, and the text of a link this page was opened on.
  let composed = null;
  (window.qrFrameWatchers = window.qrFrameWatchers || []).push((s) => {
    if (COMPOSE_TITLE.test(s.rows[2])) composed = MESSAGE_ROWS.map((r) => s.rows[r - 1].trimEnd());
  });
  // The plain lines of the keyed puzzle of the link this page was opened on, read
  // by the game's own decoder.
  function linkedText(cols) {
    const code = window.qrSharedPuzzle;
    if (!code) return null;
    const text = call('qr_share_link_text', code, cols);
    return text ? text.split('\n') : null;
  }

  // The code of the puzzle on the screen. A typed cryptogram (the game knows no
  // key) goes as it is; else its text and key: read off the screen once it is
  // finished, or found in a puzzle file, or from the message it was encoded
  // from. An Error says why there is none.
  function puzzleCode(s) {
    const row = (r) => s.rows[r - 1];
    const finished = s.attrs[2][1] === FINISHED_ATTR;
    if (!finished && !SOLVE_TITLE.test(row(3))) throw new Error('Share works on a puzzle being solved: start one first.');
    const cipher = MESSAGE_ROWS.map((r) => row(r).trimEnd());
    const plain = MESSAGE_ROWS.map((r) => row(r - 1).trimEnd());
    if (cipher.some((l) => l.includes('_'))) throw new Error('A puzzle with hidden letters cannot be shared.');
    if ([...cipher, ...plain].some((l) => /[^\x20-\x7e]/.test(l))) throw new Error('This puzzle holds signs a link cannot carry.');
    if (finished) {
      const key = keyFor(plain, cipher);
      if (key) return { code: keyed(key, plain), whole: true };
    }
    if (!finished && !/ANSWER/.test(row(ANSWER_ROW))) return { code: codeOf('C\n' + cipher.join('\n')), whole: false };
    const fromFiles = call('qr_share_code_from_files', cipher.join('\n'), s.cols);
    if (fromFiles) return { code: fromFiles, whole: true };
    for (const text of [composed, linkedText(s.cols)]) {
      const key = text && keyFor(text, cipher);
      if (key) return { code: keyed(key, text), whole: true };
    }
    return { code: codeOf('C\n' + cipher.join('\n')), whole: false };
  }

  function share() {
    const status = document.getElementById('status');
    const s = window.qrScreen && window.qrScreen();
    try {
      if (!s) throw new Error('Share works on a puzzle being solved: start one first.');
      const { code, whole } = puzzleCode(s);
      const link = location.origin + location.pathname + location.search + MARK + code;
      window.qrShareLink = link;
      status.textContent = (whole ? 'A link to this puzzle, with its answer for hints: '
        : 'A link to this cryptogram (typed without its key, so no hints): ') + link;
      if (navigator.share) navigator.share({ title: 'A QUILL-RIDDLE puzzle', url: link }).catch(() => {});
      else if (navigator.clipboard) navigator.clipboard.writeText(link).catch(() => {});
    } catch (e) {
      window.qrShareLink = null;
      status.textContent = e.message;
    }
  }

  document.getElementById('share').addEventListener('click', share);
})();
