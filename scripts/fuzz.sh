#!/usr/bin/env bash
# Builds the data-file fuzzer with clang (libFuzzer and AddressSanitizer) and runs it.
# Usage: scripts/fuzz.sh [seconds]   (default 300). New interesting inputs stay in
# build-fuzz/corpus; the small kept corpus is tests/fuzz_corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
bash scripts/install-packages.sh scripts/packages.txt scripts/test-packages.txt
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DBRENVOLA_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address" >/dev/null
cmake --build build-fuzz --target fuzz_data_files -j"$(nproc)"
mkdir -p build-fuzz/corpus
./build-fuzz/fuzz/fuzz_data_files -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  build-fuzz/corpus tests/fuzz_corpus 2>&1 | tail -n 25
