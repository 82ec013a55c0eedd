// The endless sea floor around the fish. Lays the six floor tiles out around the tile under the
// fish, shifts the whole playing world back towards the origin once the fish is more than half the
// scatter window away from it (so coordinates stay small), and fills every new strip of the square
// around the fish with enemy schools, pearls and decorations copied from their templates.
//
// The component sits on the fish (or on an object that moves with it): its own world position is
// the fish's position.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

class GameSpace3 : public platform::ComponentOf<GameSpace3> {
public:
    platform::Ref<platform::GameObject> objParent;  // set on the scene: parent of every copy
    float x1 = -70;                                 // scatter window, lower x
    float x2 = 0;  // scatter window, upper x (70 from start on); half of it is the shift threshold
    float x0 = 0;  // world origin the displacement is measured from
    float z0 = 0;
    float dx = 0;  // fish's displacement from the origin, 0 again after a shift
    float dz = 0;
    float radius = 0;     // unused
    float x11 = 0;        // half the side of the scattered square (70 from start on)
    float z1 = 0;         // scatter window, lower z
    float z2 = 0;         // scatter window, upper z
    float koef_empt = 0;  // margin fraction of the strips; 0 keeps them exact
    float inty = 0;       // height of the copies being placed
    float TerrY = 0;      // sea-bed height under the start position; nothing reads it
    int progr = 5;        // unused while startset is false
    std::vector<platform::Ref<platform::GameObject>> Monster;  // what the running pass found
    bool startset = false;                                     // never changed
    bool t1 = false;                                           // unused
    int k = 20;                                                // unused
    int s = 5;                                                 // decorations per template and scatter call
    float width = 300;                                         // pitch of the tile grid
    float h = 0.6f;                                            // height of the tiles
    int set = 0;                                               // current tile arrangement 1..4 (0 until the first Set)
    std::string curr_plane = "Plane";

    // Lays the five other tiles around "Plane" in arrangement num (1..4); other values do nothing.
    void Set(int num);
    // One batch of enemies, pearls and decorations over the window; num 2 walks rows of constant z.
    void InitiateObj(int num);
    // Grid scatter over the window, column by column; at most numline copies of obj.
    void StandObject(int numline, const platform::GameObject& obj, float minscale, float maxscale, float dxx);
    // Row scatter over the window; nothing on a strip not wider than one cell along z.
    void StandObject2(int numline, const platform::GameObject& obj, float minscale, float maxscale, float dxx);

    void start() override;
    void update() override;

private:
    enum class Walk { Columns, Rows };

    void GetPlane();
    // The name of the tile under (x, z) from the tiles' layout; nothing where only a ray can tell.
    std::optional<std::string> TileUnder(float x, float z);
    void Normalize(const std::string& obj_name, float dx, float dz);
    void MoveBack(std::string_view tag, float dx, float dz);  // Normalize without keeping the list
    void GetHeight(float x, float z);

    void KeepSpares();
    void ChooseArrangement();
    void ShiftWorld();
    void DestroyBehind(bool alongX);
    void Scatter(Walk walk, int numline, const platform::GameObject& obj, float minscale, float maxscale, float dxx);
    void PlaceCopy(Walk walk, const platform::GameObject& obj, float x, float z, float minscale, float maxscale,
                   float dxx);
    std::pair<float, float> Offsets(Walk walk, float r1, float r2) const;

    // Buffers kept between frames.
    std::vector<platform::GameObject*> found_;
    std::vector<platform::GameObject*> passObjects_;
    std::vector<const std::string*> templateNames_;
    std::vector<platform::Ref<platform::GameObject>> templates_;  // of the kind being scattered
    std::string name_;                                            // a copy's name being built
};
