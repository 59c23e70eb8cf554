#!/usr/bin/env bash
# Runs the test programs of a sanitizer build under load and in random order, to find the tests
# that pass only on a quiet machine or in the order they were written:
#   rounds    with stress-ng keeping every chosen core busy, the ctest run of `make test` at twice
#             as many jobs as cores, then every program whole and shuffled (a new seed each
#             round), as many side by side as ctest's jobs;
#   pinned    each program alone on one core, shuffled and repeated, as many side by side as
#             there are cores.
# Everything runs on the cores chosen (taskset), so a shared machine keeps the others. A failing
# test, a crash, a sanitizer report or a hang (a program still running after its limit) is a
# failure; the logs stay in <build>/stress/. Exits 1 when anything failed.
#
# usage: test-stress.sh <build folder> <rounds> <cpu list, e.g. 0-15 or 8-15> <repeats when pinned>
set -uo pipefail
build=$(cd "$1" && pwd) rounds=$2 cpus=$3 repeat=$4
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out="$build/stress"
whole_limit=3600
pinned_limit=$((whole_limit * repeat))

# The single cores of a list such as "0-3,8,10-11".
cores=()
IFS=, read -ra parts <<<"$cpus"
for part in "${parts[@]}"; do
  if [[ $part == *-* ]]; then
    for ((c = ${part%-*}; c <= ${part#*-}; c++)); do cores+=("$c"); done
  else
    cores+=("$part")
  fi
done
jobs=$((2 * ${#cores[@]}))

command -v stress-ng >/dev/null || { echo "stress: needs stress-ng (scripts/setup.sh installs it)"; exit 1; }
# The biggest programs first (they hold the most tests), so the last to end are short ones.
programs=()
for program in $(ls -S "$build"/tests/*_tests 2>/dev/null); do
  [ -f "$program" ] && [ -x "$program" ] && programs+=("$(basename "$program")")
done
[ ${#programs[@]} -gt 0 ] || { echo "stress: no test programs in $build/tests"; exit 1; }

export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$source_dir/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1

rm -rf "$out"
mkdir -p "$out"
failures=0
runs=0

# Notes a run that did not pass: the tests that failed, or how the program ended.
record() {
  local status=$1 what=$2 log=$3
  runs=$((runs + 1))
  [ "$status" -eq 0 ] && return
  local failed
  # A failed test's line ends in its time; a parameterized one names its parameter first.
  local line='^\[  FAILED  \] [^ ]+\.[^ ,]+(, .*)? \([0-9]+ ms\)$'
  failed=$(grep -aE "$line" "$log" | sed 's/^\[  FAILED  \] //; s/[, ].*//' | sort | uniq -c)
  if [ -n "$failed" ]; then
    failures=$((failures + $(grep -acE "$line" "$log")))
    echo "stress: $what: failed"
    echo "$failed" | sed 's/^/    /'
  else
    failures=$((failures + 1))
    case $status in
      124) echo "stress: $what: still running after its limit" ;;
      *) echo "stress: $what: ended with status $status (a crash or a sanitizer's report)" ;;
    esac
  fi
  echo "    log: $log"
}

# Runs `program` with `arguments` under `taskset -c <set>` within `limit` seconds, in the background.
start() {
  local set=$1 limit=$2 log=$3 program=$4
  shift 4
  (cd "$build/tests" && exec timeout "$limit" taskset -c "$set" "./$program" --gtest_brief=1 "$@" >"$log" 2>&1) &
}

# Waits for a run started (its label and log are kept by its pid) and records it.
declare -A label=() logfile=()
finish_one() {
  local pid status
  wait -n -p pid "${!label[@]}"
  status=$?
  record "$status" "${label[$pid]}" "${logfile[$pid]}"
  unset "label[$pid]" "logfile[$pid]"
  finished=$pid
}
finish_all() {
  while [ ${#label[@]} -gt 0 ]; do finish_one; done
}

# An interrupted run leaves neither the load nor a program behind.
load=
stop() {
  [ -n "$load" ] && kill -KILL -- "-$load" 2>/dev/null
  for pid in "${!label[@]}"; do pkill -P "$pid" 2>/dev/null; kill "$pid" 2>/dev/null; done
}
trap stop EXIT
trap 'exit 130' INT TERM

for ((round = 1; round <= rounds; round++)); do
  dir="$out/round-$round"
  mkdir -p "$dir"
  # In a process group of its own, so that it ends with all its workers, however soon.
  setsid taskset -c "$cpus" stress-ng --cpu "${#cores[@]}" --cpu-load 100 --timeout 0 --quiet &
  load=$!
  (cd "$build" && taskset -c "$cpus" ctest -j "$jobs" --timeout 1200 --output-on-failure >"$dir/ctest.log" 2>&1)
  record $? "round $round: ctest -j $jobs" "$dir/ctest.log"
  for program in "${programs[@]}"; do
    while [ ${#label[@]} -ge "$jobs" ]; do finish_one; done
    start "$cpus" "$whole_limit" "$dir/$program.log" "$program" --gtest_shuffle --gtest_random_seed="$round"
    label[$!]="round $round: $program whole, shuffled with seed $round"
    logfile[$!]="$dir/$program.log"
  done
  finish_all
  kill -KILL -- "-$load" 2>/dev/null
  wait "$load" 2>/dev/null
  load=
  echo "stress: round $round of $rounds over; $failures failures so far"
done

dir="$out/pinned"
mkdir -p "$dir"
declare -A core_of=()
free=("${cores[@]}")
for program in "${programs[@]}"; do
  while [ ${#free[@]} -eq 0 ]; do
    finish_one
    free+=("${core_of[$finished]}")
    unset "core_of[$finished]"
  done
  core=${free[0]}
  free=("${free[@]:1}")
  start "$core" "$pinned_limit" "$dir/$program.log" "$program" --gtest_shuffle --gtest_repeat="$repeat"
  label[$!]="$program alone on core $core, shuffled, $repeat times"
  logfile[$!]="$dir/$program.log"
  core_of[$!]=$core
done
finish_all

echo "stress: $rounds rounds under load and a pinned pass of $repeat repeats over ${#programs[@]} programs" \
  "on cores $cpus: $runs runs, $failures failures"
[ "$failures" -eq 0 ]
