/*
 * Carries closures to the thread that drains them. Posting appends under the queue's mutex; Drain
 * swaps the pending entries out under the same mutex and runs them unlocked, so a running entry
 * can post again and its work waits for a later drain. A global weak pointer names the current
 * queue, and each queue puts back the one it displaced, so queues must end in reverse order of
 * creation.
 */
#include "engine/core/MainThreadQueue.h"

#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace engine {

struct MainThreadQueue::Shared {
    struct Entry {
        HandleId host;  // the null handle: bound to nothing
        std::function<void()> fn;
    };
    std::mutex mutex;
    std::deque<Entry> entries;
    // Main thread only: the batch being run, its storage kept from one drain to the next.
    std::deque<Entry> batch;
    bool draining = false;
};

namespace {
std::mutex g_currentMutex;
std::weak_ptr<MainThreadQueue::Shared> g_current;
}  // namespace

void MainThreadQueue::Poster::Post(HandleId host, std::function<void()> fn) const {
    // The locked pointer keeps the shared state alive until the push is done, even if the queue
    // ends meanwhile.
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
    if (m_shared->entries.empty()) return;
    // A drain from inside an entry runs a batch of its own.
    std::optional<std::deque<Shared::Entry>> nested;
    // The outer drain is still iterating over the kept batch, so a nested one must not swap into
    // it.
    std::deque<Shared::Entry>& batch = m_shared->draining ? nested.emplace() : m_shared->batch;
    batch.swap(m_shared->entries);
    lock.unlock();
    const bool outer = !m_shared->draining;
    m_shared->draining = true;
    for (Shared::Entry& entry : batch) {
        // Resolved at the entry's own turn, so a host destroyed by an earlier entry of this batch
        // is skipped too.
        if (entry.host.index != 0 && detail::Resolve(entry.host) == nullptr) continue;
        entry.fn();
    }
    batch.clear();
    if (outer) m_shared->draining = false;
}

}  // namespace engine
