// The order of a scene load, which the game's screens rely on: the old scene's objects are
// destroyed first, then the new scene's objects are created, then the loaded notification runs,
// then the new components start. Objects kept alive see none of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/scene/EngineFixture.h"

namespace pearlsea_test {
namespace {

using ::testing::ElementsAre;

void note(const std::string& line) { journal().push_back(line); }

TEST_F(EngineTest, ALoadDestroysTheOldSceneThenCreatesTheNewOneThenNotifiesThenStarts) {
    engine->scenes().addScene("next", [](platform::Scene& s) {
        note(std::string("build: old ") + (GameObject::find("old") ? "found" : "gone"));
        GameObject& fresh = s.createObject("new");
        fresh.addComponent<Probe>().label = "new";
    });
    engine->scenes().sceneLoaded.add([](platform::Scene& s, platform::LoadSceneMode) { note("loaded " + s.name()); });
    probed("old", "old");
    platform::dontDestroyOnLoad(probed("kept", "kept"));
    frames(1);
    taken();

    engine->scenes().loadScene("next");
    EXPECT_THAT(taken(), ElementsAre("old.onDisable", "old.onDestroy", "build: old gone", "new.awake", "new.onEnable",
                                     "loaded next"))
        << "the kept object gets no callback";
    frames(1);
    const std::vector<std::string> firstFrame = taken();
    ASSERT_FALSE(firstFrame.empty());
    EXPECT_EQ(firstFrame.front(), "new.start") << "before any tick of the frame";
}

}  // namespace
}  // namespace pearlsea_test
