#pragma once
// Profiling markers around asset loads; the headless build has no profiler, so they do nothing.
#include <string_view>

namespace Kiv {

class ProfileSample {
public:
    static void BeginSample(std::string_view) {}
    static void BeginSample(std::string_view, std::string_view) {}
    static void EndSample() {}
};

}  // namespace Kiv
