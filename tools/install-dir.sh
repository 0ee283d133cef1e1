#!/bin/sh
# Lays out an installation directory: the program as zen-trix.exe (ending
# with its options block), the help files, and the uninstaller when built.
# An installation that is already there is kept as it is, with the user's
# settings and data.
set -eu
build=${1:?build directory}
dir=${2:?installation directory}

if [ -e "$dir/zen-trix.exe" ]; then
  echo "install-dir: $dir is already installed; kept (remove it for a fresh one)."
  exit 0
fi
if [ ! -x "$build/zentrix" ]; then
  echo "install-dir: $build/zentrix is not built; nothing to lay out."
  exit 0
fi
mkdir -p "$dir"
cp "$build/zentrix" "$dir/zen-trix.exe"
for f in rired.hlp rired.idx; do
  # The help build may write straight into the installation directory.
  if [ ! -e "$dir/$f" ] && [ -e "$build/rired/$f" ]; then cp "$build/rired/$f" "$dir/$f"; fi
  [ -e "$dir/$f" ] || echo "install-dir: $f is missing (help is not built)." >&2
done
if [ -x "$build/kehrix" ]; then cp "$build/kehrix" "$dir/kehrix.exe"; fi
echo "install-dir: $dir laid out."
