#include "engine/core/MainThreadQueue.h"

#include <deque>
#include <mutex>

namespace engine {
namespace {
std::mutex g_mutex;
std::deque<std::function<void()>> g_queue;
}  // namespace

void MainThreadQueue::Post(std::function<void()> fn) {
    std::lock_guard lock(g_mutex);
    g_queue.push_back(std::move(fn));
}

void MainThreadQueue::Drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(g_mutex);
        batch.swap(g_queue);
    }
    for (auto& fn : batch) fn();
}

bool MainThreadQueue::Empty() {
    std::lock_guard lock(g_mutex);
    return g_queue.empty();
}

}  // namespace engine
