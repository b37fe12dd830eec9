#pragma once
// A fresh temporary folder per test, removed with everything in it at the end.
#include <filesystem>
#include <string>

namespace KivTest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::filesystem::path operator/(const std::string& rel) const { return _path / rel; }

    // Writes a file below the folder (creating parents) and returns its full path.
    std::filesystem::path Write(const std::string& rel, const std::string& bytes) const;
    // Reads a file below the folder; empty when missing.
    std::string Read(const std::string& rel) const;

private:
    std::filesystem::path _path;
};

}  // namespace KivTest
