#!/usr/bin/env bash
# Makes the pictures in docs/screenshots/ with the game itself: builds it, plays a few
# scripted moments headless on a copy of the shipped data, and keeps the screen of each.
# Run it again whenever a picture or the game's look changes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${WYRMBIT_BUILD:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target wyrmbit wyrmbit-data >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
out=docs/screenshots
mkdir -p "$out"

# shot NAME KEYS [OPTIONS...]: the screen as it is when the key script runs out (or when
# --max-ms passes); a game changes its data files, so each shot starts from a fresh copy.
shot() {
  local name=$1 keys=$2
  shift 2
  rm -rf "$work/data" "$work/$name"
  cp -r "$build/data" "$work/data"
  local status=0
  "$build/wyrmbit" --headless --seed 43200000 --data "$work/data" --dump "$work/$name" \
    --keys "$keys" "$@" >/dev/null 2>&1 || status=$?
  if [ "$status" -ne 254 ]; then
    echo "screenshots: $name ended with exit code $status" >&2
    exit 1
  fi
  cp "$work/$name/screen.png" "$out/$name.png"
  echo "$out/$name.png"
}

shot title '1'
shot menu '1 <space>'
shot scenes '1 <space> 2 <down> <down> <down>'
shot scores '1 <space> 3'
# A game in the city: down the first side street, then east along the next one.
shot game '1 <space> 1 wait:1300 <down> wait:1150 <right>' --max-ms 3400
shot game-over '1 <space> 1'
