// The error a missing scene reference raises. The engine's dispatcher catches it, writes one line
// on the debug console and goes on with the next callback: missing content never crashes the game.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] inline void throwMissing(const std::string& what) { throw MissingReference(what); }

}  // namespace platform
