#pragma once

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kirune::test {

// A UTF-8 name as a path: on Windows a plain string would be read in the ANSI code page.
inline std::filesystem::path Utf8Path(std::string_view name) {
    return std::u8string(name.begin(), name.end());
}

// A folder of the test's own in the system's temporary folder, removed with what it holds.
class TempFolder {
  public:
    TempFolder() {
        std::random_device seed;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        do {
            path_ = base / ("kirune-test-" + std::to_string(seed()));
        } while (!std::filesystem::create_directory(path_));
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, or a file in it, as a UTF-8 name (the name's own bytes outside Windows).
    std::string Path(std::string_view name = {}) const {
        const std::u8string path = (name.empty() ? path_ : path_ / Utf8Path(name)).u8string();
        return {path.begin(), path.end()};
    }

    // The names of the files in it, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            const std::u8string name = entry.path().filename().u8string();
            names.emplace_back(name.begin(), name.end());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace kirune::test
