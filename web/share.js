// Shareable puzzles: the Share button makes a link whose #puzzle= part holds the
// puzzle the game has on its board, as the game's facts give it (its text and key
// when the game knows the key, the cryptogram alone otherwise), and a page opened
// on such a link hands it to the game (--puzzle), which starts in solve mode on
// it. No server is involved.
(function () {
  'use strict';

  const MARK = '#puzzle=';

  // A link opened: the puzzle goes to the program once, and leaves the address,
  // so that a reload is an ordinary start.
  if (location.hash.startsWith(MARK)) {
    window.qrSharedPuzzle = location.hash.slice(1);
    history.replaceState(null, '', location.pathname + location.search);
  }
  // A link pasted into the address bar of this page changes only the fragment.
  window.addEventListener('hashchange', () => { if (location.hash.startsWith(MARK)) location.reload(); });

  // The link's code, or an Error that says why there is none.
  function puzzleCode(facts) {
    const onBoard = facts && (facts.mode === 'solve' || facts.mode === 'finished' || facts.link);
    if (!onBoard) throw new Error('Share works on a puzzle being solved: start one first.');
    if (facts.link) return { code: facts.link, whole: facts.linkHasKey };
    if (facts.hiddenLetters) throw new Error('A puzzle with hidden letters cannot be shared.');
    throw new Error('This puzzle holds signs a link cannot carry.');
  }

  function share() {
    const status = document.getElementById('status');
    try {
      const { code, whole } = puzzleCode(window.qrFacts);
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
