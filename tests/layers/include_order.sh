#!/usr/bin/env bash
# Fails when an #include runs against the layer order:
#   app -> ui -> platform, and inside platform  base <- pc <- term <- gfx
# (each folder includes only itself and those before it).  The uninstaller
# stands on the platform alone; the build tools may read the interface layer's
# file formats but never the application.
set -u
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root" || exit 2

rank() {  # the place of an include path or a source folder in the order
  case $1 in
    platform/pc/*)   echo 1 ;;
    platform/term/*) echo 2 ;;
    platform/gfx/*)  echo 3 ;;
    platform/*)      echo 0 ;;
    ui/*)            echo 4 ;;
    app/*)           echo 5 ;;
    *)               echo -1 ;;
  esac
}

bad=0
while IFS= read -r -d '' file; do
  rel=${file#src/}
  case $file in
    src/uninstall/*) limit=3 ;;
    tools/*)         limit=4 ;;
    src/*)           limit=$(rank "$rel") ;;
  esac
  [ "$limit" -lt 0 ] && continue
  while IFS=: read -r line inc; do
    inc=${inc#*\"}; inc=${inc%%\"*}
    case $inc in */*) ;; *) continue ;; esac  # a header beside the file
    r=$(rank "$inc")
    if [ "$r" -lt 0 ] || [ "$r" -gt "$limit" ]; then
      echo "$file:$line: includes \"$inc\" against the layer order"
      bad=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
done < <(find src tools -type f \( -name '*.cpp' -o -name '*.h' \) -print0)

[ $bad -eq 0 ] && echo "includes follow the layer order"
exit $bad
