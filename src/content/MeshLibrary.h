// Every mesh of the game, made once and shared: the fish, the pickups, the enemy school, the
// decoration variants and the floor. Meshes are immutable once built.
#pragma once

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
    const platform::MeshHandle& hero(Hero kind, int variant) const;
    const platform::MeshHandle& sandTile() const { return sandTile_; }
    // The sand tile of a place (any index, taken modulo the five places).
    const platform::MeshHandle& floorTile(int set) const;
    const platform::MeshHandle& seaBed() const { return seaBed_; }

    std::vector<platform::MeshHandle> all() const;

private:
    const std::vector<platform::MeshHandle>& variants(Decoration kind) const;

    platform::MeshHandle fish_, pearl_, heart_, clock_, mask_, star_, starHalo_, enemySchool_, sandTile_, seaBed_;
    std::vector<platform::MeshHandle> rocks_, corals_, weeds_, shells_;
    std::vector<std::vector<platform::MeshHandle>> heroes_;  // by Hero
    std::vector<platform::MeshHandle> floorTiles_;
};

}  // namespace content
