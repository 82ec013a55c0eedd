// A reference to a scene object or a component that knows when its target is gone. Using a
// missing or destroyed target throws MissingReference, which stops the running callback.
//
// While an object is copied from a template, every Ref copied into the new hierarchy is noted, so
// that a Ref pointing inside the template can be pointed at the copy's own object afterwards.
#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/scene/MissingReference.h"

namespace platform {

class GameObject;
class Component;

// What a copy maps: original object or component -> its copy. A copy has a handful of each, so
// a list searched from the front costs less than a hash map's nodes.
struct CloneMap {
    template <class T>
    using Pairs = std::vector<std::pair<const T*, std::shared_ptr<T>>>;
    Pairs<GameObject> objects;
    Pairs<Component> components;

    // The copy of an original, or null when it was not copied.
    template <class T>
    static const std::shared_ptr<T>* copyOf(const Pairs<T>& pairs, const T* original) {
        for (const auto& [from, to] : pairs)
            if (from == original) return &to;
        return nullptr;
    }
};

namespace detail {

class RefBase {
public:
    virtual void remap(const CloneMap& map) = 0;

protected:
    ~RefBase() = default;
};

// The Refs copied while a clone is being made (empty otherwise).
std::vector<RefBase*>*& copiedRefs();
inline void noteCopied(RefBase* ref) {
    if (auto* list = copiedRefs()) list->push_back(ref);
}
void forgetCopied(RefBase* ref);
std::string readableTypeName(const std::type_info& type);

}  // namespace detail

template <class T>
class Ref final : public detail::RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& target) : target_(target) {}
    // A reference that says, once its target is gone, what was looked for (shared, so that
    // copies cost no allocation).
    Ref(const std::shared_ptr<T>& target, std::shared_ptr<const std::string> whenGone)
        : target_(target), what_(std::move(whenGone)) {}
    // An empty reference that says what was looked for, for the message when it is used.
    static Ref missing(std::string what) {
        Ref ref;
        ref.what_ = std::make_shared<const std::string>(std::move(what));
        return ref;
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : target_(other.weak()) {
        detail::noteCopied(this);
    }
    Ref(const Ref& other) : target_(other.target_), what_(other.what_) { detail::noteCopied(this); }
    Ref(Ref&& other) noexcept : target_(std::move(other.target_)), what_(std::move(other.what_)) {
        detail::noteCopied(this);
    }
    // Noted as a copy too: a component reset from its template assigns its fields.
    Ref& operator=(const Ref& other) {
        target_ = other.target_;
        what_ = other.what_;
        detail::noteCopied(this);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept = default;
    ~Ref() {
        if (detail::copiedRefs()) detail::forgetCopied(this);
    }

    // The target, or null when it was never set or is gone.
    T* get() const { return target_.lock().get(); }
    std::shared_ptr<T> lock() const { return target_.lock(); }
    const std::weak_ptr<T>& weak() const { return target_; }

    T& operator*() const { return require(); }
    T* operator->() const { return &require(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    T& require() const {
        T* target = get();
        if (!target) throwMissing(what_ ? *what_ : "missing reference to " + detail::readableTypeName(typeid(T)));
        return *target;
    }

    void remap(const CloneMap& map) override;

private:
    std::weak_ptr<T> target_;
    std::shared_ptr<const std::string> what_;
};

}  // namespace platform
