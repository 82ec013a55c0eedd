// GPU copies of shared data, keyed by the data's identity and held only as long as the data is:
// once the last handle to a mesh or image is gone, collect() frees its GL objects. A new object
// that happens to get the address of a freed one is not mistaken for it.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

namespace platform::gl {

template <class Data, class Gpu>
class WeakGpuCache {
public:
    // The GPU copy of data, made by upload(const Data&) -> std::unique_ptr<Gpu> on first use. A
    // null upload marks data that cannot be drawn; it is not tried again.
    template <class Upload>
    const Gpu* get(const std::shared_ptr<const Data>& data, Upload&& upload) {
        auto found = entries_.find(data.get());
        if (found != entries_.end() && !found->second.owner.expired()) return found->second.gpu.get();
        Entry entry{data, upload(*data)};
        const Gpu* gpu = entry.gpu.get();
        entries_.insert_or_assign(data.get(), std::move(entry));
        return gpu;
    }

    // Frees the copies of data nobody holds any more; returns how many.
    std::size_t collect() {
        return std::erase_if(entries_, [](const auto& entry) { return entry.second.owner.expired(); });
    }

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const Data> owner;
        std::unique_ptr<Gpu> gpu;
    };

    std::unordered_map<const Data*, Entry> entries_;
};

}  // namespace platform::gl
