// A fresh temporary folder per test, removed with everything in it afterwards.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + relative
    std::string operator/(std::string_view relative) const;
    // Writes a file (creating its folders) and returns its full path.
    std::string Write(std::string_view relative, const std::vector<unsigned char>& bytes) const;
    std::string Write(std::string_view relative, std::string_view text) const;

private:
    std::string path_;
};

std::vector<unsigned char> ReadFile(const std::string& path);

} // namespace testsupport
