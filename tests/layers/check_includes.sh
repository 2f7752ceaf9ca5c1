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

# The folders say which library is which: every folder of host/ is shared by the hosts, every
# folder of hosts/ is a host, so a new host or shared library needs no edit here.
folders_of() { (cd "$src" && find "$1" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | sort | tr '\n' ' '); }

# One pass of awk over every file: a shell loop that forks for each file and include took
# seconds, and the suite runs this check many times over.
shared_host=$(folders_of host)
hosts=$(folders_of hosts)
cd "$src"
mapfile -d '' -t files < <(find . -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || exit 0
exec awk -v game_order="game scores play video files runtime" -v shared_host="$shared_host" -v hosts="$hosts" '
# The layer of a path under src/ (a source file, or the header an include names).
function layer_of(path) {
  if (path == "host/host.h" || path == "host/host.cpp") return "door"
  if (path ~ /^hosts?\/[^\/]+\//) { sub(/\/[^\/]*$/, "", path); return path }
  if (path ~ /\//) { sub(/\/.*$/, "", path); return path }
  return ""
}
function in_list(word, list) { return index(" " list " ", " " word " ") > 0 }
# The layers that files of layer l may include; "unknown" for a layer not in the table.
function may_use(l,    n, order, i, rest) {
  if (l == "app") return "app " game_order " pc door " hosts " " shared_host " image"
  if (l == "pc" || l == "door") return "pc door"
  if (l == "image") return "image"
  n = split(game_order, order, " ")
  for (i = 1; i <= n; i++) {
    if (order[i] == l) {
      rest = ""
      for (; i <= n; i++) rest = rest order[i] " "
      return rest "pc"
    }
  }
  if (in_list(l, shared_host)) return shared_host " pc door image"
  if (in_list(l, hosts)) return l " " shared_host " pc door image"
  return "unknown"
}
FNR == 1 {
  path = FILENAME
  sub(/^\.\//, "", path)
  layer = layer_of(path)
  allowed = may_use(layer)
  if (allowed == "unknown") {
    printf "src/%s: the layer %s has no place in the layering\n", path,
           (layer == "" ? "of a file at the top" : layer) > "/dev/stderr"
    failures++
    nextfile
  }
}
/^[[:space:]]*#[[:space:]]*include[[:space:]]*"/ {
  included = $0
  sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*"/, "", included)
  if (!sub(/".*$/, "", included)) next
  target = layer_of(included)
  if (target != "" && !in_list(target, allowed)) {
    printf "src/%s: includes \"%s\": %s may not use %s\n", path, included, layer, target > "/dev/stderr"
    failures++
  }
}
/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]SDL/ {
  if (layer != "hosts/sdl") {
    printf "src/%s: includes SDL: only the window host (hosts/sdl) may\n", path > "/dev/stderr"
    failures++
  }
}
END {
  if (failures > 0) {
    printf "%d include(s) against the layering\n", failures > "/dev/stderr"
    exit 1
  }
}' "${files[@]}"
