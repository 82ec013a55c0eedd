// The pearl: its look by level, the spin, and the pickup by the fish (count, event, sound, HUD,
// effect). A taken pearl keeps its object with the renderer off.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

class Spoil : public platform::ComponentOf<Spoil> {
public:
    platform::AudioClipHandle PerlSound;                              // the pickup sound
    platform::Ref<platform::AudioSource> audioSource;                 // the pearl's own source
    std::vector<platform::MaterialHandle> materials;                  // a look per level, cycle of five
    std::vector<platform::Ref<platform::GameObject>> particleEffect;  // pickup effect templates
    bool isInit = false;

    // A reused pearl takes its template's fields by assignment, keeping its lists' room.
    void resetTo(const Spoil& other);

    void awake() override;
    void update() override;
    void onTriggerEnter(platform::Collider& other) override;

private:
    void Init();
    void SpawnEffect();
};
