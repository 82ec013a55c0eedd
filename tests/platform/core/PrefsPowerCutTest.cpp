// Power cuts during wins. Every write, truncation and sync SQLite makes while a store records
// wins is kept; a cut after any of them leaves what was synced, and of the writes since the last
// sync of their file any subset (disks reorder and drop unsynced writes). Each such state must
// open as a sound store that holds every win acknowledged before the cut, whole.
// PEARLSEA_POWERCUT_WINS=N plays N wins (default 40) and prints the figures (scripts/reliability).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/core/SqlitePreferences.h"
#include "platform/core/TestDiskVfs.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using pearlsea_test::ScratchFolder;
using pearlsea_test::TestDiskVfs;
using platform::Preferences;
using platform::SqlitePreferences;
using Op = TestDiskVfs::Op;
using Files = std::map<std::string, std::string>;  // by file name in the store's folder

Files readFolder(const fs::path& folder) {
    Files files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return files;
}

void writeFolder(const fs::path& folder, const Files& files) {
    for (const auto& [name, bytes] : files) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
}

void apply(Files& files, const Op& op) {
    std::string& file = files[fs::path(op.path).filename().string()];
    const auto at = static_cast<std::size_t>(op.offset);
    if (op.kind == Op::Kind::Write) {
        if (file.size() < at + op.bytes.size()) file.resize(at + op.bytes.size(), '\0');
        file.replace(at, op.bytes.size(), op.bytes);
    } else if (op.kind == Op::Kind::Truncate) {
        file.resize(at, '\0');
    }
}

// A win as the game records one: its count, the list that shows it and the next level, together.
int win(Preferences& store) {
    const int wins = store.getInt("wins") + 1;
    store.setInt("wins", wins);
    store.setString("AvailLevel", "{\"levels\":[1," + std::to_string(wins) + ",0,0,0]}");
    store.setInt("LEVEL_CURRENT", wins + 1);
    return wins;
}

struct Recording {
    Files base;  // the files before the first recorded write
    std::vector<Op> ops;
    std::vector<std::size_t> acks;  // for each win, the number of ops made when it was acknowledged
};

Recording record(int wins) {
    Recording recording;
    const ScratchFolder folder("cut", ScratchFolder::fastPlace());
    const std::string path = (folder.path() / "prefs.db").string();
    SqlitePreferences::open(path, nullptr).reset();
    recording.base = readFolder(folder.path());
    recording.base.erase("prefs.db-shm");
    TestDiskVfs disk;
    {
        auto store = SqlitePreferences::open(path, nullptr);
        disk.record(true);
        for (int i = 0; i < wins; ++i) {
            if (store->update(win) == i + 1 && store->heldCount() == 0) recording.acks.push_back(disk.ops().size());
        }
    }
    recording.ops = disk.ops();
    return recording;
}

struct Figures {
    std::size_t states = 0, failed = 0, winsChecked = 0;
};

// The state a cut after `cut` ops leaves: every op followed by a sync of its file before the cut,
// and of the others those `keep` picks.
template <class Keep>
Files stateAt(const Recording& recording, std::size_t cut, Keep keep) {
    Files files = recording.base;
    for (std::size_t i = 0; i < cut; ++i) {
        const Op& op = recording.ops[i];
        if (op.kind == Op::Kind::Sync) continue;
        bool synced = false;
        for (std::size_t j = i + 1; j < cut && !synced; ++j)
            synced = recording.ops[j].kind == Op::Kind::Sync && recording.ops[j].path == op.path;
        if (synced || keep(i)) apply(files, op);
    }
    return files;
}

// Opens the state; the failures found, said with `what`.
int check(const Files& files, std::size_t acknowledged, std::size_t started, const std::string& what) {
    const ScratchFolder folder("cut", ScratchFolder::fastPlace());
    writeFolder(folder.path(), files);
    std::vector<std::string> log;
    auto store = SqlitePreferences::open((folder.path() / "prefs.db").string(),
                                         [&log](const std::string& line) { log.push_back(line); });
    int failures = 0;
    const auto fail = [&](const std::string& why) {
        ++failures;
        ADD_FAILURE() << what << ": " << why;
    };
    if (!store || !store->saving() || !log.empty()) {
        fail("the store did not open soundly" + (log.empty() ? std::string() : ": " + log.front()));
        return failures;
    }
    const int wins = store->getInt("wins");
    if (wins < static_cast<int>(acknowledged))
        fail(std::to_string(wins) + " wins, acknowledged " + std::to_string(acknowledged));
    if (wins > static_cast<int>(started))
        fail(std::to_string(wins) + " wins, only " + std::to_string(started) + " begun");
    const std::string list = wins == 0 ? "" : "{\"levels\":[1," + std::to_string(wins) + ",0,0,0]}";
    if (store->getString("AvailLevel") != list || store->getInt("LEVEL_CURRENT") != (wins == 0 ? 0 : wins + 1))
        fail("a win only partly stored at " + std::to_string(wins));
    return failures;
}

int winsFromEnvironment() {
    const char* text = std::getenv("PEARLSEA_POWERCUT_WINS");
    return text ? std::max(1, std::atoi(text)) : 40;
}

TEST(PrefsPowerCut, EveryStateACutCanLeaveHoldsEveryAcknowledgedWin) {
    const int wins = winsFromEnvironment();
    const Recording recording = record(wins);
    ASSERT_EQ(recording.acks.size(), static_cast<std::size_t>(wins));
    std::mt19937 random(7);
    Figures figures;
    std::size_t syncs = 0;
    for (std::size_t cut = 0; cut <= recording.ops.size(); ++cut) {
        // Cuts just before and just after each sync: between them nothing new becomes durable.
        const bool nearSync = cut == recording.ops.size() || recording.ops[cut].kind == Op::Kind::Sync ||
                              (cut > 0 && recording.ops[cut - 1].kind == Op::Kind::Sync);
        if (!nearSync) continue;
        syncs += cut < recording.ops.size() && recording.ops[cut].kind == Op::Kind::Sync;
        std::size_t acknowledged = 0;
        while (acknowledged < recording.acks.size() && recording.acks[acknowledged] <= cut) ++acknowledged;
        const std::size_t started = std::min(recording.acks.size(), acknowledged + 1);
        const std::uint32_t seed = random();
        const std::vector<std::pair<std::string, std::function<bool(std::size_t)>>> variants = {
            {"every unsynced write", [](std::size_t) { return true; }},
            {"no unsynced write", [](std::size_t) { return false; }},
            {"some unsynced writes", [seed](std::size_t i) { return ((i * 2654435761u) ^ seed) % 3 == 0; }},
        };
        for (const auto& [name, keep] : variants) {
            ++figures.states;
            figures.winsChecked += acknowledged;
            const std::string what = "cut after op " + std::to_string(cut) + ", " + name;
            if (check(stateAt(recording, cut, keep), acknowledged, started, what) > 0) ++figures.failed;
        }
    }
    if (std::getenv("PEARLSEA_POWERCUT_WINS")) {
        std::printf(
            "power cut: %d wins, %zu writes/truncations/syncs recorded (%zu syncs), %zu crash states "
            "opened, %zu failed; %zu acknowledged wins checked in all\n",
            wins, recording.ops.size(), syncs, figures.states, figures.failed, figures.winsChecked);
    }
    EXPECT_EQ(figures.failed, 0u);
}

}  // namespace
