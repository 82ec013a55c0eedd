// What the console says when a callback stops on missing content: once per fault, with the
// repeats counted later, and always naming what was looked for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/audio/AudioSource.h"
#include "platform/scene/EngineFixture.h"

namespace pearlsea_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Uses, every frame, an object found by name at creation.
struct Player : platform::ComponentOf<Player> {
    // The default is read by awake, so another name has to be set inside a creation batch, before
    // awake runs.
    std::string wanted = "tum";
    platform::Ref<GameObject> sound;
    // Looks once and keeps even an empty result; the fault appears only when update uses it, and
    // then again in each frame.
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
    // One of the 349 failures of each object is printed at once, which leaves the 348 repeats that
    // are reported when the scene ends.
    frames(349);
    const std::string tum = "SCENE: Player.update on 'sounds' stopped: no active object named 'tum'";
    const std::string theme = "SCENE: Player.update on 'music' stopped: no active object named 'theme'";
    EXPECT_THAT(stopped(), ElementsAre(tum, theme)) << "one line per object and callback";

    engine->scenes().addScene("next",
                              [](platform::Scene& next) { next.createObject("sounds").addComponent<Player>(); });
    engine->scenes().loadScene("next");
    // The second frame repeats the new scene's fault, which adds no line, because repeats are only
    // counted until that scene ends too.
    frames(2);
    EXPECT_THAT(stopped(), ElementsAre(tum, theme, tum + " (348 more times)", theme + " (348 more times)", tum))
        << "the level that replaces it says its own fault once again";
}

TEST_F(StoppedLinesTest, EveryLineNamesWhatWasLookedFor) {
    struct Case {
        const char* name;
        std::function<void(platform::Scene&)> content;  // made before the user looks
        // Runs after Player's awake has stored its reference, which is how a case can destroy an
        // object that was found.
        std::function<void(platform::Scene&)> after;    // done once the user has found it
        const char* says;
    };
    const Case cases[] = {
        {"never there", [](platform::Scene&) {}, [](platform::Scene&) {}, "no active object named 'tum'"},
        {"destroyed after it was found",
         [](platform::Scene& s) { s.createObject("tum").addComponent<platform::AudioSource>(); },
         [](platform::Scene&) { platform::destroy(*GameObject::find("tum")); }, "'tum'"},
        {"there, without the component", [](platform::Scene& s) { s.createObject("tum"); }, [](platform::Scene&) {},
         "no AudioSource on 'tum'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the fixture for each case, so the console history starts empty and one line is
        // the whole expectation. The framework's own SetUp before the loop and TearDown after it
        // keep the calls paired.
        TearDown();
        SetUp();
        c.content(scene());
        // Created after the content, because awake does its only search at this point.
        scene().createObject("Enemies").addComponent<Player>();
        c.after(scene());
        frames(2);
        ASSERT_EQ(stopped().size(), 1u);
        EXPECT_THAT(stopped()[0], HasSubstr(c.says));
        // Rules out the general wording, which gives a type but not the name that was looked for.
        EXPECT_THAT(stopped()[0], ::testing::Not(HasSubstr("missing reference to")));
    }
}

}  // namespace
}  // namespace pearlsea_test
