#pragma once

#include <benchmark/benchmark.h>

namespace Bench {

// Runs the registered benchmarks once the caller has made its Qt
// application object.
inline int Run(int &argc, char *argv[]) {
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
		return 1;
	}
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}

} // namespace Bench
