// The shared meshes: well formed, closed and outward where they are solids, double-sided where
// they are thin, within a phone's triangle budget, of the size and orientation the game places them at.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "content/CreatureMeshes.h"
#include "content/DecorationMeshes.h"
#include "content/FloorMeshes.h"
#include "content/MeshChecks.h"
#include "content/MeshLibrary.h"

namespace content {
namespace {

using testing::boundsOf;

struct MeshExpectation {
    std::string name;  // a trailing '*' matches every variant
    // Open: thin pieces seen from both sides (ribbons, blades), so marked double-sided; hidden
    // below: open only where the sand covers it (a chimney's foot), so its back faces may be culled.
    enum Shape { Open, HiddenBelow, Solid, Floor } shape;
    std::size_t maxTriangles;
    float minSize, maxSize;  // largest side of the bounding box
};

const MeshExpectation expectations[] = {
    {"fish", MeshExpectation::Solid, 2000, 0.8f, 1.2f},
    {"pearl", MeshExpectation::Solid, 500, 0.95f, 1.05f},
    {"heart", MeshExpectation::Solid, 1500, 0.6f, 1.6f},
    {"clock", MeshExpectation::Solid, 1500, 0.6f, 1.6f},
    {"mask", MeshExpectation::Solid, 1500, 0.6f, 1.6f},
    {"star", MeshExpectation::Solid, 1500, 0.6f, 1.6f},
    {"star_halo", MeshExpectation::Solid, 1500, 0.6f, 1.6f},
    {"enemy_school", MeshExpectation::Solid, 3000, 2.0f, 5.0f},
    {"rock_*", MeshExpectation::Solid, 1000, 0.5f, 3.0f},
    {"coral_*", MeshExpectation::Solid, 1200, 0.5f, 3.0f},
    {"weed_*", MeshExpectation::Solid, 1000, 1.0f, 3.5f},
    {"shell_*", MeshExpectation::Solid, 1000, 0.3f, 1.5f},
    {"kelp_*", MeshExpectation::Open, 4000, 2.0f, 9.0f},
    {"reef_*", MeshExpectation::Solid, 4000, 2.0f, 5.0f},
    {"vent_*", MeshExpectation::HiddenBelow, 2000, 1.5f, 5.0f},
    {"shellbed_*", MeshExpectation::Solid, 5000, 2.0f, 6.0f},
    {"boulders_*", MeshExpectation::Solid, 2000, 2.0f, 6.0f},
    {"sand_tile", MeshExpectation::Floor, 20000, 300.0f, 300.0f},
    {"floor_volcanic", MeshExpectation::HiddenBelow, 60000, 300.0f, 300.0f},  // pebbles and embers, half sunk
    {"floor_*", MeshExpectation::Open, 60000, 300.0f, 300.0f},  // sand strewn with pebbles, shells and tufts
    {"sea_bed", MeshExpectation::Floor, 2000, 1000.0f, 5000.0f},
};

const MeshExpectation* expectationFor(const std::string& name) {
    for (const MeshExpectation& e : expectations) {
        const bool variant = e.name.back() == '*';
        if (variant ? name.rfind(e.name.substr(0, e.name.size() - 1), 0) == 0 : name == e.name) return &e;
    }
    return nullptr;
}

std::vector<std::string> meshNames() {
    std::vector<std::string> names;
    for (const auto& mesh : MeshLibrary::shared().all()) names.push_back(mesh->name);
    return names;
}

const platform::MeshData& meshNamed(const std::string& name) {
    for (const auto& mesh : MeshLibrary::shared().all())
        if (mesh->name == name) return *mesh;
    throw std::runtime_error("no mesh " + name);
}

class EveryMesh : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryMesh, IsWellFormedWithinBudgetAndSize) {
    const platform::MeshData& mesh = meshNamed(GetParam());
    const MeshExpectation* expected = expectationFor(mesh.name);
    ASSERT_NE(expected, nullptr) << "no expectation for mesh \"" << mesh.name << "\"";

    EXPECT_EQ(testing::meshProblems(mesh), std::vector<std::string>{});
    EXPECT_LE(mesh.indices.size() / 3, expected->maxTriangles);
    const platform::Vector3 size = boundsOf(mesh).size();
    const float largest = std::max({size.x, size.y, size.z});
    EXPECT_GE(largest, expected->minSize - 1e-3f);
    EXPECT_LE(largest, expected->maxSize + 1e-3f);
    // Only what shows its back is drawn without culling: the rest saves the software GL half its triangles.
    EXPECT_EQ(mesh.doubleSided, expected->shape == MeshExpectation::Open);
    if (expected->shape == MeshExpectation::Solid) {
        EXPECT_EQ(testing::closedMeshProblems(mesh), std::vector<std::string>{});
    } else if (expected->shape == MeshExpectation::Floor) {
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            const auto& p = mesh.positions;
            const platform::Vector3 face =
                glm::cross(p[mesh.indices[t + 1]] - p[mesh.indices[t]], p[mesh.indices[t + 2]] - p[mesh.indices[t]]);
            ASSERT_GT(face.y, 0.0f) << "floor triangle " << t / 3 << " faces down";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Content, EveryMesh, ::testing::ValuesIn(meshNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(MeshLibrary, MeshNamesAreUnique) {
    std::vector<std::string> names = meshNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

// The library lives for the whole run: its meshes keep no room their building left over.
TEST(MeshLibrary, MeshesHoldNoSpareRoom) {
    for (const platform::MeshHandle& mesh : MeshLibrary::shared().all()) {
        EXPECT_EQ(mesh->positions.capacity(), mesh->positions.size()) << mesh->name;
        EXPECT_EQ(mesh->normals.capacity(), mesh->normals.size()) << mesh->name;
        EXPECT_EQ(mesh->colors.capacity(), mesh->colors.size()) << mesh->name;
        EXPECT_EQ(mesh->indices.capacity(), mesh->indices.size()) << mesh->name;
        EXPECT_EQ(mesh->motion.capacity(), mesh->motion.size()) << mesh->name;
    }
}

TEST(FishMesh, FacesPlusZWithUpPlusY) {
    const platform::MeshData& fish = *MeshLibrary::shared().fish();
    const testing::Bounds bounds = boundsOf(fish);
    EXPECT_GT(bounds.size().z, bounds.size().y);
    EXPECT_GT(bounds.size().y, bounds.size().x);  // a fish is flat from side to side
    // The pupils (the darkest vertices) sit at the front and above the middle.
    platform::Vector3 sum(0.0f);
    int dark = 0;
    for (std::size_t i = 0; i < fish.positions.size(); ++i) {
        if (glm::dot(fish.colors[i], platform::Vector3(1.0f)) < 0.15f &&
            fish.normals[i].x * fish.positions[i].x > 0.0f) {
            sum += fish.positions[i];
            ++dark;
        }
    }
    ASSERT_GT(dark, 0);
    const platform::Vector3 eyes = sum / static_cast<float>(dark);
    EXPECT_GT(eyes.z, bounds.min.z + bounds.size().z * 0.6f);
    EXPECT_GT(eyes.y, 0.0f);
}

// The pickup is drawn many times a frame: a pearl (near-white nacre) on a sphere about the origin,
// where its halo is drawn, resting in the lower valve of a clam whose upper valve stands open.
TEST(PearlMesh, IsAPearlAtTheOriginInAnOpenShell) {
    const platform::MeshData& mesh = *MeshLibrary::shared().pearl();
    EXPECT_LE(mesh.indices.size() / 3, 400u);
    float pearlRadius = -1.0f, shellLow = 1.0f, shellHigh = -1.0f;
    int shellVertices = 0;
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const platform::Vector3& p = mesh.positions[i];
        const platform::Vector3& c = mesh.colors[i];
        const float low = std::min({c.r, c.g, c.b}), high = std::max({c.r, c.g, c.b});
        if (low > 0.84f && high - low < 0.13f) {
            if (pearlRadius < 0.0f) pearlRadius = glm::length(p);
            EXPECT_NEAR(glm::length(p), pearlRadius, 1e-4f) << "pearl vertex " << i << " off the sphere";
        } else {
            ++shellVertices;
            EXPECT_GT(high - low, 0.1f) << "shell vertex " << i << " is grey";  // the accent, not stone
            shellLow = std::min(shellLow, p.y);
            shellHigh = std::max(shellHigh, p.y);
        }
    }
    ASSERT_GT(pearlRadius, 0.15f);
    EXPECT_LT(pearlRadius, 0.3f);
    ASSERT_GT(shellVertices, 0);
    EXPECT_LT(shellLow, -pearlRadius) << "no valve under the pearl";
    EXPECT_GT(shellHigh, pearlRadius + 0.2f) << "the upper valve is not open above the pearl";
}

TEST(SandTile, FollowsTheSandHeightAndMeetsItsNeighboursWithoutASeam) {
    const platform::MeshData& tile = *MeshLibrary::shared().sandTile();
    const testing::Bounds bounds = boundsOf(tile);
    EXPECT_FLOAT_EQ(bounds.min.x, -150.0f);
    EXPECT_FLOAT_EQ(bounds.max.x, 150.0f);
    EXPECT_FLOAT_EQ(bounds.min.z, -150.0f);
    EXPECT_FLOAT_EQ(bounds.max.z, 150.0f);
    EXPECT_GT(bounds.min.y, -0.3f);
    EXPECT_LT(bounds.max.y, 0.3f);
    EXPECT_GT(bounds.size().y, 0.1f) << "the floor should not be flat";

    // The vertex on one edge and its twin on the opposite edge: same height, normal and colour.
    int pairs = 0;
    for (std::size_t i = 0; i < tile.positions.size(); ++i) {
        const platform::Vector3& p = tile.positions[i];
        EXPECT_NEAR(p.y, sandHeight(p.x, p.z), 1e-6f);
        for (const auto& [onEdge, shift] : {std::pair{p.x == -150.0f, platform::Vector3(300, 0, 0)},
                                            std::pair{p.z == -150.0f, platform::Vector3(0, 0, 300)}}) {
            if (!onEdge) continue;
            const auto twin = std::find_if(
                tile.positions.begin(), tile.positions.end(), [&, &shift = shift](const platform::Vector3& q) {
                    return std::abs(q.x - (p.x + shift.x)) < 1e-3f && std::abs(q.z - (p.z + shift.z)) < 1e-3f;
                });
            ASSERT_NE(twin, tile.positions.end());
            const std::size_t j = static_cast<std::size_t>(twin - tile.positions.begin());
            EXPECT_NEAR(tile.positions[j].y, p.y, 1e-4f);
            EXPECT_NEAR(glm::distance(tile.normals[j], tile.normals[i]), 0.0f, 1e-3f);
            EXPECT_NEAR(glm::distance(tile.colors[j], tile.colors[i]), 0.0f, 1e-3f);
            ++pairs;
        }
    }
    EXPECT_GT(pairs, 40);
}

TEST(SeaBed, LiesBelowTheSandAndBeyondSixTiles) {
    const testing::Bounds bed = boundsOf(*MeshLibrary::shared().seaBed());
    const testing::Bounds sand = boundsOf(*MeshLibrary::shared().sandTile());
    EXPECT_LT(bed.max.y, sand.min.y);
    EXPECT_GE(bed.size().x, 3 * sandTileSize);
    EXPECT_GE(bed.size().z, 3 * sandTileSize);
}

TEST(Decorations, StandOnTheFloorAndRiseAboveIt) {
    const MeshLibrary& library = MeshLibrary::shared();
    for (const Decoration kind : {Decoration::Rock, Decoration::Coral, Decoration::Weed, Decoration::Shell}) {
        for (int v = 0; v < library.variantCount(kind); ++v) {
            const platform::MeshData& mesh = *library.decoration(kind, v);
            const testing::Bounds b = boundsOf(mesh);
            EXPECT_LE(b.min.y, decorationFloorY + 0.01f) << mesh.name << " floats above the floor";
            EXPECT_GT(b.min.y, decorationFloorY - 0.6f) << mesh.name << " is mostly buried";
            EXPECT_GT(b.max.y, decorationFloorY + 0.15f) << mesh.name << " hardly shows";
        }
    }
}

TEST(Decorations, VariantsAreRepeatableFromTheirSeedAndDifferFromEachOther) {
    EXPECT_EQ(makeRock(2)->positions, makeRock(2)->positions);
    EXPECT_EQ(makeEnemySchool(9)->positions, makeEnemySchool(9)->positions);
    const MeshLibrary& library = MeshLibrary::shared();
    for (const Decoration kind : {Decoration::Rock, Decoration::Coral, Decoration::Weed, Decoration::Shell}) {
        ASSERT_GE(library.variantCount(kind), 3);
        for (int a = 0; a < library.variantCount(kind); ++a)
            for (int b = a + 1; b < library.variantCount(kind); ++b)
                EXPECT_NE(library.decoration(kind, a)->positions, library.decoration(kind, b)->positions)
                    << library.decoration(kind, a)->name;
    }
    EXPECT_EQ(library.decoration(Decoration::Coral, -1),
              library.decoration(Decoration::Coral, library.variantCount(Decoration::Coral) - 1));
}

// A place's own meshes are made when that place is first asked for, and only that place's.
TEST(PlaceMeshes, AreBuiltForThePlaceAskedForOnly) {
    const MeshLibrary library;
    for (int set = 0; set < 5; ++set) EXPECT_FALSE(library.placeBuilt(set)) << set;
    const platform::MeshHandle tile = library.floorTile(6);  // place 1
    ASSERT_TRUE(tile);
    EXPECT_TRUE(library.placeBuilt(1));
    EXPECT_FALSE(library.placeBuilt(0));
    ASSERT_TRUE(library.hero(Hero::Vent, 2));
    const std::vector<bool> expected{false, true, true, false, false};
    for (int set = 0; set < 5; ++set)
        EXPECT_EQ(library.placeBuilt(set), expected[static_cast<std::size_t>(set)]) << set;
    // Asked again, the same meshes: a renderer holding one keeps drawing it.
    EXPECT_EQ(library.floorTile(1), tile);
    EXPECT_EQ(library.hero(Hero::Vent, 6), library.hero(Hero::Vent, 2));
}

// The boot thread and the main thread may both ask for a place; each gets the one set of meshes.
TEST(PlaceMeshes, AskedFromSeveralThreadsAtOnceAreBuiltOnce) {
    const MeshLibrary library;
    std::vector<const platform::MeshData*> tiles(4), heroes(4);
    {
        std::vector<std::jthread> askers;
        for (std::size_t i = 0; i < tiles.size(); ++i)
            askers.emplace_back([&, i] {
                tiles[i] = library.floorTile(3).get();
                heroes[i] = library.hero(Hero::ShellBed, 1).get();
            });
    }
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        ASSERT_NE(tiles[i], nullptr);
        EXPECT_EQ(tiles[i], tiles[0]);
        EXPECT_EQ(heroes[i], heroes[0]);
    }
}

}  // namespace
}  // namespace content
