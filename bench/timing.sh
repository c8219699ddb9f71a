# Sourced by the benchmark scripts that time whole commands from the shell.

# Seconds since a `date +%s.%N` reading, to the millisecond.
seconds_since() {
  awk -v s="$1" -v e="$(date +%s.%N)" 'BEGIN { printf "%.3f", e - s }'
}

# The middle of three runs: on a shared machine single runs on loopback vary by half and more.
median() {
  printf '%s\n' "$@" | sort -g | sed -n 2p
}
