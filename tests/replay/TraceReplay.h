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

// The first difference, as "frame N, field: recorded X, now Y", or nothing when they agree.
std::optional<std::string> firstDifference(const Frames& recorded, const Frames& now);

}  // namespace pearlsea_test::replay
