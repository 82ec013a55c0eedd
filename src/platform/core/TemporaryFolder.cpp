#include "platform/core/TemporaryFolder.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The folders to remove if the process is ended by a signal, as fixed text a handler can read.
constexpr std::size_t kSlots = 8;
using Slot = std::array<char, PATH_MAX>;
std::array<Slot, kSlots> gFolders{};
volatile sig_atomic_t gInstalled = 0;

// What such a folder can hold: the stores a replay or a reading copy makes, with their journals.
constexpr const char* kFiles[] = {"prefs.db", "analytics.db", "copy.db"};
constexpr const char* kSuffixes[] = {"", "-wal", "-shm", "-journal"};

// Only calls a signal handler may make: unlink, rmdir, and copying text.
void removeOnSignal(int signal) {
    for (const Slot& slot : gFolders) {
        if (slot[0] == '\0') continue;
        char file[PATH_MAX + 32];
        const std::size_t length = std::strlen(slot.data());
        for (const char* name : kFiles) {
            for (const char* suffix : kSuffixes) {
                const std::size_t nameLength = std::strlen(name);
                const std::size_t suffixLength = std::strlen(suffix);
                if (length + 1 + nameLength + suffixLength >= sizeof file) continue;
                std::memcpy(file, slot.data(), length);
                file[length] = '/';
                std::memcpy(file + length + 1, name, nameLength);
                std::memcpy(file + length + 1 + nameLength, suffix, suffixLength + 1);
                ::unlink(file);
            }
        }
        ::rmdir(slot.data());
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void installHandlers() {
    if (gInstalled) return;
    gInstalled = 1;
    struct sigaction action {};
    action.sa_handler = removeOnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        // A handler someone else set (the window's own) is left in place: it ends the run the
        // ordinary way, and the folder goes with its object.
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_DFL)
            sigaction(signal, &action, nullptr);
    }
}

void remember(const std::string& path) {
    if (path.size() >= PATH_MAX) return;
    for (Slot& slot : gFolders) {
        if (slot[0] != '\0') continue;
        std::memcpy(slot.data(), path.c_str(), path.size() + 1);
        return;
    }
}

void forget(const std::string& path) {
    for (Slot& slot : gFolders)
        if (path == slot.data()) slot[0] = '\0';
}

// TMPDIR when it names a folder, else /tmp (said once).
fs::path temporaryRoot() {
    std::error_code error;
    const fs::path root = fs::temp_directory_path(error);
    if (!error && fs::is_directory(root, error)) return root;
    static std::once_flag said;
    std::call_once(said, [] {
        const char* value = std::getenv("TMPDIR");
        std::fprintf(stderr, "pearlsea: TMPDIR (%s) is not a folder; using /tmp for temporary files\n",
                     value ? value : "");
    });
    return "/tmp";
}

}  // namespace

Result<TemporaryFolder> TemporaryFolder::make(const std::string& prefix) {
    std::string pattern = (temporaryRoot() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        return fail("cannot make a temporary folder in " + fs::path(pattern).parent_path().string() + ": " +
                    std::strerror(errno));
    }
    return TemporaryFolder(pattern);
}

TemporaryFolder::TemporaryFolder(std::string path) : path_(std::move(path)) {
    remember(path_);
    installHandlers();
}

TemporaryFolder::TemporaryFolder(TemporaryFolder&& other) noexcept : path_(std::move(other.path_)) {
    other.path_.clear();
}

TemporaryFolder::~TemporaryFolder() {
    if (path_.empty()) return;
    forget(path_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

}  // namespace platform
