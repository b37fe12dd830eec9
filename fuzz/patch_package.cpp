// The patch package reader on arbitrary bytes: it must end with an error or extract only below
// its target folder, never write elsewhere, crash or read out of bounds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "update/PatchPackage.h"

namespace fs = std::filesystem;

namespace {
const fs::path& Scratch() {
    static fs::path dir = [] {
        std::string t = (fs::temp_directory_path() / "kivfuzz-XXXXXX").string();
        if (!::mkdtemp(t.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Scratch(), ec);
        });
        return fs::path(t);
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& dir = Scratch();
    std::error_code ec;
    fs::remove_all(dir / "out", ec);
    {
        std::ofstream out(dir / "in.patch", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    Kiv::ZipFile::Progress progress;
    std::string error = Kiv::ZipFile::Extract(dir / "out", dir / "in.patch", progress);
    // Nothing may appear beside the target folder.
    for (const auto& e : fs::directory_iterator(dir)) {
        auto name = e.path().filename().string();
        if (name != "out" && name != "in.patch") std::abort();
    }
    if (!error.empty() && progress.filesWritten.load() != 0) std::abort();
    return 0;
}
