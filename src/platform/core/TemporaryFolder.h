// A fresh folder under the system's temporary folder for files a run makes and drops (a replay's
// stores, a reading copy), removed with the object, and also when the process is ended by INT,
// TERM or HUP. A TMPDIR that is not a folder is said once on standard error and /tmp is used.
#pragma once

#include <string>

#include "platform/core/Result.h"

namespace platform {

class TemporaryFolder {
public:
    // Fails when no folder can be made. prefix: the folder name's start.
    static Result<TemporaryFolder> make(const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(TemporaryFolder&& other) noexcept;
    TemporaryFolder& operator=(TemporaryFolder&&) = delete;
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    explicit TemporaryFolder(std::string path);
    std::string path_;
};

}  // namespace platform
