#include "scenes/HudContent.h"

#include <string>

#include "content/SceneNames.h"
#include "content/SoundLibrary.h"
#include "scenes/WidgetKit.h"

namespace scenes {

namespace ui = platform::ui;
using platform::GameObject;
using platform::Vector2;

namespace {

constexpr int kHealthIcons = 5;
// Cream words; a button's caption, "Text", is centred on it at its size.
const WidgetKit::Style kStyle{{1.0f, 0.97f, 0.85f, 1.0f}, "Text", 36, false};
// The HUD sits on small clear plates tucked into the top corners: the middle of the top, where
// the far water and its pearls are drawn, stays open.
const platform::Color4 kPlateColor{0.02f, 0.08f, 0.16f, 0.4f};
constexpr float kEdge = 18;  // from the screen's edges to a plate
constexpr float kPlateHeight = 56;
constexpr float kHeart = 28;
constexpr float kHeartStep = 31;

// HUD widgets keep their distance from the corner they are pinned to.
Spot pinned(Vector2 anchor, Vector2 position, Vector2 size) { return Spot::pinned(anchor, position, size); }

// A clear plate behind a group of HUD widgets; taps go through it to the game.
void plate(const WidgetKit& kit, GameObject& panel, const std::string& name, Vector2 anchor, Vector2 position,
           Vector2 size) {
    kit.picture(panel, name, "plate", pinned(anchor, position, size), kPlateColor);
}

// Words in the HUD's outlined look, over the game and taking no taps.
ui::Text& readout(const WidgetKit& kit, GameObject& panel, const std::string& name, const Spot& spot,
                  const std::string& text, float size, ui::TextAlign alignment) {
    ui::Text& words = kit.words(panel, name, spot, text, size);
    words.alignment = alignment;
    words.look = "outlined";
    return words;
}

// The hearts on a plate right of the timer's, the health beyond them as a number after them ("+6").
void addHealthIcons(const WidgetKit& kit, GameObject& panel, Interface& hud) {
    const float left = kEdge + 136;
    plate(kit, panel, "HealthPlate", {0, 1}, {left, -kEdge}, {kHeartStep * kHealthIcons + 10, kPlateHeight});
    for (int i = 0; i < kHealthIcons; ++i) {
        const Vector2 at{left + 6.5f + kHeartStep * static_cast<float>(i), -kEdge - (kPlateHeight - kHeart) / 2};
        ui::Image& heart = kit.picture(panel, "Health" + std::to_string(i + 1), "heart",
                                       pinned({0, 1}, at, {kHeart, kHeart}), {0.95f, 0.25f, 0.3f, 1.0f});
        hud.healths.push_back(heart.gameObject().ref());
    }
    hud.healthNumber = readout(kit, panel, "HealthNumber",
                               pinned({0, 1}, {left + kHeartStep * kHealthIcons + 14, -kEdge}, {50, kPlateHeight}), "",
                               28, ui::TextAlign::Left)
                           .self<ui::Text>();
}

// While paused the level is dimmed behind the resume and finish buttons, under the word Paused.
void addPausedShade(const WidgetKit& kit, GameObject& panel, Interface& hud) {
    GameObject& shade = kit.panel(panel, "PausedShade");
    WidgetKit::image(shade, "shade", {0.0f, 0.04f, 0.1f, 0.6f}).raycastTarget = false;
    ui::Text& paused = kit.words(shade, "PausedLabel", Spot::centred({0.5f, 0.5f}, {0, 185}, {800, 110}), "Paused", 88);
    paused.look = "title";
    paused.color = {1.0f, 0.93f, 0.70f, 1.0f};
    shade.setActive(false);
    hud.pausedShade = shade.ref();
}

void addButtons(const WidgetKit& kit, GameObject& panel, Interface& hud) {
    platform::Ref<Interface> self = hud.self<Interface>();
    ui::Button& toggle = kit.button(panel, "PauseToggle", pinned({0, 0}, {24, 24}, {84, 84}), "II", "button_secondary");
    toggle.onClick.addListener([self] { self->PauseGame(); });
    addPausedShade(kit, panel, hud);

    // Going on is what a pause is mostly for: Resume is the big warm one, Finish quieter under it.
    ui::Button& resume = kit.button(panel, "ResumeButton", Spot::centred({0.5f, 0.5f}, {0, 25}, {380, 120}), "Resume",
                                    "button_primary", 48);
    resume.onClick.addListener([self] { self->PauseGame(); });
    resume.gameObject().setActive(false);
    hud.Pause = resume.self<ui::Button>();

    ui::Button& finish = kit.button(panel, "FinishButton", Spot::centred({0.5f, 0.5f}, {0, -110}, {280, 84}), "Finish",
                                    "button_secondary");
    finish.onClick.addListener([self] { self->FinishGame(); });
    finish.gameObject().setActive(false);
    hud.Finish = finish.self<ui::Button>();
}

// The damage sound sits beside the panel, not in it: a hit can come while the panel is hidden
// (an enemy swimming into the fish behind the result screen), and the sound is found by name,
// which sees active objects only.
void addDamageSound(const WidgetKit& kit, GameObject& panel) {
    GameObject* holder = panel.parent() ? panel.parent() : &panel;
    kit.sound(*holder, "damage", content::SoundLibrary::shared().clip(content::Sound::Damage));
}

}  // namespace

Interface& buildHud(platform::Scene& scene, GameObject& gameInterfacePanel) {
    const WidgetKit kit(scene, kStyle);
    Interface& hud = gameInterfacePanel.addComponent<Interface>();

    plate(kit, gameInterfacePanel, "TimerPlate", {0, 1}, {kEdge, -kEdge}, {128, kPlateHeight});
    hud.Timer = readout(kit, gameInterfacePanel, content::names::kTimer,
                        pinned({0, 1}, {kEdge + 15, -kEdge}, {110, kPlateHeight}), "00:00", 36, ui::TextAlign::Left)
                    .self<ui::Text>();

    // The pearls in the top right: the icon, the count and the bar of the target under it.
    const float plateWidth = 236;
    plate(kit, gameInterfacePanel, "PerlsPlate", {1, 1}, {-kEdge, -kEdge}, {plateWidth, 66});
    kit.picture(gameInterfacePanel, content::names::kPerlsIcon, "pearl",
                pinned({1, 1}, {-kEdge - plateWidth + 52, -kEdge - 13}, {40, 40}));
    hud.Perls = readout(kit, gameInterfacePanel, content::names::kPerls,
                        pinned({1, 1}, {-kEdge - 14, -kEdge - 4}, {166, 42}), "0/0", 32, ui::TextAlign::Center)
                    .self<ui::Text>();

    hud.slider = kit.bar(gameInterfacePanel, "Slider", pinned({1, 1}, {-kEdge - 16, -kEdge - 50}, {162, 10}),
                         {0.02f, 0.06f, 0.14f, 0.55f})
                     .self<ui::Slider>();

    addHealthIcons(kit, gameInterfacePanel, hud);
    addButtons(kit, gameInterfacePanel, hud);
    addDamageSound(kit, gameInterfacePanel);
    return hud;
}

}  // namespace scenes
