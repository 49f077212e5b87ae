#!/usr/bin/env bash
# Runs every fuzz target for a fixed time: run.sh BUILD_DIR SECONDS.
# Each target starts from its checked-in seeds (fuzz/corpus/<reader>/)
# and grows a working corpus in the build folder; a crash, a sanitizer
# report, a time-out or an allocation past the limit leaves its input in
# fuzz/crashes/<reader>/ and fails the run.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
seconds=${2:?seconds per target}

# The targets write their files often: a memory-backed folder when there
# is one.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# Leaks are checked after each input; the check at exit would also count
# what OpenSSL keeps for a cache queue thread that is still ending.
export ASAN_OPTIONS=leak_check_at_exit=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}

failed=()
count=0
for source in fuzz/*_fuzz.cpp; do
  target=$(basename "$source" .cpp)
  reader=${target%_fuzz}
  count=$((count + 1))
  work="$build/corpus/$reader"
  crashes="fuzz/crashes/$reader"
  mkdir -p "$work" "$crashes" "fuzz/corpus/$reader"
  options=(
    -max_total_time="$seconds"
    -timeout=60
    -rss_limit_mb=2048
    -malloc_limit_mb=512
    -print_final_stats=1
    -artifact_prefix="$crashes/"
  )
  if [ -f "fuzz/dict/$reader.dict" ]; then
    options+=(-dict="fuzz/dict/$reader.dict")
  fi
  echo "== $reader: ${seconds}s"
  log="$build/fuzz-$reader.log"
  if "$build/bin/$target" "${options[@]}" "$work" "fuzz/corpus/$reader" \
      > "$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^#[0-9]+ +DONE' "$log" | tail -2
  else
    tail -n 60 "$log"
    echo "== $reader: FAILED, input kept in $crashes/"
    failed+=("$reader")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: ${#failed[@]} of $count targets failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: all $count targets ran clean for ${seconds}s each"
