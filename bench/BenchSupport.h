#pragma once
// Timing helpers shared by the benchmark programs: wall and processor time of
// one step, and the medians of repeated steps.
#include <algorithm>
#include <sys/resource.h>
#include <time.h>
#include <vector>

namespace bench {

// Processor time of the process in seconds, which a loaded machine does not inflate.
inline double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

inline double wallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

// Runs the step once and answers its wall and processor time.
template <class Step> Timing timed(Step&& step) {
    const double wall = wallSeconds(), cpu = cpuSeconds();
    step();
    return {wallSeconds() - wall, cpuSeconds() - cpu};
}

// The medians of the wall and of the processor times, each taken on its own.
inline Timing median(const std::vector<Timing>& runs) {
    if (runs.empty()) return {};
    std::vector<double> wall, cpu;
    for (const Timing& t : runs) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

// Runs the step the given number of times; answers the medians.
template <class Step> Timing medianOf(int runs, Step&& step) {
    std::vector<Timing> all;
    for (int i = 0; i < runs; ++i)
        all.push_back(timed(step));
    return median(all);
}

inline long peakMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

} // namespace bench
