#!/usr/bin/env bash
# The peak memory of tavrel-import --bulk by the length of its file. What a run keeps of the
# lines is bounded by the 1000-line commit interval, so the peak should stay flat as the file
# grows. Each size (scripts/make_samples.py --lines: 90% new CNPJs, 10% rewrites) is imported
# once into a fresh database of a private server; prints the lines, the seconds and the peak
# resident memory of the run. Then the same for 3000 delimited lines whose names are 100 KB
# long, each way: the lines a bulk run holds undecided should cost what their rows keep, not
# their length. Prints figures only: nothing here passes or fails.
#
#   bench/bulk_memory.sh [LINES...]     default 100000 1000000
#
# The server is Debian's Firebird 3, or the one TAVREL_FB_SERVER names (5, 25 or 21, as
# scripts/fbserver.sh takes it). Builds into TAVREL_BENCH_BUILD_DIR (default build-bench2,
# Release), as bench/run.sh does.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)
ROOT=$(cd "$HERE/.." && pwd -P)

sizes=("$@")
((${#sizes[@]})) || sizes=(100000 1000000)
for lines in "${sizes[@]}"; do
  if [[ ! $lines =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [LINES...]" >&2
    exit 2
  fi
done

source "$HERE/build.sh" tavrel-import

source "$HERE/private_server.sh" tavrel-bulk-memory
source "$HERE/timing.sh"

year=$(date +%Y)
machine_line
echo "tavrel-import --bulk, Firebird $(<"$work/fb/version") on loopback, a fresh database each."
echo
echo "| lines | seconds | peak memory (MiB) |"
echo "|---:|---:|---:|"
# Imports file into a fresh database with the options given; prints the seconds and the peak
# memory in MiB.
measure() { # FILE OPTION...
  local file=$1 dir start peak_kb
  shift
  dir=$(new_database station)
  start=$(date +%s.%N)
  # The largest resident set of the run, from the kernel's account of the finished child.
  peak_kb=$("${pinned[@]}" python3 -c '
import resource, subprocess, sys
status = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL).returncode
if status:
    sys.exit("tavrel-import ended with status %d" % status)
print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
' "$dir/station/tavrel-import" "$@" --login bench --year "$year" --quiet --log none "$file")
  awk -v s="$(seconds_since "$start")" -v k="$peak_kb" 'BEGIN { printf "%.1f | %.1f", s, k / 1024 }'
  rm -rf "$dir"
}

for lines in "${sizes[@]}"; do
  python3 "$ROOT/scripts/make_samples.py" --lines "$lines" "$work/files" "$year" >/dev/null
  file=$work/files/campanha_${lines}_$year.txt
  echo "| $lines | $(measure "$file" --bulk) |"
  rm -f "$file"
done

echo
echo "3000 delimited lines with names of 100 KB (300 MB), each way."
echo
echo "| way | seconds | peak memory (MiB) |"
echo "|---|---:|---:|"
mkdir -p "$work/files"
long=$work/files/longos.csv
python3 - "$long" <<'PYTHON'
import sys
line = "PARTIDO;%014d;" + "N" * 100000 + ";QQ;3220;9492800;26/09/2018 14:30\r\n"
with open(sys.argv[1], "w", encoding="cp1252", newline="") as out:
    for n in range(1, 3001):
        out.write(line % n)
PYTHON
echo "| line by line | $(measure "$long") |"
echo "| bulk | $(measure "$long" --bulk) |"
rm -f "$long"
