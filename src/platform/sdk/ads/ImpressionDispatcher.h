// The network's impression thread: impressions are queued by the network and handed to the
// impression hook on a worker thread of their own, as a real network reports them off the main
// thread. Destruction delivers what is still queued, then joins the thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sdk/ads/ConcurrentHook.h"
#include "platform/sdk/ads/ImpressionData.h"

namespace platform::ads {

class ImpressionDispatcher {
public:
    // `onHandlerError` hears, on the impression thread, about a handler that threw.
    using ErrorReport = std::function<void(const std::string&)>;
    ImpressionDispatcher(ConcurrentHook<const ImpressionData&>& hook, ErrorReport onHandlerError);
    ~ImpressionDispatcher();
    ImpressionDispatcher(const ImpressionDispatcher&) = delete;
    ImpressionDispatcher& operator=(const ImpressionDispatcher&) = delete;

    void post(ImpressionData impression);

private:
    void run();

    ConcurrentHook<const ImpressionData&>& hook_;
    const ErrorReport onHandlerError_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<ImpressionData> pending_;
    bool stopping_ = false;
    std::thread worker_;  // last: starts once everything above exists
};

}  // namespace platform::ads
