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

# Inside a folder the modules (a header and its source) have an order of their
# own: a module includes only the headers of those before it, so no two call
# each other.  Every module of the folder must have its place.
check_order() {  # folder, then its modules from the bottom up
  local folder=$1; shift
  local -A pos=()
  local i=0 m
  for m in "$@"; do pos[$m]=$((i++)); done
  for file in "src/$folder"/*.cpp "src/$folder"/*.h; do
    [ -e "$file" ] || continue
    m=$(basename "${file%.*}")
    if [ -z "${pos[$m]+x}" ]; then
      echo "$file: $m has no place in the order of $folder"
      bad=1
      continue
    fi
    while IFS=: read -r line inc; do
      inc=${inc#*\"}; inc=${inc%%\"*}
      case $inc in "$folder"/*.h) ;; *) continue ;; esac
      local other=${inc#"$folder"/}; other=${other%.h}
      case $other in */*) continue ;; esac  # a folder below has its own order
      [ "$other" = "$m" ] && continue
      if [ -z "${pos[$other]+x}" ] || [ "${pos[$other]}" -ge "${pos[$m]}" ]; then
        echo "$file:$line: includes \"$inc\", which comes after $m in $folder"
        bad=1
      fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
  done
}

# The platform's base: code page 437 and the strings in it, the first
# megabyte and its heap, the backend seam and the pump, the clock that runs on
# the backend, the settings, the run-time's exit, the temporary files.
check_order platform cp437 pstr heap memory host clock settings runtime tempfile

# What the PC answers, in the order the top of pc/machine.h gives.
check_order platform/pc country ioresult keyboard speaker video console mousedrv \
  dosfs doserror hostpath dosnames dostime namecache drives dosattr hostdrive dossearch doscalls \
  replacement hostfile dosfile machine params dosenv random interrupts dosexec dosstart

# The interface: the screen, the mouse, keys and events, error reports,
# windows, the dialog frame and message box, help (which menus show on F1),
# menus, then the dialogs that stand on all of these, last the start of them all.
check_order ui saatypen saaglob saavio saamsm saautl saaintrn saawin saadlg saahilfe saamnu \
  saaopt saadatei saaeinst saashell saastart

[ $bad -eq 0 ] && echo "includes follow the layer order"
exit $bad
