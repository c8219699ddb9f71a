#!/usr/bin/env bash
# Run ctest in a build folder and, when tests fail, run the failed ones once more: a server that
# died under the load of a whole run is started again by its fixture (seen once: a Firebird 2.5
# server gone in the middle of the Wine database tests, every later test of it failing). Tests
# that pass only the second time are named as flaky; the exit code is the second run's.
#
#   bash scripts/run-ctest.sh BUILD [CTEST-ARGUMENTS...]
set -uo pipefail

build=$1
shift
ctest --test-dir "$build" --output-on-failure --no-label-summary "$@"
status=$?
((status == 0)) && exit 0
failed=$build/Testing/Temporary/LastTestsFailed.log
[[ -s $failed ]] || exit "$status"
cp "$failed" "$build/Testing/Temporary/FirstTestsFailed.log"
echo "run-ctest: $(wc -l <"$failed") tests failed; running them once more" >&2
ctest --test-dir "$build" --output-on-failure --no-label-summary --rerun-failed
status=$?
if ((status == 0)); then
  echo "run-ctest: flaky, passed the second time:" >&2
  sed 's/^/  /' "$build/Testing/Temporary/FirstTestsFailed.log" >&2
fi
exit "$status"
