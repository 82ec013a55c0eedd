// Traces of seeded headless runs, kept small and compared frame by frame.
//
// A recorded trace holds, per frame, only what changed since the frame before: "frame" always,
// "log" and "events" when not empty, any other field when its value differs (null when it went
// away). The events' "time" is the wall clock and is left out everywhere.
//
// The analytics service says it is ready from a thread of its own, so the frame of the line
// "Analytic initialized successfull..." and of the flush of the events queued before it depends on
// the machine's timing. That line is compared only by count, and the events are compared as one
// stream up to the later of the two ready frames, and frame by frame after it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pearlsea_test::replay {

using Frames = std::vector<nlohmann::json>;

// The frames of a trace file as the game writes it, without the events' wall-clock times.
Frames readTrace(const std::string& path);
// The recorded form and back.
std::string compact(const Frames& frames);
Frames expand(const std::string& recorded);

// Either form of a trace file (the compact form has lines without "log", "panels" or "state",
// which the game writes on every line), expanded, without
// the events' wall-clock times; on a line that is not JSON, nothing and the reason in why.
std::optional<Frames> readAnyTrace(const std::string& path, std::string& why);

struct Difference {
    std::size_t frame = 0;                        // index in the traces; of the whole traces: their length
    std::vector<std::string> path;                // keys and indices down to the field; empty for counts
    std::optional<nlohmann::json> recorded, now;  // nothing: missing on that side
    std::string text;                             // "frame N, field: recorded X, now Y"
};

struct Comparison {
    std::vector<std::string> ignore;  // fields left out, as "fish/speed", "*" any key or index
    bool all = false;                 // every difference, not only the first
};

// The differences of now from recorded, in frame order. The same comparison serves ReplayTest
// and scripts/tracediff.
std::vector<Difference> compareTraces(const Frames& recorded, const Frames& now, const Comparison& how = {});

// The first difference, as "frame N, field: recorded X, now Y", or nothing when they agree.
std::optional<std::string> firstDifference(const Frames& recorded, const Frames& now);

}  // namespace pearlsea_test::replay
