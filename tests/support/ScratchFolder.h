// A fresh folder for one test's files, removed with everything in it when the object goes.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace pearlsea_test {

class ScratchFolder {
public:
    // Made as pearlsea-<tag>-XXXXXX under `under`; a folder that cannot be made fails the test
    // there, rather than letting it write into the working directory.
    explicit ScratchFolder(const std::string& tag = "test",
                           const std::filesystem::path& under = std::filesystem::temp_directory_path()) {
        std::string pattern = (under / ("pearlsea-" + tag + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder like " + pattern);
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Memory-backed where the system has it, for tests that sync a store hundreds of times.
    static std::filesystem::path fastPlace() {
        const std::filesystem::path shm("/dev/shm");
        return std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    }

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace pearlsea_test
