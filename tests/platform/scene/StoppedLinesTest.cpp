// What the console says when a callback stops on missing content: once per fault, with the
// repeats counted later, and always naming what was looked for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/scene/EngineFixture.h"

namespace pearlsea_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Uses, every frame, an object found by name at creation.
struct Player : platform::ComponentOf<Player> {
    std::string wanted = "tum";
    platform::Ref<GameObject> sound;
    void awake() override { sound = GameObject::find(wanted); }
    void update() override { sound->componentRef<platform::AudioSource>()->play(); }
};

class StoppedLinesTest : public EngineTest {
  protected:
    std::vector<std::string> stopped() const {
        std::vector<std::string> lines;
        for (const auto& line : engine->console().history())
            if (line.find(" stopped") != std::string::npos) lines.push_back(line);
        return lines;
    }
};

TEST_F(StoppedLinesTest, AFaultOfEveryFrameIsSaidOnceAndItsRepeatsCountedAtTheSceneEnd) {
    {
        Engine::CreationBatch batch(*engine);
        scene().createObject("sounds").addComponent<Player>();
        scene().createObject("music").addComponent<Player>().wanted = "theme";
    }
    frames(349);
    const std::string tum =
        "SCENE: Player.update on 'sounds' stopped: no active object named 'tum'";
    const std::string theme =
        "SCENE: Player.update on 'music' stopped: no active object named 'theme'";
    EXPECT_THAT(stopped(), ElementsAre(tum, theme)) << "one line per object and callback";

    engine->scenes().addScene(
        "next", [](platform::Scene& next) { next.createObject("sounds").addComponent<Player>(); });
    engine->scenes().loadScene("next");
    frames(2);
    EXPECT_THAT(stopped(), ElementsAre(tum, theme, tum + " (348 more times)",
                                       theme + " (348 more times)", tum))
        << "the level that replaces it says its own fault once again";
}

}  // namespace
}  // namespace pearlsea_test
