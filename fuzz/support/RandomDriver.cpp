// Runs a fuzz target without libFuzzer: first every file of its corpus folder, then seeded
// random inputs (some random bytes, some mutations of corpus entries), so each build exercises it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Gives a fuzz target a main of its own, replaying the corpus files and then generating inputs
// from a seeded generator. The files stay in memory after their replay, because the random phase
// picks from them as starting points for mutation.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    long runs = 3000;
    unsigned seed = 12345;
    std::string corpus;
    for (int i = 1; i < argc; ++i) {
        // A flag counts only if a value follows it; other arguments are ignored.
        if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::atol(argv[++i]);
        else if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--corpus") && i + 1 < argc)
            corpus = argv[++i];
    }
    std::vector<std::vector<uint8_t>> seeds;
    std::error_code ec;
    // With the error code, a missing folder yields false instead of throwing, and only random
    // inputs run.
    if (!corpus.empty() && std::filesystem::is_directory(corpus, ec)) {
        for (auto& entry : std::filesystem::directory_iterator(corpus)) {
            std::ifstream in(entry.path(), std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(seeds.back().data(), seeds.back().size());
        }
    }
    // Repeating a run takes the same seed and also the same corpus order, since entries are picked
    // by index and directory order is unspecified.
    std::mt19937 rng(seed);
    for (long r = 0; r < runs; ++r) {
        std::vector<uint8_t> input;
        if (!seeds.empty() && (rng() & 1)) {
            input = seeds[rng() % seeds.size()];
            size_t edits = 1 + rng() % 8;
            for (size_t e = 0; e < edits; ++e) {
                switch (rng() % 3) {
                    case 0:
                        if (!input.empty()) input[rng() % input.size()] = uint8_t(rng());
                        break;
                    case 1:
                        // An empty input would make the modulo divide by zero, hence the test.
                        // Otherwise the new byte lands before an existing one, never at the end.
                        input.insert(input.begin() + (input.empty() ? 0 : rng() % input.size()),
                                     uint8_t(rng()));
                        break;
                    default:
                        if (!input.empty()) input.erase(input.begin() + rng() % input.size());
                }
            }
        } else {
            // Lengths run from 0 to 511, so targets also meet empty input.
            input.resize(rng() % 512);
            for (auto& b : input) b = uint8_t(rng());
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    // Reached only when no target aborted or trapped, as either ends the process.
    std::printf("fuzz driver: %zu corpus inputs, %ld random inputs, no failure\n", seeds.size(),
                runs);
    return 0;
}
