#!/usr/bin/env bash
# What the web build and its browser test need beyond scripts/setup.sh: Debian's Emscripten and
# Chromium, the tools that unpack source packages, and a deb-src entry for the suites the machine
# already uses (so scripts/web/deps.sh can fetch Debian's sources of the libraries).
set -euo pipefail
packages=(emscripten node-acorn chromium dpkg-dev tcl nodejs npm fonts-dejavu-core vorbis-tools fonttools
          nlohmann-json3-dev libglm-dev libcli11-dev libmsgpack-cxx-dev cmake)
sources_file=/etc/apt/sources.list.d/quorvel-web-src.sources

as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
    sudo "$@"
  else
    return 1
  fi
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node from another source than Debian's may already be there: it will do.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs/}")
  missing=("${missing[@]/npm/}")
fi
read -ra missing <<<"${missing[*]}"

need_sources=0
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  need_sources=1
fi
[[ ${#missing[@]} -eq 0 && $need_sources -eq 0 ]] && exit 0

if [[ $need_sources -eq 1 ]]; then
  # The same addresses, suites and keys as the machine's own binary entries.
  entry=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] || continue
    entry+=$(awk 'BEGIN{RS=""; ORS="\n\n"} /Types:[^\n]*deb( |$|\n)/ && /debian/ {
                    sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f")
  done
  if [[ -n $entry ]]; then
    printf '%s\n' "$entry" >/tmp/quorvel-web-src.sources
  else
    # One-line entries of an older machine: the same lines as deb-src.
    sources_file=/etc/apt/sources.list.d/quorvel-web-src.list
    grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list | grep debian |
      sed 's/^deb /deb-src /' >/tmp/quorvel-web-src.sources || true
    if [[ ! -s /tmp/quorvel-web-src.sources ]]; then
      echo "web setup: no Debian entry in /etc/apt to copy as deb-src; add one yourself" >&2
      exit 1
    fi
  fi
  as_root cp /tmp/quorvel-web-src.sources "$sources_file" || {
    echo "web setup: cannot add $sources_file (not root, no sudo); add deb-src entries yourself" >&2
    exit 1
  }
fi
echo "web setup: installing ${missing[*]:-nothing}; updating the package lists"
as_root apt-get update -qq || { echo "web setup: apt-get update failed" >&2; exit 1; }
if [[ ${#missing[@]} -gt 0 ]]; then
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    "${missing[@]}" || {
    echo "web setup: cannot install ${missing[*]}. Run this yourself:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  }
fi
