// The HUD's badge for a power-up in force: drawn under the countdown from the cue of its pickup,
// fading in the troughs of the blink before it ends, gone with the cue of its end. The view only
// reads the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>

#include "Bonus.h"
#include "GameCue.h"
#include "app/RunTool.h"
#include "app/running/Game.h"
#include "app/sessions/InputScript.h"
#include "app/view/UiCollector.h"
#include "content/PowerUpWarning.h"
#include "platform/render/SceneCollector.h"
#include "scenes/ViewCues.h"

namespace pearlsea_test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The brightest star glyph's alpha on the UI layer (the badge's star; its outline and shadow are
// dark), and its top; none: -1.
std::pair<float, float> starShown(const platform::RenderFrame& frame) {
    float alpha = -1.0f, top = -1.0f;
    for (const platform::UiItem& item : frame.ui)
        if (item.kind == platform::UiItemKind::Text && item.text == "\u2605" && item.color.r > 0.9f &&
            item.color.a > alpha) {
            alpha = item.color.a;
            top = item.y;
        }
    return {alpha, top};
}

TEST(UiCollector, APowerUpInForceHasABadgeUnderTheCountdownThatBlinksBeforeItEnds) {
    ScratchFolder dir;
    app::Options options;
    options.headless = true;
    options.seed = 3;
    options.prefsPath = dir.file("p.db");
    options.analyticsPath = dir.file("a.db");
    app::Game game(options);
    std::string error;
    ASSERT_TRUE(game.boot(error)) << error;
    auto parsed = InputScript::parse("5 click PlayButton\n10 click ChaptersRect 0\n15 click LevelsRect 0\n", "script");
    ASSERT_TRUE(std::holds_alternative<InputScript>(parsed)) << std::get<std::string>(parsed);
    auto& script = std::get<InputScript>(parsed);
    platform::Engine& engine = game.engine();
    for (int i = 0; i < 60; ++i) {
        ASSERT_EQ(script.applyBefore(static_cast<int>(engine.clock().frameCount()) + 1, engine, error), 0) << error;
        game.frame(kFrame);
    }
    platform::GameObject* holder = engine.findByName("Bonus");
    ASSERT_NE(holder, nullptr) << "not in the level";
    Bonus& bonus = *holder->getComponent<Bonus>();

    app::UiCollector collector;
    platform::SceneCollector scene(true);
    scenes::ViewCues cues(engine, collector.feedback(), scene);
    platform::RenderFrame frame;
    frame.width = 1280;
    frame.height = 720;
    const auto collect = [&] {
        cues.update(frame);
        collector.collect(engine, frame);
    };
    collect();
    EXPECT_LT(starShown(frame).first, 0.0f) << "a badge with no power-up in force";

    GameCue::raise({.kind = GameCue::Kind::PowerUpTaken, .powerUp = GameCue::PowerUp::Star});
    bonus.speedTimer = 5000;  // half way
    collect();
    const auto [steady, top] = starShown(frame);
    EXPECT_FLOAT_EQ(steady, 1.0f);
    EXPECT_GT(top, 72.0f) << "not under the countdown";
    EXPECT_LT(top, 720.0f * 0.4f);

    // A counter in a trough of the blink, as the warning's own function places it.
    using content::PowerUpWarning;
    int trough = 9980;
    for (int counter = 9980; counter > 7000; counter -= 20)
        if (PowerUpWarning::strength(PowerUpWarning::secondsLeft(counter, kFrame)) <
            PowerUpWarning::strength(PowerUpWarning::secondsLeft(trough, kFrame)))
            trough = counter;
    bonus.speedTimer = trough;
    collect();
    EXPECT_LT(starShown(frame).first, 0.3f);
    EXPECT_GT(starShown(frame).first, 0.0f) << "dimmed, not gone, in a blink";

    GameCue::raise({.kind = GameCue::Kind::PowerUpEnded, .powerUp = GameCue::PowerUp::Star});
    collect();
    EXPECT_LT(starShown(frame).first, 0.0f);
}

// While the store takes no writes, every screen says that progress is not being saved; once it
// does again, the notice is gone.
TEST(UiCollector, ANoticeSaysSoWhileProgressIsNotBeingSaved) {
    ScratchFolder dir;
    app::Options options;
    options.headless = true;
    options.prefsPath = dir.file("p.db");
    options.analyticsPath = dir.file("a.db");
    app::Game game(options);
    std::string error;
    ASSERT_TRUE(game.boot(error)) << error;
    game.frame(kFrame);
    app::UiCollector collector;
    platform::RenderFrame frame;
    const auto noticeShown = [&] {
        collector.collect(game.engine(), frame);
        return std::any_of(frame.ui.begin(), frame.ui.end(),
                           [](const platform::UiItem& item) { return item.text == "Progress is not being saved"; });
    };
    EXPECT_FALSE(noticeShown());
    collector.setSaving(false);
    EXPECT_TRUE(noticeShown());
    collector.setSaving(true);
    EXPECT_FALSE(noticeShown());
}

}  // namespace
}  // namespace pearlsea_test
