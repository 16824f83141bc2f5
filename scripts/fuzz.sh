#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# each for a fixed number of runs from its seeds, with a fixed random seed. One summary line per
# target; non-zero exit when any target finds a fault. Installs nothing: scripts/install-deps.sh
# brings clang and its run-time libraries.
#   FUZZ_TIME=<seconds>  run each target that long instead of the fixed runs (longer local runs)
#   FUZZ_BUILD_DIR       build folder, build-fuzz by default
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${FUZZ_BUILD_DIR:-build-fuzz}
shared=$root/../shared
# CI always has the BMP suite beside the repository: without it the BMP target would fuzz from one
# seed and pass, a run that checks far less than it says. So CI=true stops here, before building.
if [ ! -d "$shared/bmpsuite" ] && [ "${CI:-}" = true ]; then
  echo "fuzz: FAILED: $shared/bmpsuite not found, and CI=true does not go on without it" >&2
  exit 1
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVYSILMAPA_FUZZ=ON -DVYSILMAPA_GUI=OFF >/dev/null
cmake --build "$build" -j 2 --target fuzz_all

# Seeds are gathered afresh each time from the samples, the shared BMP suite and the small
# hand-made files under fuzz/corpus; nothing large is kept in the repository.
seeds=$build/fuzz-seeds
rm -rf "$seeds" "$build/fuzz-work" "$build/fuzz-logs"
mkdir -p "$seeds"/{bmp,jpeg,vysilace,polomery,numbers,catalogue} "$build/fuzz-work" \
  "$build/fuzz-logs" "$build/fuzz-artifacts"
if [ -d "$shared/bmpsuite" ]; then
  for d in g b q; do
    [ -d "$shared/bmpsuite/$d" ] && cp "$shared/bmpsuite/$d"/*.bmp "$seeds/bmp/" 2>/dev/null || true
  done
else
  echo "fuzz: $shared/bmpsuite not found; the BMP target starts from the JPEG-free seeds only"
fi
# A 24-bit bottom-up file of our own writing, so the BMP target has a seed even without the suite.
printf 'BM\x46\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x02\x00\x00\x00\x02\x00\x00\x00\x01\x00\x18\x00\x00\x00\x00\x00\x10\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff\x00\x00\xff\xff\xff\x00\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00' \
  >"$seeds/bmp/own24.bmp"
cp fuzz/corpus/jpeg/* ui/design_picture.jpg "$seeds/jpeg/"
cp fuzz/corpus/vysilace/* samples/souradnice.dat "$seeds/vysilace/"
cp fuzz/corpus/polomery/* samples/polomery.dat "$seeds/polomery/"
cp fuzz/corpus/numbers/* "$seeds/numbers/"
# Every catalogue the build compiled.
for mo in "$build"/share/locale/*/LC_MESSAGES/vysilmapa.mo; do
  cp "$mo" "$seeds/catalogue/$(basename "$(dirname "$(dirname "$mo")")").mo"
done
# The seconds and the radii of the sample files, as number texts.
n=0
while IFS= read -r line; do
  n=$((n + 1))
  printf '%s' "${line:18:6}" >"$seeds/numbers/sample-seconds-$n"
  [ $n -ge 8 ] && break
done <samples/souradnice.dat
n=0
while IFS= read -r line; do
  n=$((n + 1))
  printf '%s' "${line:13}" | tr -d '\r' >"$seeds/numbers/sample-radius-$n"
  [ $n -ge 4 ] && break
done < <(grep -a 'r [0-9]:' samples/polomery.dat)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0}

# target  seed folder  runs  longest input
targets=(
  "fuzz_numbers numbers 200000 256"
  "fuzz_catalogue catalogue 50000 16384"
  "fuzz_polomery polomery 100000 4096"
  "fuzz_vysilace vysilace 60000 8192"
  "fuzz_bmp bmp 10000 65536"
  "fuzz_jpeg jpeg 6000 65536"
)

failed=0
for entry in "${targets[@]}"; do
  read -r name dir runs max_len <<<"$entry"
  work=$build/fuzz-work/$name
  log=$build/fuzz-logs/$name.log
  mkdir -p "$work"
  if [ -n "${FUZZ_TIME:-}" ]; then
    limit=(-max_total_time="$FUZZ_TIME")
  else
    limit=(-runs="$runs")
  fi
  start=$(date +%s)
  status=0
  "$build/fuzz/$name" "${limit[@]}" -seed=1 -max_len="$max_len" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$name-" \
    "$work" "$seeds/$dir" >"$log" 2>&1 || status=$?
  seconds=$(($(date +%s) - start))
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).* ft: \([0-9]*\).*/cov \1 ft \2/p' <<<"$done_line")
  if [ $status -eq 0 ] && [ -n "$done_line" ]; then
    echo "fuzz: $name ok: ${execs:-?} runs, $cov, ${seconds}s"
  else
    failed=1
    echo "fuzz: $name FAILED (exit $status) after ${seconds}s; log $log, inputs $build/fuzz-artifacts/"
    tail -n 40 "$log" | sed 's/^/  | /'
  fi
done
exit $failed
