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
        walkSnapshot([&](const Handler& h) { h(args...); });
    }

    // As raise, but a handler that throws is reported to onError and the others still run.
    template <class OnError>
    void raiseGuarded(OnError&& onError, Args... args) const {
        walkSnapshot([&](const Handler& h) {
            try {
                h(args...);
            } catch (const std::exception& error) {
                onError(error);
            }
        });
    }

    void clear() { handlers_.clear(); }
    std::size_t size() const { return handlers_.size(); }
    bool empty() const { return handlers_.empty(); }

private:
    // A handler may bind or unbind while we raise: walk a snapshot. The outermost raise keeps its
    // snapshot's room for the next one, so raising every frame allocates nothing.
    template <class Call>
    void walkSnapshot(Call&& call) const {
        if (raising_) {
            const std::vector<Handler> snapshot = handlers_;
            for (const Handler& h : snapshot) call(h);
            return;
        }
        struct Raising {
            const Hook& hook;
            explicit Raising(const Hook& h) : hook(h) { hook.raising_ = true; }
            ~Raising() {
                hook.snapshot_.clear();
                hook.raising_ = false;
            }
        } raising(*this);
        snapshot_.assign(handlers_.begin(), handlers_.end());
        for (const Handler& h : snapshot_) call(h);
    }

    std::vector<Handler> handlers_;
    mutable std::vector<Handler> snapshot_;
    mutable bool raising_ = false;
};

}  // namespace platform
