#!/usr/bin/env bash
# Runs every fuzz target of a build folder for a few seconds, as many side by side as there are
# jobs; each keeps its corpus in the build folder and is seeded with its fixtures (read only).
# usage: fuzz-run.sh <build folder> <seconds> <jobs> [Name=seed-folder ...]
set -euo pipefail
build=$1 seconds=$2 jobs=$3
shift 3
declare -A seeds
for pair in "$@"; do seeds["fuzz_${pair%%=*}"]=${pair#*=}; done

run_one() {
  local target=$1 build=$2 seconds=$3 seed=$4
  local name corpus
  name=$(basename "$target")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  if "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -artifact_prefix="$build/" "$corpus" $seed \
      >/dev/null 2>"$target.log"; then
    echo "fuzz: $name"
  else
    echo "fuzz: $name failed"
    tail -40 "$target.log"
    return 1
  fi
}
export -f run_one

for target in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  printf '%s\0%s\0' "$target" "${seeds[$(basename "$target")]:-}"
done | xargs -0 -n 2 -P "$jobs" bash -c 'run_one "$1" "'"$build"'" "'"$seconds"'" "$2"' _
