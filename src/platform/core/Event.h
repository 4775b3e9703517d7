#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Multicast callback field: listeners run in the order they were added.
// A listener may add or remove listeners (itself included) while the event fires;
// removed ones are skipped, added ones run from the next Invoke on. Each handler is held by a
// shared pointer, so a running handler survives its own removal and Invoke copies nothing
// heavier than that pointer.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint32_t;

    Id AddListener(Handler h) {
        if (!h) return ++lastId_;  // an empty handler is never called
        slots_.push_back({++lastId_, std::make_shared<Handler>(std::move(h))});
        return lastId_;
    }
    Id operator+=(Handler h) { return AddListener(std::move(h)); }

    void RemoveListener(Id id) {
        for (auto& s : slots_)
            if (s.id == id) s.fn.reset();
        if (depth_ == 0) Compact();
    }
    void RemoveAllListeners() {
        for (auto& s : slots_) s.fn.reset();
        if (depth_ == 0) slots_.clear();
    }
    std::size_t listenerCount() const {
        std::size_t n = 0;
        for (auto& s : slots_) n += s.fn ? 1 : 0;
        return n;
    }
    bool empty() const { return listenerCount() == 0; }

    void Invoke(Args... args) {
        ++depth_;
        const std::size_t n = slots_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (slots_[i].fn) {
                const std::shared_ptr<Handler> keep = slots_[i].fn;  // survives removal of itself
                (*keep)(args...);
            }
        }
        if (--depth_ == 0) Compact();
    }
    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

private:
    struct Slot {
        Id id;
        std::shared_ptr<Handler> fn;
    };
    void Compact() {
        std::erase_if(slots_, [](const Slot& s) { return !s.fn; });
    }
    std::vector<Slot> slots_;
    Id lastId_ = 0;
    int depth_ = 0;
};

}  // namespace engine
