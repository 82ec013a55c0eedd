// The view's ears: while it lives, the level's cues reach the HUD's feedback (the "+1"s, the hit's
// edge, the countdown's pulse, the power-up badges) and the 3D view (the camera's shake, a pickup's
// burst in the place's accent colour, a school scattering as it goes). It only draws; the game
// never waits for it or reads from it.
#pragma once

#include "GameCue.h"
#include "content/ui/UiFeedback.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/SceneCollector.h"

class Bonus;

namespace scenes {

class ViewCues {
public:
    ViewCues(platform::Engine& engine, content::ui::UiFeedback& feedback, platform::SceneCollector& scene);
    ~ViewCues();
    ViewCues(const ViewCues&) = delete;
    ViewCues& operator=(const ViewCues&) = delete;

    // Once a drawn frame, before its UI is collected, with the frame drawn last (its camera places
    // the cues on the screen): tells the feedback the power-ups in force.
    void update(const platform::RenderFrame& lastFrame);

    static constexpr float kShakeSeconds = 0.3f;

private:
    void onCue(const GameCue& cue);
    void onScreen(const platform::Vector3& at, float& x, float& y) const;
    const Bonus* bonus();

    platform::Engine& engine_;
    content::ui::UiFeedback& feedback_;
    platform::SceneCollector& scene_;
    platform::Action<const GameCue&> handler_;
    platform::CameraView camera_;
    int width_ = 0, height_ = 0;
    platform::Vector3 accent_{1.0f};  // the pearls' glow in the level's place
    platform::Ref<Bonus> bonus_;
    bool masked_ = false, quick_ = false;
};

}  // namespace scenes
