// The browser tests split among processes that run side by side (tools/test_web.sh),
// each with its own server, proxy, browser and profile, which the harness of
// web_test.mjs makes once per process.
//
// QR_WEB_SHARD=K/N: this process registers its own share of the tests and no other,
// so that over the N processes every test runs exactly once. The tests that measure
// the browser's CPU and frames take share 1 and nothing else, so that no other
// test's pages run in the browser they measure. Without QR_WEB_SHARD every test runs.
//
// At its end the process writes QR_WEB_OUT/shard.json: every test name it saw, its
// own, and any measuring pattern that named no test, which the runner checks
// (tests/web/join_shards.mjs).
import { test as nodeTest } from 'node:test';
import fs from 'node:fs';
import path from 'node:path';

// The tests whose figures are the browser's own work: alone in their browser.
const MEASURING = [/an idle page uses no CPU/, /draws one frame per change/];

const [own, of] = (process.env.QR_WEB_SHARD || '1/1').split('/').map(Number);
if (!(Number.isInteger(own) && Number.isInteger(of) && own >= 1 && own <= of)) {
  throw new Error(`QR_WEB_SHARD must be K/N with 1 <= K <= N: ${process.env.QR_WEB_SHARD}`);
}
const seen = [], mine = [], matched = new Set();
let next = 0;  // the tests after the measuring ones, dealt in turn; the same order in every process

function shareOf(name) {
  const measuring = MEASURING.find((re) => re.test(name));
  if (measuring) matched.add(measuring);
  if (of === 1) return 1;
  return measuring ? 1 : 2 + (next++ % (of - 1));
}

function register(name, add) {
  seen.push(name);
  if (shareOf(name) !== own) return undefined;
  mine.push(name);
  return add();
}

export function test(name, ...rest) {
  return register(name, () => nodeTest(name, ...rest));
}
for (const kind of ['skip', 'todo', 'only']) {
  test[kind] = (name, ...rest) => register(name, () => nodeTest[kind](name, ...rest));
}

const out = process.env.QR_WEB_OUT;
if (out) {
  process.on('exit', () => {
    fs.mkdirSync(out, { recursive: true });
    fs.writeFileSync(path.join(out, 'shard.json'), JSON.stringify({
      shard: own, of, seen, mine,
      unmatched: MEASURING.filter((re) => !matched.has(re)).map(String),
    }, null, 2) + '\n');
  });
}
