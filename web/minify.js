// The site's text files made small. A script: comments and blanks go, code is
// simplified and names local to a function are shortened; globals and
// properties keep their names, since the page's scripts, the programs' modules
// and the tests reach each other through them. Several scripts given with
// --join become one, run in the order given: one file compresses better than
// its parts apart. A page (--html): its comments go and its inline scripts are
// made small. A style sheet (--css): its comments and the blanks around its
// punctuation go.
// usage: NODE_PATH=/usr/share/nodejs node minify.js IN [OUT]   (Debian's node-terser;
//        OUT is IN when not given)
//        NODE_PATH=/usr/share/nodejs node minify.js --join OUT IN...
//        NODE_PATH=/usr/share/nodejs node minify.js --html|--css IN OUT
'use strict';
const fs = require('fs');
const { minify } = require('terser');

const OPTIONS = { ecma: 2020, compress: { passes: 2 }, mangle: true, format: { comments: false } };

// Each script apart, so that one ending without a semicolon cannot run into the next.
async function scripts(inputs) {
  return (await minify(Object.fromEntries(inputs.map((f) => [f, fs.readFileSync(f, 'utf8')])), OPTIONS)).code;
}

async function page(text) {
  let out = text.replace(/<!--[\s\S]*?-->\n?/g, '');
  for (const m of [...out.matchAll(/<script>([\s\S]*?)<\/script>/g)]) {
    out = out.replace(m[0], '<script>' + (await minify(m[1], OPTIONS)).code + '</script>');
  }
  return out;
}

function styles(text) {
  return text.replace(/\/\*[\s\S]*?\*\//g, '').replace(/\s*([{};:,>])\s*/g, '$1')
    .replace(/\s+/g, ' ').replace(/;}/g, '}').trim() + '\n';
}

(async () => {
  const args = process.argv.slice(2);
  const usage = 'usage: minify.js IN [OUT] | --join OUT IN... | --html IN OUT | --css IN OUT';
  let output, text;
  if (args[0] === '--join') {
    output = args[1];
    if (!output || args.length < 3) throw new Error(usage);
    text = await scripts(args.slice(2));
  } else if (args[0] === '--html' || args[0] === '--css') {
    if (args.length !== 3) throw new Error(usage);
    output = args[2];
    const input = fs.readFileSync(args[1], 'utf8');
    text = args[0] === '--html' ? await page(input) : styles(input);
  } else {
    if (!args.length || args.length > 2) throw new Error(usage);
    output = args[1] || args[0];
    text = await scripts([args[0]]);
  }
  fs.writeFileSync(output, text);
})().catch((e) => {
  console.error('minify.js: ' + (e.message || e));
  process.exit(1);
});
