#!/bin/sh
# Lays out an installation directory: the program as zen-trix.exe (ending
# with its options block), the uninstaller as kehrix.exe, the help files, and
# the texts of dist/ (UTF-8 there) in code page 437 with CR LF line ends.
#
#   install-dir.sh BUILD DIR           a fresh DIR, laid out once; an
#                                      installation already there is kept as
#                                      it is, with the user's settings and data
#   install-dir.sh --update BUILD DIR  installs into DIR, made if needed; an
#                                      installation there keeps its settings
#                                      (the options block at the end of its
#                                      zen-trix.exe) and its data files
set -eu
update=0
if [ "${1:-}" = "--update" ]; then update=1; shift; fi
build=${1:?build directory}
dir=${2:?installation directory}
source=$(cd "$(dirname "$0")/.." && pwd)

fail() {
  echo "install-dir: $*" >&2
  exit 1
}

if [ "$update" = 0 ]; then
  if [ -e "$dir/zen-trix.exe" ]; then
    echo "install-dir: $dir is already installed; kept (remove it for a fresh one)."
    exit 0
  fi
  if [ ! -x "$build/zentrix" ]; then
    echo "install-dir: $build/zentrix is not built; nothing to lay out."
    exit 0
  fi
fi
for f in zentrix kehrix; do [ -x "$build/$f" ] || fail "$build/$f is not built."; done
for f in rired.hlp rired.idx; do [ -f "$build/rired/$f" ] || fail "$build/rired/$f is not built."; done
mkdir -p "$dir"

# Every file is written beside its place and renamed into it, so a running
# program or a reader never meets half a file.
tmp=""
trap '[ -z "$tmp" ] || rm -f "$tmp"' EXIT
trap 'exit 1' HUP INT TERM
begin() { tmp=$(mktemp "$dir/.install-XXXXXX"); }
place() {  # place NAME MODE
  chmod "$2" "$tmp"
  mv -f "$tmp" "$dir/$1"
  tmp=""
}

# The signature that opens an options block, the last 34 bytes of the program.
signature=$(printf '\030QZ Fenster-Werkzeugkiste')
has_block() {
  [ -f "$1" ] && [ "$(wc -c <"$1")" -ge 34 ] &&
    [ "$(tail -c 34 "$1" | head -c 25 | tr -d '\000')" = "$signature" ]
}

begin
cp "$build/zentrix" "$tmp"
if [ "$update" = 1 ] && has_block "$dir/zen-trix.exe" && has_block "$tmp"; then
  truncate -s -34 "$tmp"
  tail -c 34 "$dir/zen-trix.exe" >>"$tmp"
fi
place zen-trix.exe 755

begin
cp "$build/kehrix" "$tmp"
place kehrix.exe 755

for f in rired.hlp rired.idx; do
  begin
  cp "$build/rired/$f" "$tmp"
  place "$f" 644
done

for f in readme.txt vertrach.txt install.bat; do
  begin
  iconv -f UTF-8 -t CP437 "$source/dist/$f" >"$tmp" || fail "dist/$f holds a character outside code page 437."
  sed -i 's/\r*$/\r/' "$tmp"
  place "$f" 644
done
echo "install-dir: $dir laid out."
