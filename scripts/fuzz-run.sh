#!/usr/bin/env bash
# Runs every fuzz target of a build folder for a few seconds, as many side by side as there are
# jobs; each keeps its corpus in the build folder and is seeded with its fixtures (read only).
# The targets are linked into a few programs; VELTRANO_FUZZ_TARGET picks the one a run feeds.
# usage: fuzz-run.sh <build folder> <seconds> <jobs> [Name=seed-folder ...]
set -euo pipefail
build=$1 seconds=$2 jobs=$3
shift 3
declare -A seeds
for pair in "$@"; do seeds["${pair%%=*}"]=${pair#*=}; done

# The targets keep their sandboxes under TMPDIR: one folder for the run, removed at its end, in
# memory where the machine has it. Their files are written through with fsync, which on a disk
# took most of the time of the targets that write.
scratch=$(mktemp -d /dev/shm/veltrano-fuzz.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch

run_one() {
  local name=$1 program=$2 build=$3 seconds=$4 seed=$5
  local corpus="$build/corpus/fuzz_$name" log="$build/tests/fuzz/fuzz_$name.log"
  mkdir -p "$corpus"
  # Without the entropic schedule: it updates a frequency for every feature of every input, which
  # in programs this large took half of each run, and a run of a few seconds does better with the
  # inputs that time buys.
  if VELTRANO_FUZZ_TARGET="$name" "$program" -max_total_time="$seconds" -rss_limit_mb=2048 -entropic=0 \
      -artifact_prefix="$build/fuzz_$name-" "$corpus" $seed >/dev/null 2>"$log"; then
    echo "fuzz: $name"
  else
    echo "fuzz: $name failed"
    tail -40 "$log"
    return 1
  fi
}
export -f run_one

for program in "$build"/tests/fuzz/fuzz_{platform,base,app}; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  for name in $(VELTRANO_FUZZ_TARGET=list "$program"); do
    printf '%s\0%s\0%s\0' "$name" "$program" "${seeds[$name]:-}"
  done
done | xargs -0 -n 3 -P "$jobs" bash -c 'run_one "$1" "$2" "'"$build"'" "'"$seconds"'" "$3"' _
