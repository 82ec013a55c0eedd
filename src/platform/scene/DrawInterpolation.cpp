#include "platform/scene/DrawInterpolation.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"

namespace platform {
namespace {

// A turn of more than this in one tick is not blended (a blend of axes that far apart shrinks).
constexpr float kMostTurnCos = 0.7071f;

bool sameAxes(const Matrix4& a, const Matrix4& b) {
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            if (std::abs(a[column][row] - b[column][row]) > 1e-5f * (1.0f + std::abs(b[column][row]))) return false;
    return true;
}

}  // namespace

void DrawInterpolation::beginTick(std::uint64_t lastSerial) {
    ++tick_;
    moverCount_ = 0;
    lastSerial_ = lastSerial;
    ticking_ = true;
}

void DrawInterpolation::endTicks(bool ticked, float leftover) {
    leftover_ = std::clamp(leftover, 0.0f, 1.0f);
    if (!ticked) return;
    for (std::size_t i = 0; i < moverCount_; ++i) {
        Mover& mover = movers_[i];
        const std::shared_ptr<GameObject> object = mover.object.lock();
        mover.object.reset();  // drawing is handed the object; a gone one is never asked for
        mover.settled = true;
        if (!object) {
            mover.snap = true;
            continue;
        }
        mover.after = object->localToWorld();
        mover.version = object->transformVersion();
        if (glm::distance(Vector3(mover.after[3]), Vector3(mover.before[3])) > kJump) mover.snap = true;
    }
}

void DrawInterpolation::beforeMove(GameObject& object) {
    if (!ticking_ || object.drawTick_ == tick_) return;
    note(object);
}

void DrawInterpolation::note(GameObject& object) {
    object.drawTick_ = tick_;
    object.drawSlot_ = moverCount_;
    if (moverCount_ == movers_.size()) movers_.emplace_back();
    Mover& mover = movers_[moverCount_++];
    mover.object = object.weak_from_this();
    mover.before = object.localToWorld();
    mover.settled = false;
    // Made in this tick: where it was before is only where it was made.
    mover.snap = object.serial() > lastSerial_;
    // What hangs below moves with it (the mover may be gone from reach once the list grows).
    for (GameObject* child : object.children())
        if (child->drawTick_ != tick_) note(*child);
}

void DrawInterpolation::activated(const GameObject& object) {
    if (object.drawTick_ == tick_ && object.drawSlot_ < moverCount_) movers_[object.drawSlot_].snap = true;
}

const DrawInterpolation::Mover* DrawInterpolation::moverOf(const GameObject& object) const {
    if (tick_ == 0 || object.drawTick_ != tick_ || object.drawSlot_ >= moverCount_) return nullptr;
    const Mover& mover = movers_[object.drawSlot_];
    return mover.settled ? &mover : nullptr;
}

bool DrawInterpolation::drawn(const GameObject& object, Matrix4& out) const {
    if (const Mover* mover = moverOf(object)) return blended(*mover, object, out);
    // A follower (the camera after the fish) keeps its place beside the one it follows.
    const std::shared_ptr<GameObject> leader = object.drawnWith_.lock();
    if (!leader) return false;
    const Mover* led = moverOf(*leader);
    Matrix4 leaderDrawn;
    if (!led || !blended(*led, *leader, leaderDrawn)) return false;
    out = object.localToWorld();
    out[3] += leaderDrawn[3] - leader->localToWorld()[3];
    return true;
}

Matrix4 DrawInterpolation::drawnMatrix(const GameObject& object) const {
    Matrix4 out;
    return drawn(object, out) ? out : object.localToWorld();
}

bool DrawInterpolation::blended(const Mover& mover, const GameObject& object, Matrix4& out) const {
    if (mover.snap) return false;
    out = blend(mover.before, mover.after);
    if (object.transformVersion() == mover.version) return true;
    // Moved again after the ticks (the world shifted back, it turned to look): that move is
    // shown whole, on top of the blend.
    const Matrix4& now = object.localToWorld();
    const glm::vec4 place = out[3] + (now[3] - mover.after[3]);
    if (!sameAxes(now, mover.after)) out = now;
    out[3] = place;
    return true;
}

Matrix4 DrawInterpolation::blend(const Matrix4& before, const Matrix4& after) const {
    Matrix4 out = after;
    out[3] = glm::mix(before[3], after[3], leftover_);
    // The axes turn by a blend brought back to their length; a change of scale (a blink to
    // nothing) or a sharp turn shows at once.
    float lengths[3];
    for (int column = 0; column < 3; ++column) {
        const Vector3 from(before[column]), to(after[column]);
        const float length = glm::length(to);
        if (length < 1e-6f || std::abs(glm::length(from) - length) > 1e-4f * length ||
            glm::dot(from, to) < kMostTurnCos * length * length)
            return out;
        lengths[column] = length;
    }
    for (int column = 0; column < 3; ++column) {
        const Vector3 mixed = glm::mix(Vector3(before[column]), Vector3(after[column]), leftover_);
        out[column] = glm::vec4(mixed * (lengths[column] / glm::length(mixed)), 0.0f);
    }
    return out;
}

}  // namespace platform
