// A file a run writes (--results, --record, --trace): whole lines only, kept until a flush or
// until enough have gathered, so a disk that fills cuts the file at a line's end or inside the
// last line written, never in the middle of earlier ones. The first write or close error is
// kept for the run to report.
#pragma once

#include <string>
#include <string_view>

namespace app {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates or empties the file; false with why() when it cannot.
    bool open(const std::string& path);
    bool isOpen() const { return fd_ >= 0; }
    // The text and a line break.
    void line(std::string_view text);
    void flush();
    // False when a write or the close failed; why() says which and why.
    bool close();
    const std::string& why() const { return why_; }
    bool failed() const { return !why_.empty(); }

private:
    void fail(const char* what);

    int fd_ = -1;
    std::string path_;
    std::string pending_;
    std::string why_;
};

}  // namespace app
