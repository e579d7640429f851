#!/usr/bin/env bash
# Builds the libraries of the web build from Debian's source packages with Emscripten and
# installs them under build-web/deps/prefix. The result is kept while this script is unchanged:
# a change to the script (a flag, a version) rebuilds everything.
#   usage: scripts/web/deps.sh [build-web]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$(realpath -m "${1:-$root/build-web}")
deps=$out/deps
prefix=$deps/prefix
jobs=${JOBS:-$(nproc)}
key=$(sha256sum "$0" | cut -c1-16)

if [[ -f $deps/stamp && $(cat "$deps/stamp") == "$key" ]]; then
  exit 0
fi
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
command -v emcmake >/dev/null || { echo "web deps: emcmake missing (run scripts/web/setup.sh)" >&2; exit 1; }

started=$(date +%s)
rm -rf "$deps"
mkdir -p "$deps/src" "$deps/build" "$prefix"
cd "$deps/src"

# Sources with Debian's patches applied. apt-get source needs a deb-src entry (setup.sh adds it).
sources=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype bullet sqlite3)
echo "web deps: fetching ${sources[*]}"
apt-get source -qq "${sources[@]}" >"$deps/src/fetch.log" 2>&1 || {
  cat "$deps/src/fetch.log" >&2
  echo "web deps: apt-get source failed; is the deb-src entry there (scripts/web/setup.sh)?" >&2
  exit 1
}
dir_of() { find "$deps/src" -maxdepth 1 -type d -name "$1" | head -n1; }

# Built for speed where a frame or the loading waits on it (SDL's renderer, the SVG rasterizer,
# the physics), for size elsewhere (fonts, sounds, the store): the download is the wasm.
speed="-O2"
size="-Os"
common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -Wno-dev)
# Caches of the compilers stay out of these one-off builds.
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER

build_cmake() { # name source-dir flags cmake-args...
  local name=$1 src=$2 flags=$3
  shift 3
  echo "web deps: building $name"
  local b=$deps/build/$name
  mkdir -p "$b"
  if ! { emcmake cmake -S "$src" -B "$b" "${common[@]}" -DCMAKE_C_FLAGS="$flags" \
           -DCMAKE_CXX_FLAGS="$flags" "$@" &&
         cmake --build "$b" -j "$jobs" && cmake --install "$b"; } >"$b.log" 2>&1; then
    tail -n 40 "$b.log" >&2
    echo "web deps: $name failed (log: $b.log)" >&2
    exit 1
  fi
}

build_cmake sdl2 "$(dir_of 'libsdl2-2*')" "$speed" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
build_cmake freetype "$(dir_of 'freetype-2*')" "$size" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build_cmake sdl2_image "$(dir_of 'libsdl2-image-2*')" "$speed" -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_QOI=OFF
build_cmake sdl2_ttf "$(dir_of 'libsdl2-ttf-2*')" "$size" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF
# The sounds are Ogg Vorbis here, decoded by the mixer's own built-in decoder (stb_vorbis, inside
# its source): no decoder libraries.
build_cmake sdl2_mixer "$(dir_of 'libsdl2-mixer-2*')" "$size" -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_VORBIS=STB \
  -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF
build_cmake bullet "$(dir_of 'bullet-3*')" "$speed" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
  -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
  -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_DOUBLE_PRECISION=OFF

# SQLite: the amalgamation is made from the tree by its own native make (needs tclsh), then
# compiled with emcc alone. The page copies the whole data folder to IndexedDB after commits, so
# the write-ahead log is folded back into the database every 16 pages (64 kB) rather than 1000.
echo "web deps: building sqlite"
sq=$deps/build/sqlite
mkdir -p "$sq" "$prefix/include" "$prefix/lib"
if ! (cd "$sq" && "$(dir_of 'sqlite3-3*')/configure" --disable-tcl >"$sq.log" 2>&1 &&
      make -j "$jobs" sqlite3.c >>"$sq.log" 2>&1 &&
      emcc $size -c sqlite3.c -o sqlite3.o -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 \
        -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_DEPRECATED \
        -DSQLITE_DEFAULT_WAL_AUTOCHECKPOINT=16 >>"$sq.log" 2>&1 &&
      emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "$prefix/include/"); then
  tail -n 40 "$sq.log" >&2
  echo "web deps: sqlite failed (log: $sq.log)" >&2
  exit 1
fi

rm -rf "$deps/src" "$deps/build"
echo "$key" >"$deps/stamp"
echo "web deps: done in $(($(date +%s) - started)) s"
