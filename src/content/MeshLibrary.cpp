/*
 * Builds the shared meshes in the constructor and leaves each place's hero pieces and floor tile
 * until they are wanted. hero(), floorTile() and all() reach those through place(), which fills a
 * slot once under its once_flag; placeBuilt() only reads the slot's flag. Variant and place
 * numbers are wrapped into range, so callers may pass a running counter or a negative number.
 */
#include "content/MeshLibrary.h"

#include <cstdint>

#include "content/CreatureMeshes.h"
#include "content/DecorationMeshes.h"
#include "content/FloorMeshes.h"
#include "content/PickupMeshes.h"

namespace content {
namespace {

constexpr int variantsPerKind = 4;

// A built mesh's arrays grew as it was made, to up to twice their length; a copy holds exactly
// its length (the library's meshes took 12.9 MB, 6.9 MB of them data).
platform::MeshHandle kept(const platform::MeshHandle& built) {
    return std::make_shared<const platform::MeshData>(*built);
}

// Any number taken into 0..count-1, negative ones too.
std::size_t wrapped(int number, int count) { return static_cast<std::size_t>(((number % count) + count) % count); }

// Each maker gets the numbers 0 to 3 as its argument, and the result sits at the same index in the
// list.
std::vector<platform::MeshHandle> makeVariants(platform::MeshHandle (*make)(std::uint32_t)) {
    std::vector<platform::MeshHandle> meshes;
    for (int i = 0; i < variantsPerKind; ++i) meshes.push_back(kept(make(static_cast<std::uint32_t>(i))));
    return meshes;
}

}  // namespace

MeshLibrary::MeshLibrary()
    : fish_(kept(makeFish())),
      pearl_(kept(makePearl())),
      heart_(kept(makeHeart())),
      clock_(kept(makeClock())),
      mask_(kept(makeMask())),
      star_(kept(makeStar())),
      starHalo_(kept(makeStarHalo())),
      enemySchool_(kept(makeEnemySchool(5u))),
      sandTile_(kept(makeSandTile())),
      seaBed_(kept(makeSeaBed())),
      rocks_(makeVariants(makeRock)),
      corals_(makeVariants(makeCoral)),
      weeds_(makeVariants(makeWeed)),
      shells_(makeVariants(makeShell)) {}

const MeshLibrary::Place& MeshLibrary::place(int set) const {
    // The order must follow the Hero enum, because hero() casts its kind straight to an index
    // here. Set 6 wraps to 1 and gives reef patches, set -1 wraps to 4 and gives boulders.
    static constexpr std::array<platform::MeshHandle (*)(std::uint32_t), placeCount> heroMakers{
        makeKelpStand, makeReefPatch, makeVentRock, makeShellBed, makeBoulders};
    const std::size_t index = wrapped(set, placeCount);
    Place& slot = places_[index];
    // Threads that ask for the same place meanwhile wait here until it is complete. If a maker
    // throws, the flag stays unset and the next call builds again.
    std::call_once(slot.once, [&] {
        slot.heroes = makeVariants(heroMakers[index]);
        slot.floorTile = kept(makeFloorTile(static_cast<int>(index)));
        // Stored last, and paired with the acquire load in placeBuilt(): a thread that reads true
        // also sees the finished heroes and tile.
        slot.built.store(true, std::memory_order_release);
    });
    return slot;
}

// Neither builds nor waits, so false can also mean that another thread is still building the
// place.
bool MeshLibrary::placeBuilt(int set) const {
    return places_[wrapped(set, placeCount)].built.load(std::memory_order_acquire);
}

const platform::MeshHandle& MeshLibrary::hero(Hero kind, int variant) const {
    const auto& list = place(static_cast<int>(kind)).heroes;
    return list[wrapped(variant, static_cast<int>(list.size()))];
}

const platform::MeshHandle& MeshLibrary::floorTile(int set) const { return place(set).floorTile; }

const MeshLibrary& MeshLibrary::shared() {
    static const MeshLibrary library;
    return library;
}

const platform::MeshHandle& MeshLibrary::powerUp(PowerUp kind) const {
    switch (kind) {
        case PowerUp::Heart:
            return heart_;
        case PowerUp::Clock:
            return clock_;
        case PowerUp::Mask:
            return mask_;
        case PowerUp::Star:
            return star_;
    }
    // Reached only by a value outside the enum, which gets a heart rather than no return value.
    return heart_;
}

const std::vector<platform::MeshHandle>& MeshLibrary::variants(Decoration kind) const {
    switch (kind) {
        case Decoration::Rock:
            return rocks_;
        case Decoration::Coral:
            return corals_;
        case Decoration::Weed:
            return weeds_;
        case Decoration::Shell:
            return shells_;
    }
    return rocks_;
}

int MeshLibrary::variantCount(Decoration kind) const { return static_cast<int>(variants(kind).size()); }

const platform::MeshHandle& MeshLibrary::decoration(Decoration kind, int variant) const {
    const auto& list = variants(kind);
    return list[wrapped(variant, static_cast<int>(list.size()))];
}

// Copies handles, not mesh data. The order is fixed: shared meshes, decorations, heroes place by
// place, then the floor tiles.
std::vector<platform::MeshHandle> MeshLibrary::all() const {
    std::vector<platform::MeshHandle> meshes{fish_, pearl_,    heart_,       clock_,    mask_,
                                             star_, starHalo_, enemySchool_, sandTile_, seaBed_};
    for (const auto* list : {&rocks_, &corals_, &weeds_, &shells_})
        meshes.insert(meshes.end(), list->begin(), list->end());
    for (int set = 0; set < placeCount; ++set) {
        const Place& own = place(set);
        meshes.insert(meshes.end(), own.heroes.begin(), own.heroes.end());
    }
    for (int set = 0; set < placeCount; ++set) meshes.push_back(place(set).floorTile);
    return meshes;
}

}  // namespace content
