#!/usr/bin/env bash
# How near `tavrel-import --bulk` comes to the server's own rate for the same work. Lines of
# scripts/make_samples.py --lines LINES are imported by `tavrel-import --bulk` into a fresh
# database, and the same lines are merged by the server alone into another fresh database:
# loaded first, untimed, into a table of their own, then one EXECUTE BLOCK looks each CNPJ up
# and inserts its row under the next code, or rewrites the stored row when the line's date is
# later, each row stamped with the server's clock, with no client in the loop; and the same in
# a block and a commit for every 1000 lines, as the import commits. Two mixes: the new lines
# alone (the first line of each CNPJ), and the file as made (every tenth line a CNPJ of the file
# again, with a later date). The three ways are timed by the shell from start to exit,
# attachment included, three times each by turns on one private Firebird server (Debian's 3, or
# TAVREL_FB_SERVER's), and the medians printed with their ratios. All must leave the same rows.
# Each commit writes the pages it changed to disk before it returns, so the import's commits
# every 1000 lines weigh on it as on the second way of the server, not on the first.
# Prints figures only: nothing here passes or fails on time.
#
#   bench/bulk_vs_server.sh [LINES]     default 50000
#
# Builds into TAVREL_BENCH_BUILD_DIR (default build-bench2, Release), as bench/run.sh does.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd -P)
ROOT=$(cd "$HERE/.." && pwd -P)
ISQL=/usr/bin/isql-fb

lines=${1:-50000}
if (($# > 1)) || [[ ! $lines =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [LINES]" >&2
  exit 2
fi

die() {
  echo "bulk_vs_server: $*" >&2
  exit 1
}

say() {
  echo "bulk_vs_server: $*" >&2
}

source "$HERE/build.sh" tavrel-import
source "$HERE/private_server.sh" tavrel-bulk-server
source "$HERE/timing.sh"

year=$(date +%Y)
files=$work/files
python3 "$ROOT/scripts/make_samples.py" --lines "$lines" "$files" "$year" >/dev/null
declare -A file=([mixed]=$files/campanha_${lines}_$year.txt [new]=$files/new.txt)
# The CNPJ is the 4th to 17th character of a detail line, which starts with 2.
awk 'substr($0, 1, 1) != "2" || !seen[substr($0, 4, 14)]++' "${file[mixed]}" >"${file[new]}"
declare -A staging=([mixed]=$files/staging_mixed.sql [new]=$files/staging_new.sql)
python3 "$HERE/isql_script.py" --staging "$lines" "$year" "${staging[mixed]}"
python3 "$HERE/isql_script.py" --staging --new "$lines" "$year" "${staging[new]}"
declare -A count=([mixed]=$lines [new]=$((lines - lines / 10)))

# The import's decisions, made by the server for the lines FIRST to LAST of the file: the first
# stored row of the CNPJ, a new row under the code after the highest when there is none, a
# rewrite when the line's date is later; the login and the clock stamped as the import stamps
# them.
merge_block() { # FIRST LAST
  cat <<SQL
EXECUTE BLOCK AS
DECLARE CODE INTEGER;
DECLARE STORED_CODE INTEGER;
DECLARE STORED_DATE TIMESTAMP;
DECLARE TIPO VARCHAR(20);
DECLARE CNPJ VARCHAR(20);
DECLARE NOME VARCHAR(250);
DECLARE ANO INTEGER;
DECLARE NATJUR VARCHAR(6);
DECLARE CNAE VARCHAR(10);
DECLARE DATACNPJ TIMESTAMP;
BEGIN
  SELECT COALESCE(MAX(COD_CAM) + 1, 1) FROM GR_CONTRIB_CAMPANHA INTO :CODE;
  FOR SELECT TIPO_CAM, CNPJ_CAM, NOME_CAM, ANO_CAM, NATJUR_CAM, CNAE_CAM, DATACNPJ_CAM
    FROM STAGING_CAM WHERE SEQ BETWEEN $1 AND $2 ORDER BY SEQ
    INTO :TIPO, :CNPJ, :NOME, :ANO, :NATJUR, :CNAE, :DATACNPJ DO
  BEGIN
    STORED_CODE = NULL;
    SELECT FIRST 1 COD_CAM, DATACNPJ_CAM FROM GR_CONTRIB_CAMPANHA WHERE CNPJ_CAM = :CNPJ
      INTO :STORED_CODE, :STORED_DATE;
    IF (STORED_CODE IS NULL) THEN
    BEGIN
      INSERT INTO GR_CONTRIB_CAMPANHA (COD_CAM, TIPO_CAM, CNPJ_CAM, NOME_CAM, ANO_CAM,
        COD_TOM_CAM, NATJUR_CAM, CNAE_CAM, DATACNPJ_CAM, LOGIN_INC_CAM, DTA_INC_CAM,
        LOGIN_ALT_CAM, DTA_ALT_CAM) VALUES (:CODE, :TIPO, :CNPJ, :NOME, :ANO, NULL, :NATJUR,
        :CNAE, :DATACNPJ, 'bench', CAST('NOW' AS TIMESTAMP), NULL, NULL);
      CODE = CODE + 1;
    END
    ELSE IF (STORED_DATE < DATACNPJ) THEN
      UPDATE GR_CONTRIB_CAMPANHA SET TIPO_CAM = :TIPO, CNPJ_CAM = :CNPJ, NOME_CAM = :NOME,
        ANO_CAM = :ANO, NATJUR_CAM = :NATJUR, CNAE_CAM = :CNAE, DATACNPJ_CAM = :DATACNPJ,
        LOGIN_ALT_CAM = 'bench', DTA_ALT_CAM = CAST('NOW' AS TIMESTAMP)
        WHERE COD_CAM = :STORED_CODE;
  END
END^
COMMIT^
SQL
}

# The whole merge as one block, or as a block and a commit for every LINES_PER_COMMIT lines.
merge_script() { # LINES [LINES_PER_COMMIT]
  local first chunk=${2:-$1}
  echo "SET TERM ^ ;"
  for ((first = 1; first <= $1; first += chunk)); do
    merge_block "$first" "$((first + chunk - 1))"
  done
  echo "SET TERM ; ^"
}

isql_as() { # USER PASSWORD DATABASE_DIR [-i FILE], else the statements on standard input
  local user=$1 password=$2 database=$3
  shift 3
  "$ISQL" -q -bail -ch WIN1252 -user "$user" -password "$password" "$@" \
    "127.0.0.1/$port:$database/SGB_DADOS/VOQDADOS.FDB" 2>&1
}
isql() { isql_as QEBVOQ bromel "$@"; }
# The program's account cannot create tables: the staging table is SYSDBA's, who also runs the
# block. Its script is read with -i: from standard input isql-fb drops every byte that is not
# UTF-8 in this locale, the accented letters of Windows-1252 among them.
sysdba() { isql_as SYSDBA tulipvane "$@"; }

# What was stored, read straight: rows, rewritten rows, and a sum over the values the import
# sets, so that both ways are seen to leave the same rows.
stored() {
  local out
  out=$(echo "set list on; select count(*) || '/' || count(LOGIN_ALT_CAM) || '/' ||
    sum(COD_CAM * char_length(NOME_CAM)) || '/' || count(distinct CNPJ_CAM) from
    GR_CONTRIB_CAMPANHA;" | isql "$1") || die "isql-fb: $out"
  awk 'NF { print $2; exit }' <<<"$out"
}

# The first run of a mix leaves what every later one must match; kept in a file, as each run is
# timed in a subshell of its own.
check() { # DATABASE_DIR WAY
  local rows expected=$work/stored.$mix
  rows=$(stored "$1")
  [[ ${rows%%/*} == $((lines - lines / 10)) ]] || die "$2 stored $rows (rows/rewritten/...)"
  [[ -s $expected ]] || echo "$rows" >"$expected"
  [[ $rows == "$(<"$expected")" ]] || die "$2 stored $rows, an earlier run $(<"$expected")"
}

by_bulk() {
  local dir start seconds out
  dir=$(new_database station)
  start=$(date +%s.%N)
  out=$("${pinned[@]}" "$dir/station/tavrel-import" --bulk --login bench --year "$year" \
    --quiet --log none "${file[$mix]}" 2>&1) || die "tavrel-import --bulk failed: $out"
  seconds=$(seconds_since "$start")
  check "$dir" "tavrel-import --bulk"
  rm -rf "$dir"
  echo "$seconds"
}

# The lines merged by the server alone, in one block, or in blocks of $1 lines each committed,
# as the import commits.
by_the_server() { # [LINES_PER_COMMIT]
  local dir start seconds out
  dir=$(new_database)
  out=$(sysdba "$dir" -i "${staging[$mix]}") || die "loading the lines: $out"
  start=$(date +%s.%N)
  out=$("${pinned[@]}" "$ISQL" -q -bail -ch WIN1252 -user SYSDBA -password tulipvane \
    "127.0.0.1/$port:$dir/SGB_DADOS/VOQDADOS.FDB" 2>&1 < <(merge_script "${count[$mix]}" "$@")) ||
    die "the merge block failed: $out"
  seconds=$(seconds_since "$start")
  [[ -z $out ]] || die "the merge block failed: $out"
  check "$dir" "the server's block"
  rm -rf "$dir"
  echo "$seconds"
}
in_one_block() { by_the_server; }
committing_as_the_import() { by_the_server 1000; }

declare -A bulk server server_commits
for mix in new mixed; do
  read -r bulk[$mix] server[$mix] server_commits[$mix] < <(by_turns "${count[$mix]} lines ($mix)" \
    "tavrel-import --bulk" by_bulk "the server alone, one block" in_one_block \
    "the server alone, a commit every 1000 lines" committing_as_the_import)
done

machine_line
echo "Loopback, Firebird ${TAVREL_FB_SERVER:-3}, medians of three. The server alone: EXECUTE BLOCK"
echo "over the lines loaded into a table, no client in the loop, in one block and one commit, or a"
echo "block and a commit every 1000 lines as the import commits. Ratio: --bulk's lines/s to the"
echo "server's."
echo
echo "| lines | --bulk lines/s | server alone, one block | ratio | server alone, commits as the import | ratio |"
echo "|---|---:|---:|---:|---:|---:|"
for mix in new mixed; do
  awk -v name="${count[$mix]} $([[ $mix == new ]] && echo new || echo "with rewrites")" \
    -v n="${count[$mix]}" -v bulk="${bulk[$mix]}" -v one="${server[$mix]}" \
    -v commits="${server_commits[$mix]}" 'BEGIN {
    printf "| %s | %.0f | %.0f | %.2fx | %.0f | %.2fx |\n", name, n / bulk, n / one, one / bulk,
      n / commits, commits / bulk
  }'
done
