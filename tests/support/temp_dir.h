#pragma once
// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes (a folder a test made read-only included).

#include <filesystem>
#include <string>
#include <string_view>

namespace zarn::testing {

class TempDir {
public:
    // The folder's name starts with `prefix`; the rest makes it unique.
    explicit TempDir(std::string_view prefix = "zarn-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }
    // Empties the folder, keeping it.
    void clear() const;

private:
    std::filesystem::path path_;
};

} // namespace zarn::testing
