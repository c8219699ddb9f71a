#!/usr/bin/env bash
# Two imports into one database at the same time, as two clerks (or a clerk and the DBA) start
# them: the wall time of the two runs at once against the same two runs one after the other.
# Each pair imports two files of LINES lines that share no CNPJ (scripts/make_samples.py --lines,
# branches 0001 and 0002), each through its own copy of tavrel-import with its own voq.ini and
# login, into a fresh database of one private Firebird server; afterwards every line must be
# stored once, with distinct codes, or the script stops. Three turns each, shown by the median.
# Prints figures only: nothing here passes or fails on time.
#
#   bench/two_writers.sh [LINES]     default 10000
#
# The server is Debian's Firebird 3, or the one TAVREL_FB_SERVER names (5, 25 or 21, as
# scripts/fbserver.sh takes it).
# Builds into TAVREL_BENCH_BUILD_DIR (default build-bench2, Release), as bench/run.sh does.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)
ROOT=$(cd "$HERE/.." && pwd -P)
ISQL=/usr/bin/isql-fb

lines=${1:-10000}
if (($# > 1)) || [[ ! $lines =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [LINES]" >&2
  exit 2
fi

die() {
  echo "two_writers: $*" >&2
  exit 1
}

say() {
  echo "two_writers: $*" >&2
}

source "$HERE/build.sh" tavrel-import

source "$HERE/private_server.sh" tavrel-two-writers
source "$HERE/timing.sh"

year=$(date +%Y)
files=$work/files
python3 "$ROOT/scripts/make_samples.py" --lines "$lines" "$files" "$year" >/dev/null
python3 "$ROOT/scripts/make_samples.py" --lines "$lines" --branch 0002 "$files" "$year" >/dev/null
file_a=$files/campanha_${lines}_$year.txt
file_b=$files/campanha_${lines}_${year}_0002.txt

# Rows, distinct codes and rewritten rows, "rows/codes/rewritten".
stored() {
  local out
  out=$(echo "set list on; select count(*) || '/' || count(distinct COD_CAM) || '/' ||
    count(LOGIN_ALT_CAM) from GR_CONTRIB_CAMPANHA;" |
    "$ISQL" -q -user QEBVOQ -password bromel "localhost/$port:$1/SGB_DADOS/VOQDADOS.FDB" 2>&1) ||
    die "isql-fb: $out"
  awk 'NF { print $2; exit }' <<<"$out"
}

# Station $2 of database $1 imports file $3, line by line or in bulk ($4).
import() {
  local options=(--login "estacao_$2" --year "$year" --quiet --log none)
  [[ $4 == line ]] || options+=(--bulk)
  "${pinned[@]}" "$1/$2/tavrel-import" "${options[@]}" "$3" >"$1/$2.out" 2>&1 ||
    die "station $2, tavrel-import ${options[*]}, ended with status $?: $(<"$1/$2.out")"
}

# Both files into a fresh database, one after the other ($1 = apart) or at once, the first way
# $2 and the second $3; checks what was stored and prints the seconds taken.
pair_once() {
  local dir start seconds expected
  dir=$(new_database a b)
  start=$(date +%s.%N)
  if [[ $1 == apart ]]; then
    import "$dir" a "$file_a" "$2"
    import "$dir" b "$file_b" "$3"
  else
    import "$dir" a "$file_a" "$2" &
    local first=$!
    import "$dir" b "$file_b" "$3" &
    local second=$!
    wait "$first" || exit 1
    wait "$second" || exit 1
  fi
  seconds=$(seconds_since "$start")
  local rows=$((2 * (lines - lines / 10)))
  expected="$rows/$rows/$((2 * (lines / 10)))"
  [[ $(stored "$dir") == "$expected" ]] ||
    die "$1, $2 and $3: stored $(stored "$dir") rows/codes/rewritten, not $expected"
  rm -rf "$dir"
  echo "$seconds"
}

pairs=("line line" "bulk bulk" "line bulk")
declare -A title=([line line]="two line-by-line runs" [bulk bulk]="two --bulk runs"
  [line bulk]="line by line beside --bulk")
declare -A apart together
one_after_the_other() { pair_once apart "$first" "$second"; }
at_once() { pair_once together "$first" "$second"; }
for pair in "${pairs[@]}"; do
  read -r first second <<<"$pair"
  medians=$(by_turns "${title[$pair]}, $lines lines each" "one after the other" \
    one_after_the_other "at once" at_once)
  apart[$pair]=${medians% *}
  together[$pair]=${medians#* }
done

machine_line
echo "Two files of $lines lines each (90% new CNPJs, none shared), Firebird $(<"$work/fb/version")" \
  "on loopback."
echo
echo "| two writers | one after the other (s) | at once (s) | at once / one after the other |"
echo "|---|---:|---:|---:|"
for pair in "${pairs[@]}"; do
  awk -v name="${title[$pair]}" -v a="${apart[$pair]}" -v t="${together[$pair]}" \
    'BEGIN { printf "| %s | %.2f | %.2f | %.2fx |\n", name, a, t, t / a }'
done
