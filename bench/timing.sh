# Sourced by the benchmark scripts, after their say(): timing whole commands from the shell.

# Seconds since a `date +%s.%N` reading, to the millisecond.
seconds_since() {
  awk -v s="$1" -v e="$(date +%s.%N)" 'BEGIN { printf "%.3f", e - s }'
}

# The middle of three runs: on a shared machine single runs on loopback vary by half and more.
median() {
  printf '%s\n' "$@" | sort -g | sed -n 2p
}

# Times two ways by turns, three times each, so that neither gets only the machine's quiet
# moments, and prints the median of each: "FIRST SECOND". $1 says what is timed; $2 and $4 name
# the two ways, $3 and $5 the commands (shell functions) that time one run each and print its
# seconds. The scripts' own say() tells the progress.
by_turns() {
  # Named apart from the callers' variables, which the commands may read.
  local turns_a=() turns_b=() turn_seconds turn
  for turn in 1 2 3; do
    say "$1, turn $turn: $2"
    turn_seconds=$("$3") || exit 1
    turns_a+=("$turn_seconds")
    say "  $turn_seconds s; $4"
    turn_seconds=$("$5") || exit 1
    turns_b+=("$turn_seconds")
    say "  $turn_seconds s"
  done
  echo "$(median "${turns_a[@]}") $(median "${turns_b[@]}")"
}

# The line under which a script prints its figures.
machine_line() {
  echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load:$(uptime | sed 's/.*load average://')"
}
