// The web app as it is served: the linked page (index.html, .js, .wasm, .data in build-web/) under
// names that carry their content's hash, the web app manifest and its icons, the service worker
// that keeps this build for offline play, and a compressed copy of each file for the server.
//
//   node scripts/web/site.mjs [build-web] [out (build-web/site)]
//
// The script names the wasm and the data by their hashes and is named by its own (which covers
// theirs), so a page only ever asks for the files of its own build: an old page and a new build
// cannot mix, whatever is cached. The build's id is the hash of the page itself.
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
const webDir = resolve(here, '..', '..', 'web');

const hash = (bytes) => createHash('sha256').update(bytes).digest('hex').slice(0, 16);

// The icons the manifest names (drawn at build time into <build>/icons by quorvel-icongen).
export const icons = [
  { src: 'icon-192.png', sizes: '192x192', type: 'image/png', purpose: 'any' },
  { src: 'icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'any' },
  { src: 'icon-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
];
const touchIcon = 'apple-touch-icon.png';

export function makeSite(build, out = join(build, 'site')) {
  const read = (f) => readFileSync(join(build, f));
  for (const f of ['index.html', 'index.js', 'index.wasm', 'index.data']) {
    if (!existsSync(join(build, f))) throw new Error(`${join(build, f)} is missing: link the game first`);
  }
  const wasm = read('index.wasm');
  const data = read('index.data');
  const names = { wasm: `quorvel.${hash(wasm)}.wasm`, data: `quorvel.${hash(data)}.data` };
  let js = read('index.js').toString('utf8');
  const swap = (text, from, to) => {
    const parts = text.split(from);
    if (parts.length < 2) throw new Error(`${from} is not named in the script`);
    return parts.join(to);
  };
  js = swap(swap(js, '"index.wasm"', JSON.stringify(names.wasm)), '"index.data"', JSON.stringify(names.data));
  names.js = `quorvel.${hash(js)}.js`;
  let html = read('index.html').toString('utf8');
  html = swap(html, 'src="index.js"', `src="${names.js}"`);
  html = swap(html, '<!-- quorvel:head -->', [
    '<link rel="manifest" href="manifest.webmanifest">',
    `<link rel="icon" type="image/png" sizes="192x192" href="${icons[0].src}">`,
    `<link rel="apple-touch-icon" href="${touchIcon}">`,
  ].join('\n'));
  const build_ = hash(html);
  html = swap(html, 'quorvel:build', build_);

  rmSync(out, { recursive: true, force: true });
  mkdirSync(out, { recursive: true });
  const files = {
    'index.html': Buffer.from(html),
    [names.js]: Buffer.from(js),
    [names.wasm]: wasm,
    [names.data]: data,
  };
  for (const icon of [...icons.map((i) => i.src), touchIcon]) {
    const file = join(build, 'icons', icon);
    if (!existsSync(file)) throw new Error(`${file} is missing: the icons are drawn by quorvel-icongen`);
    files[icon] = readFileSync(file);
  }
  const manifest = JSON.parse(readFileSync(join(webDir, 'manifest.webmanifest'), 'utf8'));
  manifest.icons = icons;
  files['manifest.webmanifest'] = Buffer.from(JSON.stringify(manifest, null, 1) + '\n');
  // The worker keeps exactly these (the page's address is the folder's, "./").
  const kept = ['./', ...Object.keys(files).filter((f) => f !== 'index.html')];
  let worker = readFileSync(join(webDir, 'sw.js'), 'utf8');
  worker = swap(worker, "'{{{ BUILD }}}'", JSON.stringify(build_));
  worker = swap(worker, "['{{{ FILES }}}']", JSON.stringify(kept));
  files['sw.js'] = Buffer.from(worker);

  for (const [name, bytes] of Object.entries(files)) {
    writeFileSync(join(out, name), bytes);
    if (name.endsWith('.png')) continue;  // already compressed
    writeFileSync(join(out, `${name}.gz`), gzipSync(bytes, { level: 9 }));
    writeFileSync(join(out, `${name}.br`), brotliCompressSync(bytes, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    }));
  }
  return { build: build_, names, out, files: Object.keys(files) };
}

// The files of a site folder as served, with their gzip -9 sizes: for the README's figures.
export function sizes(out) {
  const result = {};
  for (const f of readdirSync(out)) {
    if (f.endsWith('.gz') || f.endsWith('.br')) continue;
    const raw = readFileSync(join(out, f));
    const gz = existsSync(join(out, `${f}.gz`)) ? readFileSync(join(out, `${f}.gz`)).length : raw.length;
    result[f] = { raw: raw.length, gzip: gz };
  }
  return result;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const build = resolve(process.argv[2] || 'build-web');
  const site = makeSite(build, process.argv[3] ? resolve(process.argv[3]) : undefined);
  console.log(`web site: build ${site.build} in ${site.out} (${site.names.js}, ${site.names.wasm}, ${site.names.data})`);
}
