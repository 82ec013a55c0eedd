// Helpers of the autoplay, session and balance tests: shell commands, JSON Lines, traces.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/RunTool.h"

namespace pearlsea_test {

// A shell command line (environment settings may come first); output is stdout and stderr.
inline RunResult runShell(const std::string& command) {
    RunResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), got);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline std::vector<nlohmann::json> readJsonLines(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A trace without the analytics service's own stamps, which are its wall clock, not the game's.
inline std::vector<nlohmann::json> gameTrace(const std::string& path) {
    std::vector<nlohmann::json> frames = readJsonLines(path);
    for (nlohmann::json& frame : frames)
        for (nlohmann::json& event : frame["events"]) event.erase("time");
    return frames;
}

// The first frame where two traces part, or -1 when they agree frame by frame.
inline int firstDifference(const std::vector<nlohmann::json>& a, const std::vector<nlohmann::json>& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i]) return static_cast<int>(i) + 1;
    return a.size() == b.size() ? -1 : static_cast<int>(std::min(a.size(), b.size())) + 1;
}

}  // namespace pearlsea_test
