// A decoration's trigger box is its mesh's extent, so the extents are part of every seeded game:
// they are pinned here, to catch a draw order or a rounding that a compiler or library changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "content/DecorationMeshes.h"
#include "content/MeshChecks.h"

namespace content {
namespace {

using Make = platform::MeshHandle (*)(std::uint32_t);

struct Pinned {
    const char* kind;
    Make make;
    std::uint64_t extents;  // FNV-1a over the bits of min and max of its four variants
};

std::uint64_t extentsHash(Make make) {
    std::uint64_t hash = 1469598103934665603ull;
    for (std::uint32_t seed = 0; seed < 4; ++seed) {
        const testing::Bounds b = testing::boundsOf(*make(seed));
        for (const platform::Vector3& corner : {b.min, b.max})
            for (int axis = 0; axis < 3; ++axis) {
                std::uint32_t bits;
                std::memcpy(&bits, &corner[axis], sizeof bits);
                hash = (hash ^ bits) * 1099511628211ull;
            }
    }
    return hash;
}

TEST(DecorationExtents, AreTheOnesTheSeededGamesWereRecordedWith) {
    const Pinned pinned[] = {
        {"rock", makeRock, 0xc0e47b5a41f2ecebull},
        {"coral", makeCoral, 0xb4aef54cd9b1cd18ull},
        {"weed", makeWeed, 0x38aa08523c7071f1ull},
        {"shell", makeShell, 0xaab90944993a2324ull},
        // The places' hero pieces are drawn only (the trigger box is the plain mesh's), but they
        // must come out the same under every compiler too.
        {"kelp", makeKelpStand, 0x11fd1ff21b80e81dull},
        {"reef", makeReefPatch, 0x2cace83fd9e4d698ull},
        {"vent", makeVentRock, 0xf0a6fc67c42af3cdull},
        {"shell bed", makeShellBed, 0xc115d668a8d9af39ull},
        {"boulders", makeBoulders, 0x884fb0e04484ba31ull},
    };
    for (const Pinned& p : pinned) {
        char got[32];
        std::snprintf(got, sizeof got, "0x%016llx", static_cast<unsigned long long>(extentsHash(p.make)));
        EXPECT_EQ(extentsHash(p.make), p.extents) << p.kind << " extents now hash to " << got;
    }
}

}  // namespace
}  // namespace content
