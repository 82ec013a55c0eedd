// Entering and leaving a level as the player sees it, frame by frame: the UI layer the collector
// hands the renderer, and whether the runner draws the level or the menu's sea under it.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <variant>

#include "Global.h"
#include "app/RunTool.h"
#include "app/running/Game.h"
#include "app/sessions/InputScript.h"
#include "app/view/UiCollector.h"
#include "content/ui/LevelStaging.h"

namespace pearlsea_test {
namespace {

using content::ui::LevelStaging;

constexpr float kFrame = 1.0f / 60.0f;
// Each screen shown long enough to be seen whole before the next click.
constexpr const char* kIntoLevel = "5 click PlayButton\n30 click ChaptersRect 0\n55 click LevelsRect 0\n";

// A booted game driven by a script, its UI collected for a 1280 x 720 screen every frame.
class Staged {
public:
    explicit Staged(const std::string& script) {
        options_.headless = true;
        options_.seed = 3;
        options_.prefsPath = dir_.file("p.db");
        options_.analyticsPath = dir_.file("a.db");
        game_.emplace(options_);
        std::string error;
        booted_ = game_->boot(error);
        EXPECT_TRUE(booted_) << error;
        auto parsed = InputScript::parse(script, "script");
        EXPECT_TRUE(std::holds_alternative<InputScript>(parsed));
        if (auto* ok = std::get_if<InputScript>(&parsed)) script_ = std::move(*ok);
        frame_.width = 1280;
        frame_.height = 720;
    }
    bool booted() const { return booted_; }
    platform::Engine& engine() { return game_->engine(); }
    void next() {
        std::string error;
        EXPECT_EQ(script_.applyBefore(static_cast<int>(engine().clock().frameCount()) + 1, engine(), error), 0)
            << error;
        game_->frame(kFrame);
        collector_.collect(engine(), frame_);
    }
    const platform::RenderFrame& frame() const { return frame_; }
    const app::UiCollector& collector() const { return collector_; }
    // The words drawn and seen (not fully clear) this frame.
    std::set<std::string> words() const {
        std::set<std::string> seen;
        for (const platform::UiItem& item : frame_.ui)
            if (item.kind == platform::UiItemKind::Text && item.color.a > 0.02f) seen.insert(item.text);
        return seen;
    }
    bool says(const std::string& words) const { return this->words().count(words) != 0; }
    // The alpha of a rectangle over the whole screen in this colour; none: 0.
    float fullScreen(platform::Vector3 colour) const {
        float alpha = 0;
        for (const platform::UiItem& item : frame_.ui)
            if (item.kind == platform::UiItemKind::Rect && item.x <= 0 && item.y <= 0 && item.width >= 1280 &&
                item.height >= 720 &&
                glm::length(platform::Vector3(item.color.r, item.color.g, item.color.b) - colour) < 0.02f)
                alpha = std::max(alpha, item.color.a);
        return alpha;
    }
    bool inLevel() { return engine().findByName("Player") != nullptr; }
    bool resultOnCanvas() { return engine().findByName("result") != nullptr; }

private:
    ScratchFolder dir_;
    app::Options options_;
    std::optional<app::Game> game_;
    InputScript script_;
    app::UiCollector collector_;
    platform::RenderFrame frame_;
    bool booted_ = false;
};

TEST(LevelStaging, NoFrameAfterTheLevelHasStartedShowsTheLevelListOrTheLoadingText) {
    Staged run(kIntoLevel);
    ASSERT_TRUE(run.booted());
    std::set<std::string> list;
    for (int i = 0; i < 54; ++i) run.next();
    list = run.words();  // the level list, just before its button is pressed
    ASSERT_TRUE(list.count("Back")) << "not on the level list";
    int waited = 0;
    while (!run.inLevel() && ++waited < 60) run.next();
    ASSERT_TRUE(run.inLevel()) << "the level never started";
    // Its first frame: the level's own water over everything, clearing over the next frames.
    const platform::Vector3 water = run.engine().renderSettings().fogColor;
    EXPECT_GT(run.fullScreen(water), 0.99f) << "the level does not come out of its water colour";
    for (int i = 0; i < 60; ++i) {
        for (const std::string& words : run.words()) {
            EXPECT_FALSE(list.count(words)) << "frame " << i << " of the level shows the list's \"" << words << "\"";
            EXPECT_NE(words.rfind("Loading", 0), 0u) << "frame " << i << " of the level shows \"" << words << "\"";
        }
        EXPECT_FALSE(run.collector().coversScreen()) << "the menu's sea drawn in frame " << i << " of the level";
        run.next();
    }
    EXPECT_EQ(run.fullScreen(water), 0.0f) << "the water colour does not clear off the level";
}

// The result comes when the game says, but shows only once the level's end has played out, and
// then over the level dimmed, never over the menu's sea.
TEST(LevelStaging, TheResultIsHeldThenComesOverTheDimmedLevel) {
    struct Case {
        const char* name;
        bool win;
        float hold;
        const char* banner;
    };
    const Case cases[] = {{"won with N", true, LevelStaging::kWinHold, "You win!"},
                          {"lost with no health left", false, LevelStaging::kLossHold, "You lose"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Staged run(std::string(kIntoLevel) + (c.win ? "100 key N down\n101 key N up\n" : ""));
        ASSERT_TRUE(run.booted());
        for (int i = 0; i < 99; ++i) run.next();
        ASSERT_TRUE(run.inLevel());
        if (!c.win) Global::HEALTH = 0;
        int shown = 0;
        while (!run.resultOnCanvas() && ++shown < 10) run.next();
        ASSERT_TRUE(run.resultOnCanvas());
        const int held = static_cast<int>(c.hold / kFrame) - 1;
        for (int i = 0; i < held; ++i) {
            EXPECT_TRUE(run.collector().holdsResult()) << "frame " << i;
            EXPECT_FALSE(run.says(c.banner)) << "frame " << i << " of the hold";
            EXPECT_FALSE(run.says("Menu")) << "frame " << i << " of the hold shows the result's buttons";
            EXPECT_FALSE(run.collector().coversScreen()) << "frame " << i << " of the hold";
            run.next();
        }
        for (int i = 0; i < 40; ++i) run.next();
        EXPECT_FALSE(run.collector().holdsResult());
        EXPECT_TRUE(run.says(c.banner));
        EXPECT_TRUE(run.says("Menu"));
        EXPECT_FALSE(run.collector().coversScreen()) << "the result is over the menu's sea, not the level";
        EXPECT_GT(run.fullScreen({0.01f, 0.05f, 0.1f}), 0.3f) << "the level under the result is not dimmed";
    }
}

}  // namespace
}  // namespace pearlsea_test
