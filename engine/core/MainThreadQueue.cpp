#include "engine/core/MainThreadQueue.h"

#include <deque>
#include <mutex>
#include <utility>

namespace engine {

struct MainThreadQueue::Shared {
    struct Entry {
        HandleId host;  // the null handle: bound to nothing
        std::function<void()> fn;
    };
    std::mutex mutex;
    std::deque<Entry> entries;
};

namespace {
std::mutex g_currentMutex;
std::weak_ptr<MainThreadQueue::Shared> g_current;
}  // namespace

void MainThreadQueue::Poster::Post(HandleId host, std::function<void()> fn) const {
    const std::shared_ptr<Shared> shared = m_shared.lock();
    if (!shared) return;
    std::lock_guard lock(shared->mutex);
    shared->entries.push_back({host, std::move(fn)});
}

MainThreadQueue::MainThreadQueue() : m_shared(std::make_shared<Shared>()) {
    std::lock_guard lock(g_currentMutex);
    m_previous = std::exchange(g_current, m_shared);
}

MainThreadQueue::~MainThreadQueue() {
    std::lock_guard lock(g_currentMutex);
    g_current = m_previous;
}

MainThreadQueue::Poster MainThreadQueue::CurrentPoster() {
    std::lock_guard lock(g_currentMutex);
    return Poster(g_current);
}

bool MainThreadQueue::Empty() {
    std::shared_ptr<Shared> shared;
    {
        std::lock_guard lock(g_currentMutex);
        shared = g_current.lock();
    }
    if (!shared) return true;
    std::lock_guard lock(shared->mutex);
    return shared->entries.empty();
}

void MainThreadQueue::Drain() {
    std::unique_lock lock(m_shared->mutex);
    // Most frames find nothing; only a queue with work pays for the batch's storage.
    if (m_shared->entries.empty()) return;
    std::deque<Shared::Entry> batch;
    batch.swap(m_shared->entries);
    lock.unlock();
    for (Shared::Entry& entry : batch) {
        if (entry.host.index != 0 && detail::Resolve(entry.host) == nullptr) continue;
        entry.fn();
    }
}

}  // namespace engine
