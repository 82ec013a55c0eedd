// tracediff: compares two traces of the game frame by frame, with the comparison ReplayTest uses
// (tests/replay/TraceReplay). scripts/tracediff runs it; see there for the usage.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "replay/TraceReplay.h"

namespace {

using nlohmann::json;
namespace replay = pearlsea_test::replay;

const char* const kUsage =
    "usage: tracediff RECORDED NOW [--ignore PATH]... [--all]\n"
    "  RECORDED, NOW   traces as --trace writes them, or in the compact form of tests/replay\n"
    "  --ignore PATH   leave a field out, as the differences name it with / between the parts\n"
    "                  and * for any key or index: fish/speed, events/*/params\n"
    "  --all           every differing field: the frame it starts at, in how many frames it\n"
    "                  differs, and the largest difference of a number\n"
    "Exit code: 0 when the traces agree, 1 when they differ, 2 on bad input.\n";

// Floats between a and b as 32-bit floats, the game's own precision (0: the same float).
std::int64_t floatSteps(double a, double b) {
    // Turns a float's bits into an integer that rises with its value, so neighbouring floats
    // differ by one. Negative floats have the sign bit set and are mirrored below zero, which puts
    // -0.0 and 0.0 both at 0 and the smallest floats either side of them two steps apart.
    auto ordered = [](double x) {
        const auto f = static_cast<float>(x);
        std::int32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        return bits >= 0 ? static_cast<std::int64_t>(bits) : -static_cast<std::int64_t>(bits & 0x7FFFFFFF);
    };
    // Floats of opposite sign can be further apart than 32 bits hold, hence the 64-bit integers.
    return std::llabs(ordered(a) - ordered(b));
}

// Either side may be absent, so presence is tested before the value is looked at.
bool bothNumbers(const replay::Difference& d) {
    return d.recorded && d.now && d.recorded->is_number() && d.now->is_number();
}

// The change is now minus recorded, so a plus means the new trace is higher. Integers 3 and 5 give
// "(by +2)"; if just one side is an integer, both are compared as doubles.
std::string byHowMuch(const replay::Difference& d) {
    if (!bothNumbers(d)) return "";
    std::ostringstream out;
    if (d.recorded->is_number_integer() && d.now->is_number_integer()) {
        out << " (by " << std::showpos << d.now->get<std::int64_t>() - d.recorded->get<std::int64_t>() << ")";
        return out.str();
    }
    const double a = d.recorded->get<double>(), b = d.now->get<double>();
    if (!std::isfinite(a) || !std::isfinite(b)) return "";
    out.precision(3);
    // The plus sign is switched off again before the step count, which has no direction: 1.0 to
    // 1.5 gives "(by +0.5, 4194304 float steps)".
    out << " (by " << std::showpos << b - a << std::noshowpos << ", " << floatSteps(a, b) << " float steps)";
    return out.str();
}

// Gives the form --ignore takes, so a printed name can be passed back: the parts fish and speed
// become fish/speed.
std::string joined(const std::vector<std::string>& path) {
    std::string text;
    for (const std::string& part : path) text += (text.empty() ? "" : "/") + part;
    return text;
}

// Per field, in the order the fields first differ.
void printEveryField(const std::vector<replay::Difference>& found) {
    struct Field {
        // Points into the caller's vector, which outlives the table.
        const replay::Difference* first;
        int frames = 0;
        double largest = 0.0;
    };
    std::map<std::string, Field> fields;
    // The map sorts by name, so the order of first appearance is kept separately.
    std::vector<std::string> order;
    for (const replay::Difference& d : found) {
        // A difference without a path is grouped by its text instead.
        const std::string key = d.path.empty() ? d.text : joined(d.path);
        // An existing entry is left as it is, so first stays at the earliest difference.
        auto [at, fresh] = fields.try_emplace(key, Field{&d});
        if (fresh) order.push_back(key);
        ++at->second.frames;
        // Other kinds of value still count as differing, but leave largest at zero, and the line
        // then omits it.
        if (bothNumbers(d))
            at->second.largest =
                std::max(at->second.largest, std::fabs(d.now->get<double>() - d.recorded->get<double>()));
    }
    for (const std::string& key : order) {
        const Field& field = fields.at(key);
        std::cout << "  " << key << ": from " << field.first->text << ", differs in " << field.frames << " frames";
        if (field.largest > 0.0) std::cout << ", largest difference " << field.largest;
        std::cout << "\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    replay::Comparison how;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--all") {
            how.all = true;
        } else if (arg == "--ignore" && i + 1 < argc) {
            // Takes the next argument as the path whatever it looks like; an --ignore at the very
            // end has none and falls through to the unexpected argument error.
            how.ignore.push_back(argv[++i]);
        } else if (arg == "-h" || arg == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (arg.rfind("--", 0) == 0 || files.size() == 2) {
            std::cerr << "tracediff: unexpected argument '" << arg << "'\n" << kUsage;
            return 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) {
        std::cerr << kUsage;
        return 2;
    }
    std::string why;
    const auto recorded = replay::readAnyTrace(files[0], why);
    // The second trace is read only if the first was, so an empty now covers both failures and why
    // still tells of the one that occurred.
    const auto now = recorded ? replay::readAnyTrace(files[1], why) : std::nullopt;
    if (!now) {
        std::cerr << "tracediff: " << why << "\n";
        return 2;
    }
    const std::vector<replay::Difference> found = replay::compareTraces(*recorded, *now, how);
    if (found.empty()) {
        std::cout << "tracediff: same: " << now->size() << " frames\n";
        return 0;
    }
    // The list is not empty here, so front is valid; this line is printed with or without --all.
    std::cout << "tracediff: first difference: " << found.front().text << byHowMuch(found.front()) << "\n";
    if (how.all) printEveryField(found);
    return 1;
}
