// A script of the site made small: comments and blanks go, code is simplified and
// names local to a function are shortened. Globals and properties keep their
// names, since the page's scripts, the programs' modules and the tests reach
// each other through them.
// usage: NODE_PATH=/usr/share/nodejs node minify.js IN [OUT]   (Debian's node-terser;
// OUT is IN when not given)
'use strict';
const fs = require('fs');
const { minify } = require('terser');

(async () => {
  const [input, output = input] = process.argv.slice(2);
  const result = await minify(fs.readFileSync(input, 'utf8'), {
    ecma: 2020, compress: { passes: 2 }, mangle: true, format: { comments: false },
  });
  fs.writeFileSync(output, result.code);
})().catch((e) => {
  console.error('minify.js: ' + (e.message || e));
  process.exit(1);
});
