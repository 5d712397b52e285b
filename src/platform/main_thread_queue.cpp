/*
 * Keeps posted work behind a mutex until the main thread swaps the whole list out and runs it
 * unlocked, so work may post more without deadlock. Clear drops what is still queued, not a batch
 * already running.
 */
#include "platform/main_thread_queue.h"

namespace rt {

std::mutex& MainThreadQueue::Mutex() {
    static std::mutex m;
    return m;
}

std::vector<std::function<void()>>& MainThreadQueue::Pending() {
    static std::vector<std::function<void()>> p;
    return p;
}

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(Mutex());
    Pending().push_back(std::move(work));
}

void MainThreadQueue::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(Mutex());
        batch.swap(Pending());
    }
    // Work queued by this work runs next frame.
    for (auto& w : batch) w();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(Mutex());
    Pending().clear();
}

}  // namespace rt
