# Sourced by the benchmark scripts, after ROOT is set: builds the targets named, in Release with
# the benchmarks, into TAVREL_BENCH_BUILD_DIR (default build-bench2), and sets BUILD to it.
# Configured every time, so that targets added since the last run are known.
#
#   source "$HERE/build.sh" TARGET...

BUILD=${TAVREL_BENCH_BUILD_DIR:-$ROOT/build-bench2}
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DTAVREL_BENCH=ON -DBUILD_TESTING=OFF \
  >/dev/null
cmake --build "$BUILD" -j2 --target "$@" >/dev/null
