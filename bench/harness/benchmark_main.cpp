// The entry point of a benchmark executable built on the stand-in harness (benchmark/benchmark.h).
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    return 0;
}
