#!/usr/bin/env bash
# Fails, naming each file and name, when a host (SRC/hosts/) or a library the hosts share
# (SRC/host/, the door aside) uses a name of pc:: that SRC/pc/host_side.h does not list; a
# name inside a listed one (an enumerator of a listed type) counts as listed. Comments are
# not read. Usage: check_host_names.sh SRC
set -euo pipefail
src=${1:?usage: check_host_names.sh SRC}

# A lookup of its own, not a pipe into grep -q: under pipefail a grep that has found its line
# and gone makes the writer's SIGPIPE the pipe's status, and a listed name would read as missing.
declare -A listed
while IFS= read -r name; do listed[$name]=1; done < <(sed -n 's/^using \(pc::[A-Za-z0-9_:]*\);$/\1/p' "$src/pc/host_side.h")
# One awk over every file gives each file's names, one "FILE<tab>NAME" a line: three
# processes for each file made this check one of the suite's slowest.
mapfile -t files < <(find "$src/host" "$src/hosts" -name '*.h' -o -name '*.cpp' | grep -v "^$src/host/host\.\(h\|cpp\)$" | sort)
status=0
while IFS=$'\t' read -r file name; do
  known=$name
  until [ -n "${listed[$known]:-}" ] || [ "$known" = pc ]; do known=${known%::*}; done
  if [ "$known" = pc ]; then
    echo "${file#"$src"/}: $name is not listed in pc/host_side.h" >&2
    status=1
  fi
done < <(awk '{
  sub(/\/\/.*/, "")
  while (match($0, /pc::[A-Za-z0-9_]+(::[A-Za-z0-9_]+)*/)) {
    print FILENAME "\t" substr($0, RSTART, RLENGTH)
    $0 = substr($0, RSTART + RLENGTH)
  }
}' "${files[@]}" | sort -u)
exit $status
