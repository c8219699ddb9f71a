#!/usr/bin/env bash
# Run a cross-built Windows executable under Wine with the packed Qt's DLLs and plugins and the
# MinGW runtime found where they lie, so the build folder needs no copies of them. ctest runs
# the Windows tests through this script. The target is x64 (the default) or x86, whose Wine
# is 32-bit (scripts/windows-x86-test.sh prepares it where QEMU must run it).
#
#   bash scripts/wine-run.sh [x64|x86] PROGRAM.exe [ARGUMENTS...]
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
TARGET=x64
if [[ ${1:-} == x64 || ${1:-} == x86 ]]; then
  TARGET=$1
  shift
fi
source "$ROOT/scripts/windows-env.sh"

path=$(windows_path "$QT_MINGW/bin")
for dll in "${RUNTIME_DLLS[@]}"; do
  path+=";$(windows_path "$(dirname "$dll")")"
done
export WINEPATH=$path
# Wine keeps the QT_ variables for Qt on the Linux side and hands WINEQT_X on as QT_X.
while IFS= read -r name; do
  export "WINE$name=${!name}"
done < <(compgen -e | grep '^QT_' || true)

# A failure says how the program ended and what Wine saw go wrong, even when the program printed
# nothing: a DLL that did not load ends it before main() with status 53 (c0000135), and a Qt
# fatal error through RaiseFailFastException with status 2, which Wine tells only on its err and
# fixme lines. Wine writes those, and the DLLs each process loaded (how far a start got), into
# the Unix error output of its processes; here they are sorted out of the program's own into a
# file of this run in the build (wine-errors/), shown when the program fails and deleted when it
# passes. A Windows program that this one starts inherits the channels and that Unix error
# output, even when its Windows error output is a pipe that this one reads (as the command-line
# tests read tavrel-import's): its Wine lines land in the same file, never in that pipe.
errors_dir=$BUILD/wine-errors
mkdir -p "$errors_dir"
errors=$(mktemp "$errors_dir/$(basename "$1" .exe).XXXXXX")
# "[seconds:]pid:thread:class:channel:function text" with +timestamp and +pid.
wine_errors() {
  LC_ALL=C awk -v errors="$errors" '
    /failed to map the shared user data/ { printf "" >(errors ".unstarted") }
    /^([0-9]+\.[0-9]+:)?[0-9a-f]+:[0-9a-f]+:(err|warn|fixme|trace):/ {
      print >>errors
      fflush(errors)
      next
    }
    { print; fflush() }' >&2
}
# Now and then Wine finds the fixed place of a process's shared user data taken and the program
# never starts ("failed to map the shared user data: c0000018", seen in CI): it is started again,
# twice at most.
channels=-all,err+all,fixme+all,+loaddll,+pid,+timestamp
for attempt in 1 2 3; do
  status=0
  # In braces, so that the sorting is this shell's child and can be waited for.
  { WINEDEBUG=$channels "${WINE[@]}" "$@" || status=$?; } 2> >(wine_errors)
  wait $! || true
  [[ $status -ne 0 && -f $errors.unstarted ]] || break
  rm -f "$errors.unstarted"
  echo "wine-run: Wine could not start $1 (attempt $attempt); starting it again" >&2
done
rm -f "$errors.unstarted"
if ((status == 0)); then
  rm -f "$errors"
  exit 0
fi
echo "wine-run: $1 ended with exit status $status" >&2
# The log gets the err and fixme lines; the longer trail of DLLs loaded stays in the file.
echo "wine-run: Wine's err and fixme lines of that run (all its lines in $errors):" >&2
grep -E '^([0-9]+\.[0-9]+:)?[0-9a-f]+:[0-9a-f]+:(err|fixme):' "$errors" >&2 || echo "(none)" >&2
exit "$status"
