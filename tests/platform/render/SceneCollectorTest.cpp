// The cosmetic state the scene collector keeps on the render side: the swimming tempo, the looks a
// material asks for while a state lasts, and nothing at all with the effects off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneCollector.h"
#include "platform/render/TestMeshes.h"
#include "platform/scene/EngineFixture.h"

namespace pearlsea_test {
namespace {

using platform::DrawEffect;
using platform::MeshDraw;

// Runs the engine through its fixture and looks at what a collector puts in a RenderFrame. The
// helpers build one fish with a camera and pick its draws out of the frame by mesh name and
// effect.
class SceneCollectorTest : public EngineTest {
protected:
    // Sets the swim motion over whatever the given look asks for, so each test passes only what it
    // adds. It also makes the camera, named "eye", so one call sets up a whole scene.
    GameObject& swimmer(platform::Material look) {
        look.motion = platform::Motion::Swim;
        look.motionAmount = 0.1f;
        GameObject& fish = scene().createObject("fish");
        fish.addComponent<platform::Renderer>(square("fish", {1, 0.5f, 0}),
                                              std::make_shared<const platform::Material>(look));
        scene().createObject("eye").addComponent<platform::Camera>();
        return fish;
    }
    // Gives the first match, or null when there is none. The pointer leads into the frame's own
    // list, so use it before the frame is collected into again.
    const MeshDraw* drawOf(const platform::RenderFrame& frame, DrawEffect effect) const {
        for (const MeshDraw& draw : frame.meshes)
            if (draw.mesh && draw.mesh->name == "fish" && draw.effect == effect) return &draw;
        return nullptr;
    }
    // Counts by effect alone, whatever the mesh, unlike drawOf, which also wants the fish.
    static int count(const platform::RenderFrame& frame, DrawEffect effect) {
        return static_cast<int>(std::count_if(frame.meshes.begin(), frame.meshes.end(),
                                              [&](const MeshDraw& d) { return d.effect == effect; }));
    }
};

TEST_F(SceneCollectorTest, TheSwimPhaseOnlyMovesOnAndBeatsFasterWhenTheFishIsFaster) {
    GameObject& fish = swimmer({});
    platform::SceneCollector collector(true);
    platform::RenderFrame frame;
    // Slow, fast, then slow again: each frame's step of the phase is positive, bigger when fast.
    const float speeds[] = {1.0f, 1.0f, 1.0f, 20.0f, 20.0f, 20.0f, 20.0f, 1.0f, 1.0f};
    std::vector<float> steps;
    // Below zero means no phase has been seen yet, so the first frame gives no step and nine
    // speeds make eight steps.
    float last = -1.0f;
    float x = 0.0f;
    for (const float speed : speeds) {
        x += speed / 60.0f;
        fish.setPosition({x, 3, 0});
        frames(1);
        collector.collect(*engine, frame);
        const MeshDraw* draw = drawOf(frame, DrawEffect::Swim);
        ASSERT_NE(draw, nullptr);
        // The phase runs from 0 up to 1 and starts over, so a smaller value than the last is taken
        // as a wrap: from 0.95 to 0.05 gives -0.90 + 1 = 0.10.
        if (last >= 0.0f) steps.push_back(draw->motion.x - last + (draw->motion.x < last ? 1.0f : 0.0f));
        last = draw->motion.x;
    }
    for (const float step : steps) EXPECT_GT(step, 0.0f);
    // Step n leads to frame n + 1, counted from 0: steps[5] ends at speeds[6], the last of the
    // fast frames, and steps[1] at speeds[2], still slow.
    EXPECT_GT(steps[5], steps[1] * 1.5f) << "a fast fish beats faster";
}

TEST_F(SceneCollectorTest, AHighlightShowsWhileItLastsAndNothingMovesWithTheEffectsOff) {
    bool inForce = true;
    platform::Material look;
    look.shadow = true;
    // The flag is captured by reference, so the copy of the material held by the renderer still
    // follows the local variable. The flag must therefore outlive every collect that draws the
    // fish.
    look.highlight = [&inForce] {
        platform::Highlight shown;
        if (inForce) {
            shown.opacity = 0.4f;
            shown.glow = 1.0f;
            shown.trail = true;
        }
        return shown;
    };
    GameObject& fish = swimmer(look);
    platform::SceneCollector on(true), off(false);
    platform::RenderFrame frame;
    // The fish has to travel for a wake to have a path to lie along; these frames take it 2.2
    // units.
    for (int i = 0; i < 12; ++i) {
        fish.setPosition({0.2f * static_cast<float>(i), 3, 0});
        frames(1);
        on.collect(*engine, frame);
    }
    ASSERT_NE(drawOf(frame, DrawEffect::Swim), nullptr);
    EXPECT_FLOAT_EQ(drawOf(frame, DrawEffect::Swim)->tint.a, 0.4f) << "seen through while the state lasts";
    EXPECT_GE(count(frame, DrawEffect::Halo), 3) << "a glow and a wake behind";
    EXPECT_EQ(count(frame, DrawEffect::Shadow), 1);

    // No engine frame runs before the next collect, so the change can only come from asking the
    // material again.
    inForce = false;
    on.collect(*engine, frame);
    EXPECT_FLOAT_EQ(drawOf(frame, DrawEffect::Swim)->tint.a, 1.0f);
    EXPECT_EQ(count(frame, DrawEffect::Halo), 0);

    // The state is in force again, so a missing glow is due to the effects being off and not to
    // the highlight having ended.
    inForce = true;
    off.collect(*engine, frame);
    EXPECT_EQ(drawOf(frame, DrawEffect::Swim), nullptr);
    EXPECT_EQ(frame.time, 0.0f);
    for (const MeshDraw& draw : frame.meshes) EXPECT_FALSE(draw.additive) << "an effect was drawn with the effects off";
}

// The blink of a hit scales the model to nothing for a while; once it is back, so is the fish,
// however often it blinked, turning or not.
TEST_F(SceneCollectorTest, AFishScaledToNothingIsDrawnAgainWhenItsScaleComesBack) {
    platform::Material look;
    look.bank = true;
    GameObject& fish = swimmer(look);
    platform::SceneCollector collector(true);
    platform::RenderFrame frame;
    float x = 0.0f;
    for (int blink = 0; blink < 3; ++blink) {
        for (int i = 0; i < 40; ++i) {
            // Hidden for frames 10 to 19 of each 40, which leaves twenty frames at full size
            // before the draw is checked.
            const bool hidden = i >= 10 && i < 20;
            fish.setLocalScale(hidden ? platform::Vector3(0.0f) : platform::Vector3(1.0f));
            fish.rotate({0, 2.0f, 0});
            x += 0.2f;
            fish.setPosition({x, 3, 0});
            frames(1);
            collector.collect(*engine, frame);
        }
        const MeshDraw* draw = drawOf(frame, DrawEffect::Swim);
        ASSERT_NE(draw, nullptr);
        // A zero scale leaves axes of no length, and normalising one gives NaN. Blended into a
        // value kept from frame to frame, a NaN would stay there after the scale came back.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) ASSERT_TRUE(std::isfinite(draw->model[c][r])) << "after blink " << blink;
        // The first column is the model's x axis, and its length is the scale along it: about 1
        // when restored, 0 while hidden.
        EXPECT_GT(glm::length(platform::Vector3(draw->model[0])), 0.5f) << "the fish is drawn at its size";
    }
}

TEST_F(SceneCollectorTest, TheCameraShakesBrieflyWhenToldAndNotWithTheEffectsOff) {
    swimmer({});
    platform::SceneCollector on(true), off(false);
    platform::RenderFrame frame;
    // Collects after each engine frame, as a running game would, and returns the eye of the last
    // one only.
    const auto eyeAfter = [&](platform::SceneCollector& collector, int count) {
        for (int i = 0; i < count; ++i) {
            frames(1);
            collector.collect(*engine, frame);
        }
        return frame.camera.eye;
    };
    const platform::Vector3 still = engine->activeScene().findObject("eye")->position();
    EXPECT_EQ(eyeAfter(on, 30), still);
    on.shake(0.3f);
    EXPECT_NE(eyeAfter(on, 2), still);
    EXPECT_EQ(eyeAfter(on, 30), still) << "the shake lasts a fraction of a second";
    off.shake(0.3f);
    EXPECT_EQ(eyeAfter(off, 2), still);
}

// A burst and a scatter are drawn for a moment, fading, and then are gone; the scattered copies
// fly apart from where the object was, and the object itself may be destroyed meanwhile.
TEST_F(SceneCollectorTest, ABurstAndAScatterFadeAwayAndTheCopiesFlyApart) {
    GameObject& fish = swimmer({});
    fish.setPosition({5, 3, 5});
    platform::SceneCollector collector(true);
    platform::RenderFrame frame;
    frames(1);
    collector.collect(*engine, frame);
    // Both effects start from the same clock time, so the later checks find them at the same age.
    const float now = engine->clock().time();
    collector.burst({0, 3, 0}, {1, 0.5f, 0.2f}, now);
    collector.scatter(fish, now);
    // The scatter needs the living fish to copy from, so it has to come before this.
    platform::destroy(fish);
    // Looks the draws up afresh on each call, since the pointers from an earlier call do not
    // outlast the next collect.
    const auto copies = [&] {
        std::vector<const MeshDraw*> found;
        for (const MeshDraw& draw : frame.meshes)
            if (draw.mesh && draw.mesh->name == "fish") found.push_back(&draw);
        return found;
    };
    frames(6);
    collector.collect(*engine, frame);
    const auto early = copies();
    // The fish's own draw has the same mesh name, so one draw too many would mean that it is still
    // shown. Stopping here also keeps the averages below from dividing by an empty list.
    ASSERT_EQ(early.size(), static_cast<std::size_t>(platform::BurstEffects::kPieces)) << "the fish itself is gone";
    float spread = 0, alpha = 0;
    for (const MeshDraw* copy : early) {
        spread += glm::length(platform::Vector3(copy->model[3]) - platform::Vector3(5, 3, 5));
        alpha += copy->tint.a;
    }
    EXPECT_GT(spread / early.size(), 0.3f) << "the copies fly apart";
    EXPECT_LT(alpha / early.size(), 1.0f) << "and fade";
    // Strictly more than the sparks, so the burst must add at least one halo besides them.
    EXPECT_GT(count(frame, DrawEffect::Halo), platform::BurstEffects::kSparks) << "the burst's sparks";
    frames(60);
    collector.collect(*engine, frame);
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(count(frame, DrawEffect::Halo), 0) << "a second later the burst is over";
}

}  // namespace
}  // namespace pearlsea_test
