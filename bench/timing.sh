# Sourced by the benchmark scripts, after their say(): timing whole commands from the shell.

# Seconds since a `date +%s.%N` reading, to the millisecond.
seconds_since() {
  awk -v s="$1" -v e="$(date +%s.%N)" 'BEGIN { printf "%.3f", e - s }'
}

# The middle of three runs: on a shared machine single runs on loopback vary by half and more.
median() {
  printf '%s\n' "$@" | sort -g | sed -n 2p
}

# Times ways by turns, three times each, so that none gets only the machine's quiet moments, and
# prints the median of each, in order: "FIRST SECOND ...". $1 says what is timed; then come, for
# each way, its name and the command (a shell function) that times one run and prints its
# seconds. The scripts' own say() tells the progress.
by_turns() {
  # Named apart from the callers' variables, which the commands may read.
  local what=$1 turn way seconds medians=()
  shift
  local -a names=() commands=() turns=()
  while (($# >= 2)); do
    names+=("$1")
    commands+=("$2")
    shift 2
  done
  for turn in 1 2 3; do
    for way in "${!names[@]}"; do
      say "$what, turn $turn: ${names[$way]}"
      seconds=$("${commands[$way]}") || exit 1
      turns[$way]+=" $seconds"
      say "  $seconds s"
    done
  done
  for way in "${!names[@]}"; do
    # Unquoted: the turns' seconds, one word each.
    medians+=("$(median ${turns[$way]})")
  done
  echo "${medians[*]}"
}

# The line under which a script prints its figures.
machine_line() {
  echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load:$(uptime | sed 's/.*load average://')"
}
