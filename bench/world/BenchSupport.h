#pragma once
// Shared by the world benchmarks: a count of heap allocations (global operator new is replaced
// in this program) and reports printed after every benchmark has run, with the measured times.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace WorldBench {

// Calls of operator new so far in this process.
uint64_t AllocationCount();

// Seconds per iteration of each benchmark that ran, by name.
using Times = std::map<std::string, double>;
// Registers a report; returns true so it can initialise a static.
bool AddReport(std::function<void(const Times&)> report);

}  // namespace WorldBench
