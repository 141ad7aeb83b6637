#pragma once
// What the benches share for timing and for the closing figures of their repetitions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

/// Seconds since `t0` on the steady clock.
inline double since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

/// The least and the most of a bench's repetitions (the median comes with Google Benchmark).
inline double minOf(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}
inline double maxOf(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

/// Five repetitions, reported with their least and most beside the median: `->Apply(fiveRuns)`.
inline void fiveRuns(benchmark::internal::Benchmark* b) {
    b->Repetitions(5)->ComputeStatistics("min", minOf)->ComputeStatistics("max", maxOf);
}

}  // namespace bench
