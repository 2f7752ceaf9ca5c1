#!/usr/bin/env bash
# check_package.sh CHECK DIR: one check of the package that CPack left in DIR, on the
# files as the package installs them (unpacked with dpkg -x into a scratch root).
#   lintian                Debian's package checker: no error and no warning
#   desktop-file-validate  the desktop entry, and the icon it names in several sizes
#   appstreamcli           the AppStream metadata
#   man                    both manual pages render without a warning
#   InstalledGamePlays     the menu entry names the installed game, which starts, fills a
#                          fresh player directory from the shipped data and plays a key
#                          script to its end
set -euo pipefail
check=$1
debs=("$2"/wyrmbit_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "no single wyrmbit package in $2" >&2; exit 1; }
deb=${debs[0]}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

fail() { echo "FAILED: $*" >&2; exit 1; }

case $check in
  lintian)
    status=0
    out=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1) || status=$?
    # Root in CI: lintian only remarks on it.
    grep -v 'root privileges' <<<"$out" || true
    [ "$status" -eq 0 ] || fail "lintian found errors or warnings"
    ;;
  desktop-file-validate)
    entry=$root/usr/share/applications/wyrmbit.desktop
    out=$(desktop-file-validate "$entry" 2>&1) || fail "$out"
    [ -z "$out" ] || fail "$out"
    # The icon it names is in the theme, in several sizes, each as big as its directory says.
    icon=$(sed -n 's/^Icon=//p' "$entry")
    sizes=0
    for png in "$root"/usr/share/icons/hicolor/*/apps/"$icon".png; do
      [ -f "$png" ] || fail "no icon $icon in the hicolor theme"
      dir=$(basename "$(dirname "$(dirname "$png")")")
      file "$png" | grep -q "${dir/x/ x }," || fail "$png is not $dir: $(file "$png")"
      sizes=$((sizes + 1))
    done
    [ "$sizes" -ge 4 ] || fail "the icon comes in $sizes sizes only"
    ;;
  appstreamcli)
    metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
    [ ${#metainfo[@]} -eq 1 ] || fail "not one metainfo file: ${metainfo[*]}"
    appstreamcli validate --no-net --pedantic "${metainfo[0]}"
    ;;
  man)
    for page in usr/share/man/man6/wyrmbit.6.gz usr/share/man/man1/wyrmbit-pcx.1.gz; do
      [ -f "$root/$page" ] || fail "$page is missing"
      text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/$page" 2>"$root/warnings")
      [ ! -s "$root/warnings" ] || fail "$page: $(cat "$root/warnings")"
      grep -q '^NAME' <<<"$text" || fail "$page renders without a NAME section"
      grep -q 'EXIT STATUS' <<<"$text" || fail "$page renders without its exit codes"
    done
    ;;
  InstalledGamePlays)
    game=$root/usr/games/wyrmbit
    shipped=$root/usr/share/games/wyrmbit
    [ -x "$game" ] && [ -x "$root/usr/games/wyrmbit-pcx" ] || fail "the programs are not in /usr/games"
    [ -f "$shipped/SCENES.DAT" ] || fail "the shipped data is not in /usr/share/games/wyrmbit"
    # The menu entry starts the installed game.
    exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/wyrmbit.desktop")
    [ "$exec_line" = /usr/games/wyrmbit ] || fail "the menu entry runs \"$exec_line\", not /usr/games/wyrmbit"
    # Speed 1, any key on the title, play: the worm runs straight on until it meets a
    # wall, and the script ends at the game-over screen's key wait.
    status=0
    out=$(env -u WYRMBIT_BUILD_DIR HOME="$root/home" XDG_DATA_HOME="$root/xdg" "$game" --headless \
            --max-ms 3600000 --keys '1 <space> 1' --dump "$root/dump" 2>&1) || status=$?
    [ "$status" -eq 254 ] || fail "exit $status, not 254: $out"
    grep -q 'key script ended' <<<"$out" || fail "the key script did not end: $out"
    grep -q '"dead": 1' "$root/dump/state.json" || fail "the worm did not die: $(cat "$root/dump/state.json")"
    player=$root/xdg/wyrmbit
    for file in "$shipped"/*; do
      name=$(basename "$file")
      [ -f "$player/$name" ] || fail "$name was not copied into the player's directory"
    done
    # The four files kept scrambled at rest are plain while a game runs; the rest are copies.
    for name in SCENES.DAT CITY.PCX; do
      cmp -s "$shipped/$name" "$player/$name" || fail "$name differs from the shipped one"
    done
    ;;
  *)
    fail "unknown check $check"
    ;;
esac
