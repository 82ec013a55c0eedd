/*
 * Turns the JSON frames of a run into a short text form, rebuilds them from it, and finds the
 * first place where two runs part. compact writes a frame as its changes against the full frame
 * before, and expand replays those lines over a running state, so they have to be read in order
 * from the first. firstDifference takes the ready lines out of both logs with prepare, then walks
 * the two runs in step, while difference does the recursive comparison and builds the path that is
 * reported.
 */
#include "replay/TraceReplay.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace pearlsea_test::replay {
namespace {

using nlohmann::json;

// Matched as a prefix, so whatever the log prints after these words may vary, but the spelling
// here must stay the one in the log.
constexpr const char* kAnalyticsReady = "Analytic initialized successfull";

bool isPerFrame(const std::string& key) { return key == "log" || key == "events"; }

// The frame is taken by value, so the caller's copy keeps its times.
json withoutEventTimes(json frame) {
    if (frame.contains("events"))
        for (json& event : frame["events"]) event.erase("time");
    return frame;
}

std::string shown(const json& value) {
    std::string text = value.dump();
    return text.size() > 160 ? text.substr(0, 160) + "..." : text;
}

// Stops at the first mismatch, depth first. The keys of both objects go into one sorted set, so a
// key present on one side only is still seen. Arrays are compared over their common length before
// their sizes: [1, 2] against [1, 3, 4] under "log" gives "log[1]: recorded 2, now 3", not a
// report of the length.
std::optional<std::string> difference(const json& recorded, const json& now, const std::string& path) {
    if (recorded.is_object() && now.is_object()) {
        std::set<std::string> keys;
        for (const auto& [key, value] : recorded.items()) keys.insert(key);
        for (const auto& [key, value] : now.items()) keys.insert(key);
        for (const std::string& key : keys) {
            const std::string inner = path.empty() ? key : path + "." + key;
            if (!recorded.contains(key)) return inner + ": not recorded, now " + shown(now[key]);
            if (!now.contains(key)) return inner + ": recorded " + shown(recorded[key]) + ", now missing";
            if (auto found = difference(recorded[key], now[key], inner)) return found;
        }
        return std::nullopt;
    }
    if (recorded.is_array() && now.is_array()) {
        const std::size_t common = std::min(recorded.size(), now.size());
        for (std::size_t i = 0; i < common; ++i)
            if (auto found = difference(recorded[i], now[i], path + "[" + std::to_string(i) + "]")) return found;
        if (recorded.size() != now.size())
            return path + ": recorded " + shown(recorded) + ", now " + shown(now);
        return std::nullopt;
    }
    if (recorded != now) return path + ": recorded " + shown(recorded) + ", now " + shown(now);
    return std::nullopt;
}

// The frames with the analytics-ready line taken out of the log, and where it was.
struct Prepared {
    Frames frames;
    std::vector<std::size_t> ready;
};

// Works on a copy. A frame's index enters ready once per matching line and in ascending order, so
// front() is the earliest ready frame and size() the number of ready lines.
Prepared prepare(const Frames& frames) {
    Prepared prepared{frames, {}};
    for (std::size_t i = 0; i < prepared.frames.size(); ++i) {
        json& frame = prepared.frames[i];
        if (!frame.contains("log")) continue;
        json kept = json::array();
        for (const json& line : frame["log"]) {
            // The type check has to come first, because get<std::string>() throws on a value that
            // is not a string.
            if (line.is_string() && line.get<std::string>().rfind(kAnalyticsReady, 0) == 0)
                prepared.ready.push_back(i);
            else
                kept.push_back(line);
        }
        frame["log"] = kept;
    }
    return prepared;
}

std::string frameName(const Frames& frames, std::size_t index) {
    const json& frame = frames[index];
    return "frame " + (frame.contains("frame") ? frame["frame"].dump() : std::to_string(index + 1));
}

void append(json& stream, const json& frame) {
    if (!frame.contains("events")) return;
    for (const json& event : frame["events"]) stream.push_back(event);
}

}  // namespace

Frames readTrace(const std::string& path) {
    Frames frames;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) frames.push_back(withoutEventTimes(json::parse(line)));
    return frames;
}

// Frames {frame 1, hp 3}, {frame 2, hp 3, log ["x"]} and {frame 3} with an empty log become
// {"frame":1,"hp":3}, {"frame":2,"log":["x"]} and {"frame":3,"hp":null}.
std::string compact(const Frames& frames) {
    std::ostringstream out;
    json previous = json::object();
    for (const json& raw : frames) {
        const json frame = withoutEventTimes(raw);
        json line = json::object();
        line["frame"] = frame.value("frame", json());
        for (const auto& [key, value] : frame.items()) {
            if (key == "frame") continue;
            if (isPerFrame(key)) {
                if (!value.empty()) line[key] = value;
            } else if (!previous.contains(key) || previous[key] != value) {
                line[key] = value;
            }
        }
        for (const auto& [key, value] : previous.items())
            if (!frame.contains(key)) line[key] = nullptr;
        // Keeps the whole frame, not the shortened line; otherwise a field left out as unchanged
        // would look new in the next frame.
        previous = frame;
        // An indent of -1 puts the object on a single line, which expand relies on, and the
        // replace handler substitutes invalid UTF-8 where dump would otherwise throw.
        out << line.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    }
    return out.str();
}

Frames expand(const std::string& recorded) {
    Frames frames;
    json current = json::object();
    std::istringstream in(recorded);
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty()) continue;
        const json line = json::parse(text);
        // These two start empty on each line, since their absence means "none this frame"; other
        // fields carry over from the line before.
        current["log"] = json::array();
        current["events"] = json::array();
        for (const auto& [key, value] : line.items()) {
            if (value.is_null() && !isPerFrame(key))
                current.erase(key);
            else
                current[key] = value;
        }
        frames.push_back(current);
    }
    return frames;
}

std::optional<std::string> firstDifference(const Frames& recordedFrames, const Frames& nowFrames) {
    const Prepared recorded = prepare(recordedFrames);
    const Prepared now = prepare(nowFrames);
    // The largest index, so std::max yields it as soon as either run has no ready line, and no
    // frame then counts as settled.
    const std::size_t none = static_cast<std::size_t>(-1);
    // From this frame on both runs deliver their events as they are logged.
    const std::size_t settled = std::max(recorded.ready.empty() ? none : recorded.ready.front(),
                                         now.ready.empty() ? none : now.ready.front());
    const std::size_t common = std::min(recorded.frames.size(), now.frames.size());
    json recordedStream = json::array(), nowStream = json::array();
    for (std::size_t i = 0; i < common; ++i) {
        json a = recorded.frames[i], b = now.frames[i];
        // Events are held apart from the other fields, which must agree in every common frame
        // whatever the analytics' timing. With ready frames at indices 3 and 5, events of 0 to 5
        // are compared as one stream, and from 6 on frame by frame.
        const json eventsA = a.value("events", json::array()), eventsB = b.value("events", json::array());
        a.erase("events");
        b.erase("events");
        if (auto found = difference(a, b, "")) return frameName(nowFrames, i) + ", " + *found;
        if (i < settled) {
            append(recordedStream, recorded.frames[i]);
            append(nowStream, now.frames[i]);
            continue;
        }
        if (i == settled) {
            append(recordedStream, recorded.frames[i]);
            append(nowStream, now.frames[i]);
            if (auto found = difference(recordedStream, nowStream, "events up to the analytics start"))
                return frameName(nowFrames, i) + ", " + *found;
            continue;
        }
        if (auto found = difference(eventsA, eventsB, "events")) return frameName(nowFrames, i) + ", " + *found;
    }
    // The loop ended before the settled frame, so the streams gathered so far have not been
    // compared yet.
    if (settled >= common)
        if (auto found = difference(recordedStream, nowStream, "events (the analytics never started in one run)"))
            return "by the end, " + *found;
    if (recorded.frames.size() != now.frames.size())
        return "recorded " + std::to_string(recorded.frames.size()) + " frames, now " +
               std::to_string(now.frames.size());
    // prepare removed the ready lines from the logs, so a differing number of them shows up only
    // here.
    if (recorded.ready.size() != now.ready.size())
        return "the analytics said it was ready " + std::to_string(recorded.ready.size()) + " times, now " +
               std::to_string(now.ready.size());
    return std::nullopt;
}

}  // namespace pearlsea_test::replay
