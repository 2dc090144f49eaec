// The best (least) time of several runs of a piece of work, in milliseconds: the benchmarks'
// one way to time what they compare, so that every figure is taken the same way.
#pragma once
#include <chrono>

template <typename Work>
double best_ms(unsigned runs, Work work) {
    double best = 1e30;
    for (unsigned r = 0; r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const double took =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        if (took < best) best = took;
    }
    return best;
}
