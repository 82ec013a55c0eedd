// Every mesh of the game, made once and shared: the fish, the pickups, the enemy school, the
// decoration variants and the floor. Meshes are immutable once built. A place's own meshes (its
// hero pieces and its sand tile) are built the first time that place is asked for, on whichever
// thread asks: a run seldom sees more than one or two of the five places.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/render/MeshData.h"

namespace content {

enum class PowerUp { Heart, Clock, Mask, Star };
enum class Decoration { Rock, Coral, Weed, Shell };
// The hero pieces, one kind per place.
enum class Hero { Kelp, Reef, Vent, ShellBed, Boulders };

class MeshLibrary {
public:
    MeshLibrary();
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;

    // The one library of the process, built on first use.
    static const MeshLibrary& shared();

    const platform::MeshHandle& fish() const { return fish_; }
    const platform::MeshHandle& pearl() const { return pearl_; }
    const platform::MeshHandle& powerUp(PowerUp kind) const;
    // The star's second part, a ring around it.
    const platform::MeshHandle& starHalo() const { return starHalo_; }
    const platform::MeshHandle& enemySchool() const { return enemySchool_; }
    int variantCount(Decoration kind) const;
    // Any variant number is taken modulo variantCount(kind).
    const platform::MeshHandle& decoration(Decoration kind, int variant) const;
    // Builds the place of this kind of hero piece if it is not built yet.
    const platform::MeshHandle& hero(Hero kind, int variant) const;
    const platform::MeshHandle& sandTile() const { return sandTile_; }
    // The sand tile of a place (any index, taken modulo the five places); builds the place.
    const platform::MeshHandle& floorTile(int set) const;
    // Whether a place's own meshes are built (any index, as floorTile).
    bool placeBuilt(int set) const;
    const platform::MeshHandle& seaBed() const { return seaBed_; }

    // Every mesh, the five places' own included (they are built here if they were not).
    std::vector<platform::MeshHandle> all() const;

private:
    static constexpr int placeCount = 5;
    // One place's own meshes: hero variants of the place's kind (place n has Hero n) and its tile.
    struct Place {
        std::once_flag once;
        std::atomic<bool> built{false};
        std::vector<platform::MeshHandle> heroes;
        platform::MeshHandle floorTile;
    };

    const std::vector<platform::MeshHandle>& variants(Decoration kind) const;
    const Place& place(int set) const;

    platform::MeshHandle fish_, pearl_, heart_, clock_, mask_, star_, starHalo_, enemySchool_, sandTile_, seaBed_;
    std::vector<platform::MeshHandle> rocks_, corals_, weeds_, shells_;
    mutable std::array<Place, placeCount> places_;  // filled once each, then never changed
};

}  // namespace content
