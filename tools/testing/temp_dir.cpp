/*
 * Gives a test its own folder on disk for the object's lifetime: both Write overloads end in the
 * byte version, which places files through operator/, and ReadFile loads any path back as raw
 * bytes.
 */
#include "tools/testing/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace testsupport {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zenthra-test-XXXXXX").string();
    // mkdtemp fills in the X's in place, so path_ is copied only afterwards.
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

// Plain joining keeps "/a" under the folder, where std::filesystem's operator/ would discard it.
std::string TempDir::operator/(std::string_view relative) const { return path_ + "/" + std::string(relative); }

std::string TempDir::Write(std::string_view relative, const std::vector<unsigned char>& bytes) const {
    const std::filesystem::path full = *this / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return full.string();
}

std::string TempDir::Write(std::string_view relative, std::string_view text) const {
    return Write(relative, std::vector<unsigned char>(text.begin(), text.end()));
}

// A file that cannot be opened gives an empty vector, just like an empty file.
std::vector<unsigned char> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace testsupport
