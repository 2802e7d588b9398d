// After the browser tests ran in N processes (tools/test_web.sh): checks that every
// test was given to exactly one of them and that each ran all of its own, and puts
// their figures and screenshots together in OUT, as one process would have left them.
// usage: node join_shards.mjs OUT N   (OUT/shard-K holds process K's files and log)
import fs from 'node:fs';
import path from 'node:path';

const [out, count] = [process.argv[2], Number(process.argv[3])];
const problems = [];
const shards = [];
for (let k = 1; k <= count; k++) {
  const dir = path.join(out, `shard-${k}`);
  const file = path.join(dir, 'shard.json');
  if (!fs.existsSync(file)) { problems.push(`process ${k} left no list of its tests`); continue; }
  const log = fs.existsSync(`${dir}.log`) ? fs.readFileSync(`${dir}.log`, 'utf8') : '';
  // The closing counts of node's spec reporter.
  const counted = (what) => Number([...log.matchAll(new RegExp(`^\\S* ?${what} (\\d+)$`, 'gm'))].at(-1)?.[1] ?? NaN);
  shards.push({ k, dir, ...JSON.parse(fs.readFileSync(file, 'utf8')),
    tests: counted('tests'), pass: counted('pass'), fail: counted('fail') });
}

const all = shards[0]?.seen ?? [];
const owners = new Map(all.map((name) => [name, []]));
if (new Set(all).size !== all.length) problems.push('two tests have the same name');
for (const s of shards) {
  if (JSON.stringify(s.seen) !== JSON.stringify(all)) problems.push(`process ${s.k} saw other tests than process 1`);
  for (const name of s.mine) owners.get(name)?.push(s.k);
  // (A failing hook counts as one more test: the failure is told already.)
  if (s.fail === 0 && s.tests !== s.mine.length) problems.push(`process ${s.k} ran ${s.tests} tests of its ${s.mine.length}`);
}
for (const re of shards[0]?.unmatched ?? []) problems.push(`no test is named as ${re} says (a test that measures, meant to run alone)`);
for (const [name, ks] of owners) {
  if (ks.length !== 1) problems.push(`"${name}" ran in ${ks.length} processes (${ks.join(', ') || 'none'})`);
}

// One figures.json, and the screenshots beside it.
const figures = {};
for (const s of shards) {
  for (const f of fs.readdirSync(s.dir)) {
    const from = path.join(s.dir, f);
    if (f === 'figures.json') Object.assign(figures, JSON.parse(fs.readFileSync(from, 'utf8')));
    else if (f !== 'shard.json') fs.renameSync(from, path.join(out, f));
  }
}
fs.writeFileSync(path.join(out, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');

const sum = (key) => shards.reduce((n, s) => n + (Number.isNaN(s[key]) ? 0 : s[key]), 0);
for (const p of problems) console.log('browser tests: ' + p);
console.log(`browser tests: ${all.length} in ${count} processes`);
console.log(`web: ${sum('pass')} passed, ${sum('fail')} failed`);
process.exit(problems.length || sum('fail') ? 1 : 0);
