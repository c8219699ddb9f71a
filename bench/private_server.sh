# Sourced by the benchmark scripts, after ROOT is set: a work folder under /tmp, removed at exit,
# and a private Firebird server in it (Debian's Firebird 3, or the one TAVREL_FB_SERVER names),
# stopped at exit. With two cores or more the server keeps the last one and the benchmarks the
# others, as on a city hall's network the two never take turns on one processor; figures vary far
# less so. Sets work, port, pinned (the prefix that keeps a command off the server's core) and
# server_side (the one that puts it there). A script with more to end at exit defines
# bench_cleanup first. new_database makes a database to import into.
#
#   source "$HERE/private_server.sh" NAME     (the work folder is /tmp/NAME.XXXXXX)

work=$(mktemp -d "/tmp/$1.XXXXXX")
cleanup() {
  if declare -F bench_cleanup >/dev/null; then bench_cleanup; fi
  "$ROOT/scripts/fbserver.sh" stop "$work/fb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
# Qt warns on every start without one.
export XDG_RUNTIME_DIR=$work/xdg
mkdir -m 700 "$XDG_RUNTIME_DIR"

port=$("$ROOT/scripts/fbserver.sh" start "$work/fb")
pinned=()
server_side=()
if (($(nproc) >= 2)); then
  taskset -apc "$(($(nproc) - 1))" "$(<"$work/fb/pid")" >/dev/null
  pinned=(taskset -c "0-$(($(nproc) - 2))")
  server_side=(taskset -c "$(($(nproc) - 1))")
fi

# A fresh database, and in its folder an installation folder for each station named, each with
# its own copy of "$BUILD/tavrel-import" (which reads the voq.ini beside its executable, found
# through /proc/self/exe: copied, not linked) and a voq.ini naming the database. Prints the
# database's folder.
new_database() { # station names
  local dir station
  dir=$(mktemp -d "$work/db.XXXXXX")
  "$ROOT/scripts/mkdb.sh" "$port" "$dir/SGB_DADOS/VOQDADOS.FDB" >/dev/null
  for station in "$@"; do
    mkdir "$dir/$station"
    printf '[VOQ]\nServidor=localhost\nSO_Servidor=LINUX\nPORTACON=%s\nCaminho_Base_Dados=%s/\n' \
      "$port" "$dir" >"$dir/$station/voq.ini"
    cp "$BUILD/tavrel-import" "$dir/$station/"
  done
  echo "$dir"
}
