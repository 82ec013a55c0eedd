#include "scenes/HudContent.h"

#include <string>

#include "content/SoundLibrary.h"
#include "platform/audio/AudioSource.h"

namespace scenes {

namespace ui = platform::ui;
using platform::GameObject;
using platform::Vector2;

namespace {

constexpr int kHealthIcons = 5;
const ui::Color4 kLabelColor{1.0f, 0.97f, 0.85f, 1.0f};
const ui::Color4 kButtonColor{0.10f, 0.55f, 0.72f, 1.0f};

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

ui::Button& button(platform::Scene& scene, GameObject& parent, const std::string& name, const std::string& caption,
                   Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject& object = widget(scene, parent, name, anchor, position, size);
    auto& face = object.addComponent<ui::Image>();
    face.sprite = "button";
    face.color = kButtonColor;
    auto& pressed = object.addComponent<ui::Button>();
    GameObject& text = widget(scene, object, "Text", {0.5f, 0.5f}, {0, 0}, size);
    label(text, caption, 40, ui::TextAlign::Center).look = "button";
    return pressed;
}

void addHealthIcons(platform::Scene& scene, GameObject& panel, Interface& hud) {
    for (int i = 0; i < kHealthIcons; ++i) {
        GameObject& icon = widget(scene, panel, "Health" + std::to_string(i + 1), {1, 1},
                                  {-24.0f - 56.0f * static_cast<float>(kHealthIcons - 1 - i), -24}, {48, 48});
        auto& image = icon.addComponent<ui::Image>();
        image.sprite = "heart";
        image.color = {0.95f, 0.25f, 0.3f, 1.0f};
        hud.healths.push_back(icon.ref());
    }
    // Health beyond the hearts shows as a number left of them ("+6").
    GameObject& extra = widget(scene, panel, "HealthNumber", {1, 1},
                               {-24.0f - 56.0f * static_cast<float>(kHealthIcons) - 4.0f, -24}, {110, 48});
    ui::Text& number = label(extra, "", 40, ui::TextAlign::Right);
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
    ui::Button& toggle = button(scene, panel, "PauseToggle", "II", {0, 0}, {24, 24}, {96, 96});
    toggle.onClick.addListener([self] { self->PauseGame(); });
    addPausedShade(scene, panel, hud);

    ui::Button& resume = button(scene, panel, "ResumeButton", "Resume", {0.5f, 0.5f}, {0, 30}, {320, 110});
    resume.onClick.addListener([self] { self->PauseGame(); });
    resume.gameObject().setActive(false);
    hud.Pause = resume.self<ui::Button>();

    ui::Button& finish = button(scene, panel, "FinishButton", "Finish", {0.5f, 0.5f}, {0, -110}, {320, 110});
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

    GameObject& timer = widget(scene, gameInterfacePanel, "Timer", {0, 1}, {24, -24}, {220, 64});
    ui::Text& countdown = label(timer, "00:00", 48, ui::TextAlign::Left);
    countdown.look = "outlined";
    hud.Timer = countdown.self<ui::Text>();

    GameObject& perls = widget(scene, gameInterfacePanel, "Perls", {0.5f, 1}, {0, -20}, {260, 56});
    ui::Text& count = label(perls, "0/0", 44, ui::TextAlign::Center);
    count.look = "outlined";
    hud.Perls = count.self<ui::Text>();
    GameObject& icon = widget(scene, gameInterfacePanel, "PerlsIcon", {0.5f, 1}, {-88, -24}, {48, 48});
    icon.addComponent<ui::Image>().sprite = "pearl";

    GameObject& bar = widget(scene, gameInterfacePanel, "Slider", {0.5f, 1}, {0, -84}, {360, 24});
    auto& slider = bar.addComponent<ui::Slider>();
    slider.minValue = 0;
    slider.maxValue = 100;
    hud.slider = slider.self<ui::Slider>();

    addHealthIcons(scene, gameInterfacePanel, hud);
    addButtons(scene, gameInterfacePanel, hud);
    addDamageSound(scene, gameInterfacePanel);
    return hud;
}

}  // namespace scenes
