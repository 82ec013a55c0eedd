#include "app/view/NameCache.h"

#include "platform/engine/Engine.h"

namespace app {

// The names come in the same order every frame: the search starts after the last one found.
platform::GameObject* NameCache::find(platform::Engine& engine, std::string_view name) {
    const std::uint64_t epoch = engine.lookupEpoch();
    for (std::size_t n = 0; n < entries_.size(); ++n) {
        const std::size_t at = (next_ + n) % entries_.size();
        Entry& entry = entries_[at];
        if (entry.name != name) continue;
        if (entry.epoch != epoch) {
            entry.found = engine.findByName(name);
            entry.epoch = epoch;
        }
        next_ = at + 1;
        return entry.found;
    }
    entries_.push_back({std::string(name), engine.findByName(name), epoch});
    next_ = 0;
    return entries_.back().found;
}

}  // namespace app
