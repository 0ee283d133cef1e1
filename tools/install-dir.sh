#!/bin/sh
# Lays out an installation directory: the program as zen-trix.exe (stripped,
# ending with its options block), the uninstaller as kehrix.exe, the help
# files, and the texts of dist/ (UTF-8 there) in code page 437 with CR LF
# line ends.
#
#   install-dir.sh BUILD DIR           a fresh DIR, laid out once; an
#                                      installation already there is kept as
#                                      it is, with the user's settings and data
#   install-dir.sh --update BUILD DIR [BINDIR MANDIR]
#                                      installs into DIR, made if needed; an
#                                      installation there keeps its settings
#                                      (the options block at the end of its
#                                      zen-trix.exe) and its data files.  With
#                                      BINDIR and MANDIR also the command
#                                      BINDIR/zentrix, a link to the program,
#                                      and the manual page MANDIR/man1/zentrix.1
#   install-dir.sh --uninstall DIR BINDIR MANDIR
#                                      runs DIR/kehrix.exe in DIR (it asks);
#                                      once the installation is gone, removes
#                                      the command and the manual page
#
# Every check comes before the first file is written, and every file is
# written beside its place first and renamed into it only once all are
# ready: a failure leaves nothing half-installed, a running program or a
# reader never meets half a file.
set -eu
mode=fresh
case "${1:-}" in
  --update) mode=update; shift ;;
  --uninstall) mode=uninstall; shift ;;
esac
source=$(cd "$(dirname "$0")/.." && pwd)

fail() {
  echo "install: $*" >&2
  exit 1
}

# An absolute path without following links, so the command's link names
# the installation however the folder was written.
absolute() {
  case "$1" in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s/%s\n' "$(pwd)" "$1" ;;
  esac
}

# Our command: a link to a zen-trix.exe of an installation.
our_link() {
  [ -L "$1" ] && case "$(readlink "$1")" in */rired/zen-trix.exe) true ;; *) false ;; esac
}

if [ "$mode" = uninstall ]; then
  dir=$(absolute "${1:?installation directory}")
  bindir=${2:?folder of the command}
  mandir=${3:?folder of the manual pages}
  if [ -e "$dir/zen-trix.exe" ]; then
    [ -x "$dir/kehrix.exe" ] || fail "$dir holds no uninstaller (kehrix.exe); nothing removed."
    rc=0
    (cd "$dir" && ./kehrix.exe) || rc=$?
    [ "$rc" = 0 ] || fail "kehrix.exe ended with exit code $rc; the command and the manual page stay."
  fi
  if [ -e "$dir/zen-trix.exe" ]; then
    echo "install: $dir is still installed; the command and the manual page stay."
    exit 0
  fi
  gone="" other=""
  if our_link "$bindir/zentrix"; then
    if [ "$(readlink "$bindir/zentrix")" = "$dir/zen-trix.exe" ]; then
      rm -f "$bindir/zentrix"
      gone="$gone $bindir/zentrix"
    elif [ -e "$bindir/zentrix" ]; then
      other=1  # the command and the page belong to another installation
    fi
  fi
  if [ -z "$other" ] && [ -f "$mandir/man1/zentrix.1" ]; then
    rm -f "$mandir/man1/zentrix.1"
    gone="$gone $mandir/man1/zentrix.1"
  fi
  echo "install: Zentrix is not installed in $dir${gone:+; removed$gone}."
  exit 0
fi

build=${1:?build directory}
dir=$(absolute "${2:?installation directory}")
bindir=${3:-}
mandir=${4:-}
shipped="$build/stripped"

if [ "$mode" = fresh ]; then
  if [ -e "$dir/zen-trix.exe" ]; then
    echo "install: $dir is already installed; kept (remove it for a fresh one)."
    exit 0
  fi
fi
for f in zen-trix.exe kehrix.exe; do [ -x "$shipped/$f" ] || fail "$shipped/$f is not built."; done
for f in rired.hlp rired.idx; do [ -f "$build/rired/$f" ] || fail "$build/rired/$f is not built."; done

# The folders, checked and made; those made here go again on a failure,
# with everything staged for them.
made=""
stagedir="" mantmp="" linktmp=""
cleanup() {
  [ -z "$stagedir" ] || rm -rf "$stagedir"
  [ -z "$mantmp" ] || rm -f "$mantmp"
  [ -z "$linktmp" ] || rm -f "$linktmp"
  printf '%s' "$made" | while IFS= read -r d; do rmdir "$d" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM
folder() {  # folder PATH WHAT
  if [ -e "$1" ] && [ ! -d "$1" ]; then fail "$2 $1 is not a folder; nothing installed."; fi
  if [ ! -d "$1" ]; then
    d=$1 new=""
    while [ ! -e "$d" ] && [ ! -L "$d" ]; do new="$new$d
"; d=$(dirname "$d"); done
    mkdir -p "$1" 2>/dev/null || fail "$2 $1 cannot be made; nothing installed."
    made="$new$made"
  fi
}
folder "$dir" "the installation folder"
link=""
if [ -n "$bindir" ]; then
  bindir=$(absolute "$bindir")
  folder "$bindir" "BINDIR"
  link="$bindir/zentrix"
  if { [ -e "$link" ] || [ -L "$link" ]; } && ! our_link "$link"; then
    echo "install: $link is there and is not a link to zen-trix.exe; it is kept, no command zentrix made." >&2
    link=""
  fi
fi
[ -z "$mandir" ] || folder "$mandir/man1" "MANDIR"

for f in zen-trix.exe kehrix.exe rired.hlp rired.idx readme.txt vertrach.txt install.bat; do
  [ ! -d "$dir/$f" ] || fail "$dir/$f is a folder; nothing installed."
done
[ -z "$mandir" ] || [ ! -d "$mandir/man1/zentrix.1" ] || fail "$mandir/man1/zentrix.1 is a folder; nothing installed."

unwritable() { fail "$1 is not writable; nothing installed."; }
stagedir=$(mktemp -d "$dir/.install-XXXXXX" 2>/dev/null) || unwritable "$dir"
[ -z "$mandir" ] || mantmp=$(mktemp "$mandir/man1/.install-XXXXXX" 2>/dev/null) || unwritable "$mandir/man1"
if [ -n "$link" ]; then
  linktmp="$bindir/.install-zentrix-$$"
  ln -sfT "$dir/zen-trix.exe" "$linktmp" 2>/dev/null || unwritable "$bindir"
fi

# The signature that opens an options block, the last 34 bytes of the program.
signature=$(printf '\030QZ Fenster-Werkzeugkiste')
has_block() {
  [ -f "$1" ] && [ "$(wc -c <"$1")" -ge 34 ] &&
    [ "$(tail -c 34 "$1" | head -c 25 | tr -d '\000')" = "$signature" ]
}
full() { fail "cannot write into $1; nothing installed."; }

exe="$stagedir/zen-trix.exe"
cp "$shipped/zen-trix.exe" "$exe" || full "$dir"
if [ "$mode" = update ] && has_block "$dir/zen-trix.exe" && has_block "$exe"; then
  truncate -s -34 "$exe"
  tail -c 34 "$dir/zen-trix.exe" >>"$exe" || full "$dir"
fi
cp "$shipped/kehrix.exe" "$stagedir/kehrix.exe" || full "$dir"
chmod 755 "$exe" "$stagedir/kehrix.exe"
for f in rired.hlp rired.idx; do cp "$build/rired/$f" "$stagedir/$f" || full "$dir"; done
for f in readme.txt vertrach.txt install.bat; do
  iconv -f UTF-8 -t CP437 "$source/dist/$f" >"$stagedir/$f" || fail "dist/$f holds a character outside code page 437."
  sed -i 's/\r*$/\r/' "$stagedir/$f" || full "$dir"
done
chmod 644 "$stagedir"/*.hlp "$stagedir"/*.idx "$stagedir"/*.txt "$stagedir"/*.bat
if [ -n "$mantmp" ]; then
  cp "$source/man/zentrix.1" "$mantmp" || full "$mandir/man1"
  chmod 644 "$mantmp"
fi

# Everything is ready: into place.
for f in "$stagedir"/*; do mv -fT "$f" "$dir/${f##*/}"; done
rmdir "$stagedir"
stagedir=""
if [ -n "$mantmp" ]; then mv -fT "$mantmp" "$mandir/man1/zentrix.1"; mantmp=""; fi
if [ -n "$linktmp" ]; then mv -fT "$linktmp" "$link"; linktmp=""; fi
made=""
echo "install: $dir laid out."
if [ -n "$link" ]; then
  echo "install: the command $link starts it."
  case ":$PATH:" in
    *":$bindir:"*) ;;
    *) echo "install: $bindir is not on PATH; add it there (see the README) to start Zentrix as zentrix." ;;
  esac
fi
[ -z "$mandir" ] || echo "install: manual page $mandir/man1/zentrix.1."
