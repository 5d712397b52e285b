// Work posted from any thread, run on the main thread at the queue's place in the frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace rt {

class MainThreadQueue {
public:
    /// Queues `work`; safe from any thread.
    static void Post(std::function<void()> work);
    /// Runs everything queued before this call, in order; main thread only.
    static void RunPending();
    static void Clear();

private:
    static std::mutex& Mutex();
    static std::vector<std::function<void()>>& Pending();
};

}  // namespace rt
