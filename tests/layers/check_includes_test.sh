#!/usr/bin/env bash
# The include check itself: it passes a tree that keeps to the layering and fails, naming
# the file, on each kind of include against it, among them an upward include planted in a
# copy of the real src/. Usage: check_includes_test.sh CHECK SRC
set -euo pipefail
check=${1:?usage: check_includes_test.sh CHECK SRC}
real_src=${2:?usage: check_includes_test.sh CHECK SRC}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# tree DIR FILE:INCLUDE...: a tree of files, each including the one header given. Every
# FILE names a folder; the folders are made by one mkdir, as forks per file add up to most
# of this test's time.
tree() {
  local dir=$1 entry file folders=()
  shift
  rm -rf "$dir"
  for entry in "$@"; do
    file=${entry%%:*}
    folders+=("$dir/${file%/*}")
  done
  mkdir -p "${folders[@]}"
  for entry in "$@"; do
    printf '#include "%s"\n#include <vector>\n' "${entry#*:}" >>"$dir/${entry%%:*}"
  done
}

expect_pass() {
  local what=$1 dir=$2
  if ! "$check" "$dir" >"$work/out" 2>&1; then
    echo "FAILED: $what: the check refused a tree that keeps to the layering:" >&2
    cat "$work/out" >&2
    failed=1
  fi
}

expect_refusal() {
  local what=$1 dir=$2 named=$3
  if "$check" "$dir" >"$work/out" 2>&1; then
    echo "FAILED: $what: the check passed" >&2
    failed=1
  elif ! grep -qF "$named" "$work/out"; then
    echo "FAILED: $what: the check did not name $named:" >&2
    cat "$work/out" >&2
    failed=1
  fi
}

base=(app/main.cpp:hosts/sdl/window_host.h game/spine.cpp:scores/scenes.h scores/scenes.cpp:play/worm.h
      play/worm.cpp:video/frame_buffer.h video/pcx.cpp:files/dos_file.h files/dos_file.cpp:runtime/stop.h
      runtime/stop.cpp:pc/process.h pc/clock.cpp:host/host.h host/host.cpp:pc/clock.h
      hosts/sdl/window_host.cpp:host/render/palette.h hosts/sdl/window_draw.cpp:SDL.h
      hosts/headless/headless_host.cpp:host/script/feed.h
      host/script/feed.cpp:pc/keyboard.h host/render/png.cpp:image/png_file.h image/png_file.cpp:image/png_file.h)
tree "$work/good" "${base[@]}"
expect_pass "a tree that keeps to the layering" "$work/good"

cases=(
  "runtime includes the game|runtime/numbers.cpp:game/spine.h|src/runtime/numbers.cpp"
  "video includes play|video/frame_buffer.cpp:play/play_state.h|src/video/frame_buffer.cpp"
  "the game includes the host door|play/worm.cpp:host/host.h|src/play/worm.cpp"
  "the game includes a host|game/spine.cpp:hosts/headless/headless_host.h|src/game/spine.cpp"
  "pc includes a host|pc/keyboard.cpp:hosts/sdl/window.h|src/pc/keyboard.cpp"
  "pc includes the game|pc/dos.cpp:files/dos_file.h|src/pc/dos.cpp"
  "a host includes another host|hosts/sdl/window_host.cpp:hosts/headless/script_feed.h|src/hosts/sdl/window_host.cpp"
  "a host includes the game|hosts/web/web_host.cpp:game/spine.h|src/hosts/web/web_host.cpp"
  "a shared host library includes a host|host/render/picture.cpp:hosts/sdl/window.h|src/host/render/picture.cpp"
  "image includes pc|image/png_file.cpp:pc/display.h|src/image/png_file.cpp"
  "a folder with no place in the layering|sound/mixer.cpp:pc/clock.h|src/sound/mixer.cpp"
  "the game includes SDL|video/pcx.cpp:SDL.h|src/video/pcx.cpp: includes SDL"
)
for c in "${cases[@]}"; do
  IFS='|' read -r what planted named <<<"$c"
  tree "$work/bad" "${base[@]}" "$planted"
  expect_refusal "$what" "$work/bad" "$named"
done

# The real tree with one upward include planted: the check names it.
cp -r "$real_src" "$work/real"
printf '#include "game/spine.h"\n' >>"$work/real/runtime/numbers.cpp"
expect_refusal "an upward include planted in src/runtime/numbers.cpp" "$work/real" \
  'src/runtime/numbers.cpp: includes "game/spine.h"'

exit "$failed"
