/*
 * Settles an overlap for as long as it lasts, by removing this object, removing the other one, or
 * leaving both.
 */
#include "decor.h"

#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"

void decor::onTriggerStay(platform::Collider& other) {
    platform::GameObject& self = gameObject();
    platform::GameObject& touched = other.gameObject();
    const std::string& tag = touched.tag();
    const bool sharedSpace = tag == "plane1" || tag == "decor" || tag == "Player" || tag == "Enemy";
    // A touched object of the same name is spared here whatever its tag, and then only the decor
    // tag leads to a removal.
    if (touched.name() != self.name() && !sharedSpace) {
        platform::destroy(self);
    } else if (tag == "decor") {
        // Both sides receive the contact, so two of equal size remove each other.
        if (touched.localScale().x > self.localScale().x)
            platform::destroy(self);
        else
            platform::destroy(touched);
    }
}
