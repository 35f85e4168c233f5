// The benchmark program: Google Benchmark's runner over the cases of this folder.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
