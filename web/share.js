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

  const base64url = (text) => btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');

  // The code of the puzzle on the screen: its text and key once it is finished
  // (solved or answered, so that the letters over the cryptogram are the answer),
  // else the cryptogram alone. An Error says why there is none.
  function puzzleCode(s) {
    const row = (r) => s.rows[r - 1];
    const finished = s.attrs[2][1] === FINISHED_ATTR;
    if (!finished && !SOLVE_TITLE.test(row(3))) throw new Error('Share works on a puzzle being solved: start one first.');
    const cipher = MESSAGE_ROWS.map((r) => row(r).trimEnd());
    const plain = MESSAGE_ROWS.map((r) => row(r - 1).trimEnd());
    if (cipher.some((l) => l.includes('_'))) throw new Error('A puzzle with hidden letters cannot be shared.');
    if ([...cipher, ...plain].some((l) => /[^\x20-\x7e]/.test(l))) throw new Error('This puzzle holds signs a link cannot carry.');
    if (!finished) return { code: base64url('C\n' + cipher.join('\n')), whole: false };
    // The key from the answer over the cryptogram; letters the text lacks get the
    // cipher letters left over, so that it is a whole alphabet.
    const key = new Array(26).fill(null);
    cipher.forEach((line, i) => [...line].forEach((c, j) => {
      const p = plain[i][j];
      if (/[A-Z]/.test(c) && /[A-Z]/.test(p || '')) key[p.charCodeAt(0) - 65] = c;
    }));
    const spare = [...'ABCDEFGHIJKLMNOPQRSTUVWXYZ'].filter((c) => !key.includes(c));
    const full = key.map((c) => c || spare.shift()).join('');
    return { code: base64url('K' + full + '\n' + plain.join('\n')), whole: true };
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
        : 'A link to this cryptogram (without its key: solve it first to share hints too): ') + link;
      if (navigator.share) navigator.share({ title: 'A QUILL-RIDDLE puzzle', url: link }).catch(() => {});
      else if (navigator.clipboard) navigator.clipboard.writeText(link).catch(() => {});
    } catch (e) {
      window.qrShareLink = null;
      status.textContent = e.message;
    }
  }

  document.getElementById('share').addEventListener('click', share);
})();
