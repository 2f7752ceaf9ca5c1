#!/usr/bin/env bash
# Fails, naming each file and include, when a file under SRC includes a header of a layer
# that it may not use. Run by ctest on src/ (and by check_includes_test.sh on planted trees).
#
# The layers, each using only those below it:
#   app                            everything
#   game scores play video files runtime
#                                  the game's modules, each the ones after it in this line, and pc
#   pc                             the host door (host/host.h, whose null host lives in pc)
#   hosts/<name>                   a host: pc, the door, the shared host libraries and image;
#                                  never another host
#   host/<name>                    shared by the hosts: pc, the door, image and each other
#   image                          nothing of ours
# Only the window host (hosts/sdl) includes SDL. A folder of src/ that is in none of these
# fails too, so that a new library gets a place.
#
# Usage: check_includes.sh SRC
set -euo pipefail
src=${1:?usage: check_includes.sh SRC}

game_order=(game scores play video files runtime)
# The folders say which library is which: every folder of host/ is shared by the hosts, every
# folder of hosts/ is a host, so a new host or shared library needs no edit here.
folders_of() { (cd "$src" && find "$1" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | sort); }
mapfile -t shared_host < <(folders_of host)
mapfile -t hosts < <(folders_of hosts)

# The layer of a path under src/ (a source file, or the header an include names).
layer_of() {
  case "$1" in
    host/host.h | host/host.cpp) echo door ;;
    host/*/* | hosts/*/*) echo "${1%/*}" ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

# The layers that files of layer $1 may include; "unknown" for a layer not in the table.
may_use() {
  local layer=$1 i
  case "$layer" in
    app) echo "app ${game_order[*]} pc door ${hosts[*]} ${shared_host[*]} image" ;;
    pc | door) echo "pc door" ;;
    image) echo "image" ;;
    *)
      for i in "${!game_order[@]}"; do
        if [ "${game_order[$i]}" = "$layer" ]; then
          echo "${game_order[*]:$i} pc"
          return
        fi
      done
      for i in "${shared_host[@]}"; do
        if [ "$i" = "$layer" ]; then
          echo "${shared_host[*]} pc door image"
          return
        fi
      done
      for i in "${hosts[@]}"; do
        if [ "$i" = "$layer" ]; then
          echo "$layer ${shared_host[*]} pc door image"
          return
        fi
      done
      echo unknown ;;
  esac
}

failures=0
while IFS= read -r -d '' file; do
  path=${file#"$src"/}
  layer=$(layer_of "$path")
  allowed=$(may_use "$layer")
  if [ "$allowed" = unknown ]; then
    echo "src/$path: the layer ${layer:-of a file at the top} has no place in the layering" >&2
    failures=$((failures + 1))
    continue
  fi
  while IFS= read -r included; do
    target=$(layer_of "$included")
    [ -n "$target" ] || continue
    case " $allowed " in
      *" $target "*) ;;
      *)
        echo "src/$path: includes \"$included\": $layer may not use $target" >&2
        failures=$((failures + 1)) ;;
    esac
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  if [ "$layer" != hosts/sdl ] && grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]SDL' "$file"; then
    echo "src/$path: includes SDL: only the window host (hosts/sdl) may" >&2
    failures=$((failures + 1))
  fi
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if [ "$failures" -gt 0 ]; then
  echo "$failures include(s) against the layering" >&2
  exit 1
fi
