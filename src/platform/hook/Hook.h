// A static hook: an ordered list of handlers. Raising calls every handler bound at that moment, in
// the order of binding; raising an empty hook does nothing. Main thread only, no locking.
#pragma once

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/hook/Action.h"

namespace platform {

template <class... Args>
class Hook {
public:
    using Handler = Action<Args...>;

    void add(Handler handler) { handlers_.push_back(std::move(handler)); }

    // Removes one binding of the handler, the one made last; an unbound handler changes nothing.
    void remove(const Handler& handler) {
        auto found = std::find(handlers_.rbegin(), handlers_.rend(), handler);
        if (found != handlers_.rend()) handlers_.erase(std::next(found).base());
    }

    void raise(Args... args) const {
        // A handler may bind or unbind while we raise: walk a snapshot.
        const std::vector<Handler> snapshot = handlers_;
        for (const Handler& h : snapshot) h(args...);
    }

    // As raise, but a handler that throws is reported to onError and the others still run.
    template <class OnError>
    void raiseGuarded(OnError&& onError, Args... args) const {
        const std::vector<Handler> snapshot = handlers_;
        for (const Handler& h : snapshot) {
            try {
                h(args...);
            } catch (const std::exception& error) {
                onError(error);
            }
        }
    }

    void clear() { handlers_.clear(); }
    std::size_t size() const { return handlers_.size(); }
    bool empty() const { return handlers_.empty(); }

private:
    std::vector<Handler> handlers_;
};

}  // namespace platform
