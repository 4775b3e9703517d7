#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/core/BlockPool.h"

namespace engine {

// A timed routine: a C++20 coroutine started with Component::StartCoroutine.
//
//   engine::Routine Blink() {
//       co_await engine::WaitForSeconds(0.5f);    // game time
//       co_await engine::WaitForSecondsRealtime(1); // unscaled time
//       co_await engine::NextFrame();
//       co_await engine::WaitForFixedUpdate();
//       co_await OtherRoutine();                   // runs it to its end first
//   }
//
// It belongs to the object of the component that started it and never resumes after
// that object is deactivated or destroyed.
enum class WaitKind : std::uint8_t { None, NextFrame, GameSeconds, RealSeconds, FixedStep, Child };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;
    std::int64_t frame = 0;
    std::coroutine_handle<> current;  // innermost coroutine to resume
};

class Routine {
public:
    struct promise_type {
        RoutineWait* wait = nullptr;           // shared by the whole nest, owned by the scheduler
        std::coroutine_handle<> continuation;  // parent routine awaiting this one
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.continuation) {
                    if (p.wait) p.wait->current = p.continuation;
                    return p.continuation;
                }
                if (p.wait) p.wait->kind = WaitKind::None;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        // Frames come from the engine's free lists: a routine started in steady play (a
        // vibration pattern, a timed detach) does not reach the heap once they are warm.
        static void* operator new(std::size_t n) { return BlockPool::Take(n); }
        static void operator delete(void* p, std::size_t n) { BlockPool::Give(p, n); }
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a routine inside another runs the child to its end first.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) {
        RoutineWait* w = parent.promise().wait;
        h_.promise().wait = w;
        h_.promise().continuation = parent;
        if (w) {
            w->kind = WaitKind::Child;
            w->current = h_;
        }
        return h_;  // runs until its first wait; its end transfers back to the parent
    }
    void await_resume() const noexcept {}

private:
    void Destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

namespace detail {
double NowGame();
double NowReal();
std::int64_t NowFrame();
}  // namespace detail

struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

struct NextFrame : WaitBase {
    void await_suspend(Routine::Handle h) const noexcept {
        if (auto* w = h.promise().wait) {
            w->kind = WaitKind::NextFrame;
            w->frame = detail::NowFrame();
            w->current = h;
        }
    }
};

struct WaitForSeconds : WaitBase {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Routine::Handle h) const noexcept {
        if (auto* w = h.promise().wait) {
            w->kind = WaitKind::GameSeconds;
            w->until = detail::NowGame() + seconds;
            w->frame = detail::NowFrame();
            w->current = h;
        }
    }
};

struct WaitForSecondsRealtime : WaitBase {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    void await_suspend(Routine::Handle h) const noexcept {
        if (auto* w = h.promise().wait) {
            w->kind = WaitKind::RealSeconds;
            w->until = detail::NowReal() + seconds;
            w->frame = detail::NowFrame();
            w->current = h;
        }
    }
};

struct WaitForFixedUpdate : WaitBase {
    void await_suspend(Routine::Handle h) const noexcept {
        if (auto* w = h.promise().wait) {
            w->kind = WaitKind::FixedStep;
            w->current = h;
        }
    }
};

}  // namespace engine
