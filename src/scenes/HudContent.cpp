#include "scenes/HudContent.h"

#include <string>

#include "content/SceneNames.h"
#include "content/SoundLibrary.h"
#include "platform/audio/AudioSource.h"

namespace scenes {

namespace ui = platform::ui;
using platform::GameObject;
using platform::Vector2;

namespace {

constexpr int kHealthIcons = 5;
const platform::Color4 kLabelColor{1.0f, 0.97f, 0.85f, 1.0f};
const platform::Color4 kButtonColor{0.10f, 0.55f, 0.72f, 1.0f};
const platform::Color4 kPrimaryColor{1.0f, 0.62f, 0.18f, 1.0f};
// The HUD sits on small clear plates tucked into the top corners: the middle of the top, where
// the far water and its pearls are drawn, stays open.
const platform::Color4 kPlateColor{0.02f, 0.08f, 0.16f, 0.4f};
constexpr float kEdge = 18;  // from the screen's edges to a plate
constexpr float kPlateHeight = 56;
constexpr float kHeart = 28;
constexpr float kHeartStep = 31;

// A widget object under parent, anchored at a point of the parent's rectangle.
GameObject& widget(platform::Scene& scene, GameObject& parent, const std::string& name, Vector2 anchor,
                   Vector2 position, Vector2 size) {
    GameObject& object = scene.createObject(name, &parent);
    auto& rect = object.addComponent<ui::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return object;
}

ui::Text& label(GameObject& object, const std::string& text, float fontSize, ui::TextAlign alignment) {
    auto& label = object.addComponent<ui::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = kLabelColor;
    label.alignment = alignment;
    label.bold = true;
    return label;
}

// look: "button", "button_primary" (the one to press) or "button_secondary".
ui::Button& button(platform::Scene& scene, GameObject& parent, const std::string& name, const std::string& caption,
                   Vector2 anchor, Vector2 position, Vector2 size, const std::string& look = "button",
                   float textSize = 40) {
    GameObject& object = widget(scene, parent, name, anchor, position, size);
    auto& face = object.addComponent<ui::Image>();
    face.sprite = look;
    face.color = look == "button_primary" ? kPrimaryColor : kButtonColor;
    auto& pressed = object.addComponent<ui::Button>();
    GameObject& text = widget(scene, object, "Text", {0.5f, 0.5f}, {0, 0}, size);
    label(text, caption, textSize, ui::TextAlign::Center).look = "button";
    return pressed;
}

// A clear plate behind a group of HUD widgets; taps go through it to the game.
void plate(platform::Scene& scene, GameObject& panel, const std::string& name, Vector2 anchor, Vector2 position,
           Vector2 size) {
    auto& image = widget(scene, panel, name, anchor, position, size).addComponent<ui::Image>();
    image.sprite = "plate";
    image.color = kPlateColor;
    image.raycastTarget = false;
}

// The hearts on a plate right of the timer's, the health beyond them as a number after them ("+6").
void addHealthIcons(platform::Scene& scene, GameObject& panel, Interface& hud) {
    const float left = kEdge + 136;
    plate(scene, panel, "HealthPlate", {0, 1}, {left, -kEdge}, {kHeartStep * kHealthIcons + 10, kPlateHeight});
    for (int i = 0; i < kHealthIcons; ++i) {
        GameObject& icon = widget(
            scene, panel, "Health" + std::to_string(i + 1), {0, 1},
            {left + 6.5f + kHeartStep * static_cast<float>(i), -kEdge - (kPlateHeight - kHeart) / 2}, {kHeart, kHeart});
        auto& image = icon.addComponent<ui::Image>();
        image.sprite = "heart";
        image.color = {0.95f, 0.25f, 0.3f, 1.0f};
        image.raycastTarget = false;
        hud.healths.push_back(icon.ref());
    }
    GameObject& extra = widget(scene, panel, "HealthNumber", {0, 1}, {left + kHeartStep * kHealthIcons + 14, -kEdge},
                               {50, kPlateHeight});
    ui::Text& number = label(extra, "", 28, ui::TextAlign::Left);
    number.look = "outlined";
    number.raycastTarget = false;
    hud.healthNumber = number.self<ui::Text>();
}

// While paused the level is dimmed behind the resume and finish buttons, under the word Paused.
void addPausedShade(platform::Scene& scene, GameObject& panel, Interface& hud) {
    GameObject& shade = scene.createObject("PausedShade", &panel);
    auto& rect = shade.addComponent<ui::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    auto& dim = shade.addComponent<ui::Image>();
    dim.sprite = "shade";
    dim.color = {0.0f, 0.04f, 0.1f, 0.6f};
    dim.raycastTarget = false;
    GameObject& word = widget(scene, shade, "PausedLabel", {0.5f, 0.5f}, {0, 185}, {800, 110});
    ui::Text& paused = label(word, "Paused", 88, ui::TextAlign::Center);
    paused.look = "title";
    paused.color = {1.0f, 0.93f, 0.70f, 1.0f};
    paused.raycastTarget = false;
    shade.setActive(false);
    hud.pausedShade = shade.ref();
}

void addButtons(platform::Scene& scene, GameObject& panel, Interface& hud) {
    platform::Ref<Interface> self = hud.self<Interface>();
    ui::Button& toggle = button(scene, panel, "PauseToggle", "II", {0, 0}, {24, 24}, {84, 84}, "button_secondary", 36);
    toggle.onClick.addListener([self] { self->PauseGame(); });
    addPausedShade(scene, panel, hud);

    // Going on is what a pause is mostly for: Resume is the big warm one, Finish quieter under it.
    ui::Button& resume =
        button(scene, panel, "ResumeButton", "Resume", {0.5f, 0.5f}, {0, 25}, {380, 120}, "button_primary", 48);
    resume.onClick.addListener([self] { self->PauseGame(); });
    resume.gameObject().setActive(false);
    hud.Pause = resume.self<ui::Button>();

    ui::Button& finish =
        button(scene, panel, "FinishButton", "Finish", {0.5f, 0.5f}, {0, -110}, {280, 84}, "button_secondary", 36);
    finish.onClick.addListener([self] { self->FinishGame(); });
    finish.gameObject().setActive(false);
    hud.Finish = finish.self<ui::Button>();
}

// The damage sound sits beside the panel, not in it: a hit can come while the panel is hidden
// (an enemy swimming into the fish behind the result screen), and the sound is found by name,
// which sees active objects only.
void addDamageSound(platform::Scene& scene, GameObject& panel) {
    GameObject* holder = panel.parent() ? panel.parent() : &panel;
    scene.createObject("damage", holder).addComponent<platform::AudioSource>().clip =
        content::SoundLibrary::shared().clip(content::Sound::Damage);
}

}  // namespace

Interface& buildHud(platform::Scene& scene, GameObject& gameInterfacePanel) {
    Interface& hud = gameInterfacePanel.addComponent<Interface>();

    plate(scene, gameInterfacePanel, "TimerPlate", {0, 1}, {kEdge, -kEdge}, {128, kPlateHeight});
    GameObject& timer =
        widget(scene, gameInterfacePanel, content::names::kTimer, {0, 1}, {kEdge + 15, -kEdge}, {110, kPlateHeight});
    ui::Text& countdown = label(timer, "00:00", 36, ui::TextAlign::Left);
    countdown.look = "outlined";
    countdown.raycastTarget = false;
    hud.Timer = countdown.self<ui::Text>();

    // The pearls in the top right: the icon, the count and the bar of the target under it.
    const float plateWidth = 236;
    plate(scene, gameInterfacePanel, "PerlsPlate", {1, 1}, {-kEdge, -kEdge}, {plateWidth, 66});
    GameObject& icon = widget(scene, gameInterfacePanel, content::names::kPerlsIcon, {1, 1},
                              {-kEdge - plateWidth + 52, -kEdge - 13}, {40, 40});
    auto& pearl = icon.addComponent<ui::Image>();
    pearl.sprite = "pearl";
    pearl.raycastTarget = false;
    GameObject& perls =
        widget(scene, gameInterfacePanel, content::names::kPerls, {1, 1}, {-kEdge - 14, -kEdge - 4}, {166, 42});
    ui::Text& count = label(perls, "0/0", 32, ui::TextAlign::Center);
    count.look = "outlined";
    count.raycastTarget = false;
    hud.Perls = count.self<ui::Text>();

    GameObject& bar = widget(scene, gameInterfacePanel, "Slider", {1, 1}, {-kEdge - 16, -kEdge - 50}, {162, 10});
    auto& slider = bar.addComponent<ui::Slider>();
    slider.minValue = 0;
    slider.maxValue = 100;
    slider.backgroundColor = {0.02f, 0.06f, 0.14f, 0.55f};
    hud.slider = slider.self<ui::Slider>();

    addHealthIcons(scene, gameInterfacePanel, hud);
    addButtons(scene, gameInterfacePanel, hud);
    addDamageSound(scene, gameInterfacePanel);
    return hud;
}

}  // namespace scenes
