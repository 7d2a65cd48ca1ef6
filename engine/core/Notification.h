#pragma once
// Class-level events: subscribe (token or keyed by subscriber), unsubscribe, raise. Raising works
// on a snapshot of the subscribers, so a change made while raising counts from the next raising;
// outside a raising the list changes in place, so steady frames allocate nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

namespace detail {
class NotificationCore {
public:
    virtual ~NotificationCore() = default;
    virtual void Remove(std::uint64_t id) = 0;
};
}  // namespace detail

/// Unsubscribes when it goes. A copy is empty (a copied component subscribes on its own).
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::NotificationCore> core, std::uint64_t id) : m_core(std::move(core)), m_id(id) {}
    Subscription(const Subscription&) {}
    Subscription& operator=(const Subscription&) {
        Reset();
        return *this;
    }
    Subscription(Subscription&& other) noexcept : m_core(std::move(other.m_core)), m_id(std::exchange(other.m_id, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            m_core = std::move(other.m_core);
            m_id = std::exchange(other.m_id, 0);
        }
        return *this;
    }
    ~Subscription() { Reset(); }
    void Reset() {
        if (auto core = m_core.lock(); core && m_id != 0) core->Remove(m_id);
        m_core.reset();
        m_id = 0;
    }
    bool Active() const { return m_id != 0 && !m_core.expired(); }

private:
    std::weak_ptr<detail::NotificationCore> m_core;
    std::uint64_t m_id = 0;
};

template <class... Args>
class Notification {
public:
    using Handler = std::function<void(Args...)>;

    Notification() : m_core(std::make_shared<Core>()) {}
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        const std::uint64_t id = m_core->Add(nullptr, {}, std::move(handler));
        return Subscription(m_core, id);
    }

    /// Keyed by the subscriber, for Unsubscribe(subscriber). A subscriber that is an engine
    /// Object is skipped once it has been destroyed, and its entry removed at the next raising or
    /// subscription.
    template <class T>
    void Subscribe(T* subscriber, void (T::*method)(Args...)) {
        HandleId handle{};
        if constexpr (std::is_base_of_v<Object, T>) handle = subscriber->Handle();
        m_core->Add(subscriber, handle, [subscriber, method](Args... args) { (subscriber->*method)(args...); });
    }
    void Unsubscribe(const void* subscriber) { m_core->RemoveKey(subscriber); }
    void UnsubscribeAll() { m_core->Clear(); }

    void Raise(Args... args) const {
        bool sawDead = false;
        {
            // Held for the whole raising: a change made meanwhile goes to a copy of the list.
            const std::shared_ptr<const List> snapshot = m_core->entries;
            for (const Entry& entry : *snapshot) {
                if (entry.Dead()) {
                    sawDead = true;
                    continue;
                }
                entry.handler(args...);
            }
        }
        if (sawDead) m_core->RemoveDead();
    }
    int Count() const { return static_cast<int>(m_core->entries->size()); }

private:
    struct Entry {
        std::uint64_t id;
        const void* key;
        HandleId handle;
        Handler handler;
        bool Dead() const { return handle.index != 0 && detail::Resolve(handle) == nullptr; }
    };
    using List = std::vector<Entry>;

    struct Core final : detail::NotificationCore {
        std::shared_ptr<List> entries = std::make_shared<List>();
        std::uint64_t nextId = 1;

        /// The list to change: in place, unless a raising holds it, which keeps its snapshot.
        List& Writable() {
            if (entries.use_count() > 1) entries = std::make_shared<List>(*entries);
            return *entries;
        }
        std::uint64_t Add(const void* key, HandleId handle, Handler handler) {
            List& list = Writable();
            std::erase_if(list, [](const Entry& e) { return e.Dead(); });
            list.push_back({nextId, key, handle, std::move(handler)});
            return nextId++;
        }
        void Remove(std::uint64_t id) override {
            std::erase_if(Writable(), [id](const Entry& e) { return e.id == id; });
        }
        void RemoveKey(const void* key) {
            std::erase_if(Writable(), [key](const Entry& e) { return e.key == key; });
        }
        void RemoveDead() {
            std::erase_if(Writable(), [](const Entry& e) { return e.Dead(); });
        }
        void Clear() {
            if (entries.use_count() > 1) {
                entries = std::make_shared<List>();
            } else {
                entries->clear();
            }
        }
    };
    std::shared_ptr<Core> m_core;
};

}  // namespace engine
