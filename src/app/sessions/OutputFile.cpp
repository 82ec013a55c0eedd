/*
 * Gathers lines in memory and hands them to a POSIX descriptor in large blocks. A non-empty why_
 * doubles as the failed state: once set, line and flush write nothing more until the next open.
 */
#include "app/sessions/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {
namespace {

// Lines gathered before they are written: a trace frame is a few hundred bytes.
constexpr std::size_t kGathered = 64 * 1024;

}  // namespace

OutputFile::~OutputFile() { close(); }

bool OutputFile::open(const std::string& path) {
    path_ = path;
    why_.clear();
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) fail("open");
    return fd_ >= 0;
}

// Reads errno, so it must directly follow the call that failed.
void OutputFile::fail(const char* what) {
    if (why_.empty()) why_ = std::string("cannot ") + what + " " + path_ + ": " + std::strerror(errno);
}

void OutputFile::line(std::string_view text) {
    if (fd_ < 0 || failed()) return;
    pending_.append(text);
    pending_ += '\n';
    if (pending_.size() >= kGathered) flush();
}

void OutputFile::flush() {
    std::size_t done = 0;
    // write may take only part: of 1000 bytes, 600 now and the other 400 on the next pass.
    while (fd_ >= 0 && !failed() && done < pending_.size()) {
        const ssize_t wrote = ::write(fd_, pending_.data() + done, pending_.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            fail("write");
            break;
        }
        done += static_cast<std::size_t>(wrote);
    }
    pending_.clear();
}

// A second call, such as the destructor's, closes nothing and repeats the first outcome.
bool OutputFile::close() {
    if (fd_ < 0) return !failed();
    flush();
    if (::close(fd_) != 0) fail("close");
    fd_ = -1;
    return !failed();
}

}  // namespace app
