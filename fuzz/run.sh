#!/usr/bin/env bash
# Runs every fuzz target for a fixed time: run.sh BUILD_DIR SECONDS [JOBS],
# JOBS targets at a time (1).
# Each target starts from its checked-in seeds (fuzz/corpus/<reader>/)
# and grows a working corpus in the build folder; a crash, a sanitizer
# report, a time-out or an allocation past the limit leaves its input in
# fuzz/crashes/<reader>/ and fails the run.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
seconds=${2:?seconds per target}
jobs=${3:-1}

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

# The readers whose runs touch large parts of the program (see below).
rare_feature_readers="scene_clipboard template_document account_replies workbook_records"

# One target: its output goes to its log, its verdict to its status file.
run_target() {
  local target=$1 reader=$2
  local work="$build/corpus/$reader"
  local crashes="fuzz/crashes/$reader"
  mkdir -p "$work" "$crashes" "fuzz/corpus/$reader"
  local options=(
    -max_total_time="$seconds"
    -timeout=60
    -rss_limit_mb=2048
    -malloc_limit_mb=512
    -print_final_stats=1
    -artifact_prefix="$crashes/"
  )
  # libFuzzer's scheduler looks each feature of a run up in its list of
  # rare features, which it prunes only once a feature has been seen 255
  # times; an input that reaches canvases, widgets or the network touches
  # a hundred thousand features, and that look-up took two thirds of the
  # run. Pruned after one sighting, the scheduler still favours the inputs
  # that found something new.
  case " $rare_feature_readers " in
    *" $reader "*) options+=(-entropic_feature_frequency_threshold=1) ;;
  esac
  if [ -f "fuzz/dict/$reader.dict" ]; then
    options+=(-dict="fuzz/dict/$reader.dict")
  fi
  local log="$build/fuzz-$reader.log"
  if "$build/bin/$target" "${options[@]}" "$work" "fuzz/corpus/$reader" \
      > "$log" 2>&1; then
    echo ok > "$build/fuzz-$reader.status"
  else
    echo failed > "$build/fuzz-$reader.status"
  fi
}

readers=()
for source in fuzz/*_fuzz.cpp; do
  target=$(basename "$source" .cpp)
  reader=${target%_fuzz}
  readers+=("$reader")
  rm -f "$build/fuzz-$reader.status"
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  echo "== $reader: ${seconds}s"
  run_target "$target" "$reader" &
done
wait

failed=()
for reader in "${readers[@]}"; do
  log="$build/fuzz-$reader.log"
  if [ "$(cat "$build/fuzz-$reader.status" 2>/dev/null)" = ok ]; then
    echo "== $reader: $(grep -E '^stat::number_of_executed_units' "$log" | tail -1)"
  else
    tail -n 60 "$log"
    echo "== $reader: FAILED, input kept in fuzz/crashes/$reader/"
    failed+=("$reader")
  fi
done

count=${#readers[@]}
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: ${#failed[@]} of $count targets failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: all $count targets ran clean for ${seconds}s each"
