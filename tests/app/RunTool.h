// Runs the game binary as a child process and collects its exit code and output.
#pragma once

#include <sys/wait.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/ScratchFolder.h"

namespace pearlsea_test {

struct RunResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error
};

inline RunResult runGame(const std::string& arguments) {
    std::string command = std::string(PEARLSEA_BINARY) + " " + arguments + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), got);
    int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace pearlsea_test
