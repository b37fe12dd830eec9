/*
 * Makes a uniquely named folder under the system temporary path, writes and reads files by names
 * relative to it, and removes the whole tree when the object goes.
 */
#include "support/TempDir.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace KivTest {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kivtest-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, which
    // afterwards holds the real name.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    _path = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(_path, ec);
}

std::filesystem::path TempDir::Write(const std::string& rel, const std::string& bytes) const {
    auto full = _path / rel;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return full;
}

std::string TempDir::Read(const std::string& rel) const {
    std::ifstream in(_path / rel, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace KivTest
