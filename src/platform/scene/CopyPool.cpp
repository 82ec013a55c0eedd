/*
 * Keeps destroyed single-object copies, grouped by the template they descend from, and hands them
 * out again. Storage has two possible owners: the pool's unique_ptr and the shared_ptr of the
 * current life. The pooled_ flag decides which of them deletes: while it is set, LifeEnd only
 * marks lifeOver_. A copy can be taken again once its own life and those of its kept components
 * are over. Control blocks of lives come from LifeBlocks, which recycles them by size.
 */
#include "platform/scene/CopyPool.h"

#include <algorithm>
#include <new>
#include <typeinfo>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace platform {
namespace detail {

LifeBlocks::~LifeBlocks() {
    for (std::size_t slot = 0; slot < free_.size(); ++slot)
        while (Free* block = free_[slot]) {
            free_[slot] = block->next;
            ::operator delete(block);  // unsized: clang has no sized delete without a flag
        }
}

void* LifeBlocks::take(std::size_t size) {
    // Rounds up to whole steps, counted from 0: 40 bytes give (40 + 15) / 16 - 1 = 2, the slot of
    // 48-byte blocks. The last slot, 15, holds 256 bytes; give must be told the same size to find
    // the same slot.
    const std::size_t slot = (size + kStep - 1) / kStep - 1;
    if (slot >= free_.size()) return ::operator new(size);
    if (Free* block = free_[slot]) {
        free_[slot] = block->next;
        return block;
    }
    // The slot's full size, not the size asked for, because the block may later serve any size
    // that rounds to this slot.
    return ::operator new((slot + 1) * kStep);
}

void LifeBlocks::give(void* block, std::size_t size) noexcept {
    const std::size_t slot = (size + kStep - 1) / kStep - 1;
    if (slot >= free_.size()) {
        ::operator delete(block);
        return;
    }
    // The link to the next free block is written into the freed block itself, so giving back needs
    // no memory.
    free_[slot] = ::new (block) Free{free_[slot]};
}

void LifeEnd::operator()(GameObject* object) const noexcept {
    if (object->pooled_)
        object->lifeOver_ = true;
    else
        delete object;
}

void LifeEnd::operator()(Component* component) const noexcept {
    if (component->pooled_)
        component->lifeOver_ = true;
    else
        delete component;
}

}  // namespace detail

CopyPool::CopyPool() : blocks_(std::make_shared<detail::LifeBlocks>()) {}

CopyPool::~CopyPool() { clear(); }

bool CopyPool::lifeOver(const GameObject& copy) {
    if (!copy.lifeOver_) return false;
    // The object's life can end while a reference still holds one of its components; resetting
    // that component would change it under its holder.
    for (const auto& component : copy.kept_)
        if (!component->lifeOver_) return false;
    return true;
}

bool CopyPool::matches(const GameObject& copy, const GameObject& original) {
    // Types are compared place by place, since a copy's parts are reset from the original's
    // components by index.
    if (!original.children().empty() || copy.kept_.size() != original.components().size()) return false;
    for (std::size_t i = 0; i < copy.kept_.size(); ++i) {
        const Component& kept = *copy.kept_[i];
        const Component& wanted = *original.components()[i];
        if (typeid(kept) != typeid(wanted)) return false;
    }
    return true;
}

std::uint64_t CopyPool::lineageOf(const GameObject& original) {
    // If a template with serial 7 is copied and the copy has serial 20, copies of either are kept
    // under 7.
    return original.templateSerial_ != 0 ? original.templateSerial_ : original.serial();
}

CopyPool::Kept& CopyPool::keptFor(std::uint64_t templateSerial) {
    for (Kept& kept : kept_)
        if (kept.templateSerial == templateSerial) return kept;
    return kept_.emplace_back(Kept{templateSerial, {}});
}

std::unique_ptr<GameObject> CopyPool::take(const GameObject& original) {
    const std::uint64_t lineage = lineageOf(original);
    auto found =
        std::find_if(kept_.begin(), kept_.end(), [&](const Kept& kept) { return kept.templateSerial == lineage; });
    if (found == kept_.end()) return nullptr;
    auto& copies = found->copies;
    // The last kept is taken first; one still held by someone (its life not over) waits.
    for (std::size_t i = copies.size(); i-- > 0;) {
        if (!lifeOver(*copies[i])) continue;
        std::unique_ptr<GameObject> copy = std::move(copies[i]);
        copies.erase(copies.begin() + static_cast<std::ptrdiff_t>(i));
        if (matches(*copy, original)) {
            // From here the new life owns the storage: if it ends without keep being called,
            // LifeEnd deletes it. The components' own flags are cleared when they are reset.
            copy->pooled_ = false;
            copy->lifeOver_ = false;
            return copy;
        }
        letGo(std::move(copy));
    }
    return nullptr;
}

void CopyPool::keep(std::unique_ptr<GameObject> copy) {
    copy->pooled_ = true;
    // Marked while references may still be out, so that the last one to go leaves the storage to
    // the pool.
    for (const auto& component : copy->kept_) component->pooled_ = true;
    keptFor(copy->templateSerial_).copies.push_back(std::move(copy));
}

void CopyPool::reserve(const GameObject& original, std::size_t count) {
    if (!original.children().empty()) return;
    Kept& kept = keptFor(lineageOf(original));
    kept.copies.reserve(2 * count);  // room for what the copies made meanwhile bring back
    while (kept.copies.size() < count) {
        // Never alive: its life is over before it began.
        auto copy = std::make_unique<GameObject>(std::string(), original.scene(), 0);
        copy->templateSerial_ = kept.templateSerial;
        copy->pooled_ = copy->lifeOver_ = true;
        // Room a copy's life takes: its components, and a name with a place or "(Clone)" after it.
        copy->components_.reserve(original.components().size());
        copy->kept_.reserve(original.components().size());
        copy->name_.reserve(original.name().size() + 24);
        for (const auto& component : original.components()) {
            std::unique_ptr<Component>& part = copy->kept_.emplace_back(component->cloneAlone());
            // Must be set before the life below is made and dropped, or LifeEnd would delete a
            // part that kept_ still owns.
            part->pooled_ = part->lifeOver_ = true;
            newLife(part.get()).reset();  // the room of its lives' control blocks, on the free list
        }
        newLife(copy.get()).reset();
        kept.copies.push_back(std::move(copy));
    }
}

void CopyPool::letGo(std::unique_ptr<GameObject> copy) {
    // One still held somewhere is deleted when its life ends, not now.
    for (auto& component : copy->kept_) {
        // With the flag cleared, LifeEnd deletes again. A part still referenced is released to it;
        // a finished one is deleted by the clear below.
        component->pooled_ = false;
        if (!component->lifeOver_) static_cast<void>(component.release());
    }
    copy->kept_.clear();
    copy->pooled_ = false;
    if (!copy->lifeOver_) static_cast<void>(copy.release());
}

void CopyPool::clear() {
    // The list is moved out first, so that destructors run here meet an empty pool and not a list
    // being walked.
    std::vector<Kept> kept = std::move(kept_);
    kept_.clear();
    for (Kept& each : kept)
        for (auto& copy : each.copies) letGo(std::move(copy));
}

std::size_t CopyPool::keptCount() const {
    std::size_t count = 0;
    for (const Kept& kept : kept_) count += kept.copies.size();
    return count;
}

CopyPool::CopyLists* CopyPool::borrowLists() {
    if (listsLent_) return nullptr;
    listsLent_ = true;
    return &lists_;
}

// Emptied at once: the map holds the copy's lives, which must end when the copy is destroyed.
void CopyPool::returnLists() {
    lists_.map.objects.clear();
    lists_.map.components.clear();
    lists_.noted.clear();
    listsLent_ = false;
}

}  // namespace platform
