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
  local turns_what=$1 turns_turn turns_way turns_seconds turns_medians=()
  shift
  local -a turns_names=() turns_commands=() turns_taken=()
  while (($# >= 2)); do
    turns_names+=("$1")
    turns_commands+=("$2")
    shift 2
  done
  for turns_turn in 1 2 3; do
    for turns_way in "${!turns_names[@]}"; do
      say "$turns_what, turn $turns_turn: ${turns_names[$turns_way]}"
      turns_seconds=$("${turns_commands[$turns_way]}") || exit 1
      turns_taken[$turns_way]+=" $turns_seconds"
      say "  $turns_seconds s"
    done
  done
  for turns_way in "${!turns_names[@]}"; do
    # Unquoted: the turns' seconds, one word each.
    turns_medians+=("$(median ${turns_taken[$turns_way]})")
  done
  echo "${turns_medians[*]}"
}

# The line under which a script prints its figures.
machine_line() {
  echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load:$(uptime | sed 's/.*load average://')"
}
