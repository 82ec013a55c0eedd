/*
 * Reads and writes traces, which are sequences of JSON frames, and finds where two of them differ.
 * The compact form leaves out fields that did not change, so it has to be expanded before a
 * comparison. compareTraces takes the analytics-ready lines out of copies of both traces, then
 * walks them frame by frame with Collectors that add to one shared list. Events are pooled until
 * both runs are ready and compared by frame after that. It does not drop event times itself; the
 * readers and compact() do that beforehand.
 */
#include "replay/TraceReplay.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace pearlsea_test::replay {
namespace {

using nlohmann::json;

// Compared as a prefix, so whatever follows it in the log line may vary.
constexpr const char* kAnalyticsReady = "Analytic initialized successfull";

// These belong to a single frame and do not carry over: when a compact line lacks one it means
// empty, while any other missing field means unchanged.
bool isPerFrame(const std::string& key) { return key == "log" || key == "events"; }

// Only the times inside events are dropped; the frame's own "time" stays and is compared.
json withoutEventTimes(json frame) {
    if (frame.contains("events"))
        for (json& event : frame["events"]) event.erase("time");
    return frame;
}

// Whole logs or objects can end up in a message, so the text is cut at 160 bytes.
std::string shown(const json& value) {
    std::string text = value.dump();
    return text.size() > 160 ? text.substr(0, 160) + "..." : text;
}

using Path = std::vector<std::string>;

bool matches(const Path& path, const std::string& pattern) {
    Path parts;
    for (std::size_t at = 0;;) {
        const std::size_t slash = pattern.find('/', at);
        parts.push_back(pattern.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
        if (slash == std::string::npos) break;
        at = slash + 1;
    }
    if (parts.size() != path.size()) return false;
    for (std::size_t i = 0; i < path.size(); ++i)
        if (parts[i] != "*" && parts[i] != path[i]) return false;
    return true;
}

// Gathers the differences of one frame (or of the event streams) as it walks both values.
struct Collector {
    // `how` and `out` are references and must outlive the collector. The list is shared by the
    // collectors of one comparison, so done() also sees what earlier ones found.
    const Comparison& how;
    std::size_t frame;
    std::string where;  // "frame N, " or "by the end, "
    std::vector<Difference>& out;

    bool done() const { return !how.all && !out.empty(); }

    // An empty optional means the field is absent on that side. At most one side may be empty,
    // because the text then reads the other without a check.
    void add(const Path& path, const std::string& label, std::optional<json> recorded, std::optional<json> now) {
        std::string text = where + label + ": ";
        if (!recorded)
            text += "not recorded, now " + shown(*now);
        else if (!now)
            text += "recorded " + shown(*recorded) + ", now missing";
        else
            text += "recorded " + shown(*recorded) + ", now " + shown(*now);
        // The text is finished before the two values are moved from.
        out.push_back({frame, path, std::move(recorded), std::move(now), std::move(text)});
    }

    // `path` is one shared vector, so each push_back needs its pop_back before the next key or
    // index. It holds plain steps for the patterns, such as log, 0, while `label` holds the
    // readable log[0].
    void walk(const json& recorded, const json& now, Path& path, const std::string& label) {
        for (const std::string& pattern : how.ignore)
            if (matches(path, pattern)) return;
        if (recorded.is_object() && now.is_object()) {
            // The set joins the keys of both sides in alphabetical order. That order decides which
            // difference in a frame comes first.
            std::set<std::string> keys;
            for (const auto& [key, value] : recorded.items()) keys.insert(key);
            for (const auto& [key, value] : now.items()) keys.insert(key);
            for (const std::string& key : keys) {
                if (done()) return;
                path.push_back(key);
                const std::string inner = label.empty() ? key : label + "." + key;
                if (!recorded.contains(key))
                    add(path, inner, std::nullopt, now[key]);
                else if (!now.contains(key))
                    add(path, inner, recorded[key], std::nullopt);
                else
                    walk(recorded[key], now[key], path, inner);
                path.pop_back();
            }
            return;
        }
        if (recorded.is_array() && now.is_array()) {
            // Shared elements are compared first, so a changed line is named by its index. A
            // difference in length is added after them with both whole arrays: ["x"] against ["x",
            // "y"] is reported on the array itself.
            const std::size_t common = std::min(recorded.size(), now.size());
            for (std::size_t i = 0; i < common && !done(); ++i) {
                path.push_back(std::to_string(i));
                walk(recorded[i], now[i], path, label + "[" + std::to_string(i) + "]");
                path.pop_back();
            }
            if (recorded.size() != now.size() && !done()) add(path, label, recorded, now);
            return;
        }
        // Reached by plain values and by values of different kinds. Numbers are compared exactly,
        // with no tolerance, though 1 equals 1.0.
        if (recorded != now) add(path, label, recorded, now);
    }

    // `root` is a copy because walk changes it. Event arrays are passed without their frame, so
    // the caller gives "events" as the root to keep paths and patterns complete.
    void compare(const json& recorded, const json& now, Path root = {}, const std::string& label = "") {
        walk(recorded, now, root, label);
    }
};

// The frames with the analytics-ready line taken out of the log, and where it was.
struct Prepared {
    Frames frames;
    // Holds one frame index per ready line, in rising order, so the front is where the run first
    // became ready.
    std::vector<std::size_t> ready;
};

// The ready line may fall in different frames of two runs, which must not count as a log
// difference. It is taken out of a copy and only its place is kept.
Prepared prepare(const Frames& frames) {
    Prepared prepared{frames, {}};
    for (std::size_t i = 0; i < prepared.frames.size(); ++i) {
        json& frame = prepared.frames[i];
        if (!frame.contains("log")) continue;
        json kept = json::array();
        for (const json& line : frame["log"]) {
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
    // A frame without its own number is named by its position, counted from 1.
    return "frame " + (frame.contains("frame") ? frame["frame"].dump() : std::to_string(index + 1));
}

void append(json& stream, const json& frame) {
    if (!frame.contains("events")) return;
    for (const json& event : frame["events"]) stream.push_back(event);
}

}  // namespace

// A missing file gives no frames, while a line that is not valid JSON makes json::parse throw.
Frames readTrace(const std::string& path) {
    Frames frames;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) frames.push_back(withoutEventTimes(json::parse(line)));
    return frames;
}

std::string compact(const Frames& frames) {
    std::ostringstream out;
    // Starts empty, so the first line carries every field except an empty log or event list.
    json previous = json::object();
    for (const json& raw : frames) {
        const json frame = withoutEventTimes(raw);
        json line = json::object();
        // Written on every line, even if nothing else changed, so that each frame has a line.
        line["frame"] = frame.value("frame", json());
        for (const auto& [key, value] : frame.items()) {
            if (key == "frame") continue;
            if (isPerFrame(key)) {
                if (!value.empty()) line[key] = value;
            } else if (!previous.contains(key) || previous[key] != value) {
                line[key] = value;
            }
        }
        // A field that was in the frame before and is gone now is written as null, which expand
        // reads as an order to remove it.
        for (const auto& [key, value] : previous.items())
            if (!frame.contains(key)) line[key] = nullptr;
        previous = frame;
        // Text that is not valid UTF-8 gets replacement characters; by default dump would throw on
        // it.
        out << line.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    }
    return out.str();
}

Frames expand(const std::string& recorded) {
    Frames frames;
    // Carries the fields from line to line. Each line changes it and a copy becomes the frame, so
    // lines must be read in order from the first.
    json current = json::object();
    std::istringstream in(recorded);
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty()) continue;
        const json line = json::parse(text);
        // Both lists start empty again on each line, or the log of one frame would show up in the
        // next.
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

// On failure the result is empty and `why` names the file and, for a bad line, its number.
std::optional<Frames> readAnyTrace(const std::string& path, std::string& why) {
    std::ifstream in(path);
    if (!in) {
        why = path + ": cannot be read";
        return std::nullopt;
    }
    Frames frames;
    bool compactForm = false;
    std::string line;
    // Empty lines are counted too, so the number in a message fits the file.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty()) continue;
        // With exceptions turned off, a bad line comes back as a discarded value and can be
        // reported below.
        json frame = json::parse(line, nullptr, false);
        if (frame.is_discarded() || !frame.is_object()) {
            why = path + ":" + std::to_string(number) + ": not a JSON object";
            return std::nullopt;
        }
        // The game writes these on every line; the compact form leaves out what stayed the same.
        compactForm |= !frame.contains("log") || !frame.contains("panels") || !frame.contains("state");
        frames.push_back(std::move(frame));
    }
    if (compactForm) {
        // One line lacking a field is enough to treat the whole file as compact. expand works on
        // text, so the parsed lines are written out again for it.
        std::string text;
        for (const json& frame : frames) text += frame.dump() + "\n";
        frames = expand(text);
    }
    for (json& frame : frames) frame = withoutEventTimes(std::move(frame));
    return frames;
}

std::vector<Difference> compareTraces(const Frames& recordedFrames, const Frames& nowFrames, const Comparison& how) {
    std::vector<Difference> out;
    const Prepared recorded = prepare(recordedFrames);
    const Prepared now = prepare(nowFrames);
    // The largest possible index stands for a run that never became ready, so it wins the maximum
    // below. Ready at indexes 0 and 2 gives 2; if either run has no ready line, no frame counts as
    // settled.
    const std::size_t none = static_cast<std::size_t>(-1);
    // From this frame on both runs deliver their events as they are logged.
    const std::size_t settled =
        std::max(recorded.ready.empty() ? none : recorded.ready.front(), now.ready.empty() ? none : now.ready.front());
    const std::size_t common = std::min(recorded.frames.size(), now.frames.size());
    json recordedStream = json::array(), nowStream = json::array();
    for (std::size_t i = 0; i < common; ++i) {
        Collector frame{how, i, frameName(nowFrames, i) + ", ", out};
        json a = recorded.frames[i], b = now.frames[i];
        // A frame without "events" counts as one with an empty list. The lists are taken before
        // they are erased from a and b, so the walk over the other fields leaves them out.
        const json eventsA = a.value("events", json::array()), eventsB = b.value("events", json::array());
        a.erase("events");
        b.erase("events");
        frame.compare(a, b);
        if (frame.done()) return out;
        // One run may still be holding events back here, so they are only gathered.
        if (i < settled) {
            append(recordedStream, recorded.frames[i]);
            append(nowStream, now.frames[i]);
            continue;
        }
        // This frame's events are added before the pools are compared, because held-back events
        // may arrive in the very frame that logs the ready line. An index in such a difference
        // counts within the pool, not the frame.
        if (i == settled) {
            append(recordedStream, recorded.frames[i]);
            append(nowStream, now.frames[i]);
            frame.compare(recordedStream, nowStream, {"events"}, "events up to the analytics start");
        } else {
            frame.compare(eventsA, eventsB, {"events"}, "events");
        }
        if (frame.done()) return out;
    }
    Collector end{how, common, "by the end, ", out};
    // The loop ended before it reached the settled frame, so the pools have not been compared yet.
    if (settled >= common)
        end.compare(recordedStream, nowStream, {"events"}, "events (the analytics never started in one run)");
    if (end.done()) return out;
    // The counts come last because an earlier difference says more about the cause. These entries
    // have no path or values, and their index is one past the last frame compared.
    if (recorded.frames.size() != now.frames.size())
        out.push_back({common,
                       {},
                       std::nullopt,
                       std::nullopt,
                       "recorded " + std::to_string(recorded.frames.size()) + " frames, now " +
                           std::to_string(now.frames.size())});
    else if (recorded.ready.size() != now.ready.size())
        out.push_back({common,
                       {},
                       std::nullopt,
                       std::nullopt,
                       "the analytics said it was ready " + std::to_string(recorded.ready.size()) + " times, now " +
                           std::to_string(now.ready.size())});
    return out;
}

std::optional<std::string> firstDifference(const Frames& recorded, const Frames& now) {
    // The list is filled in frame order, so its front is the earliest difference.
    const std::vector<Difference> found = compareTraces(recorded, now);
    if (found.empty()) return std::nullopt;
    return found.front().text;
}

}  // namespace pearlsea_test::replay
