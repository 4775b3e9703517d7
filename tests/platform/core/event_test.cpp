// Multicast callback fields.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"

using engine::Event;

TEST(Event, ListenersRunInOrderAndCanBeRemoved) {
    Event<int, const std::string&> e;
    std::vector<std::string> got;
    // AddListener returns the id that RemoveListener needs. The += form below drops it, so that
    // listener can go only through RemoveAllListeners.
    const auto a =
        e.AddListener([&](int n, const std::string& s) { got.push_back("a" + std::to_string(n) + s); });
    e += [&](int n, const std::string& s) { got.push_back("b" + std::to_string(n) + s); };
    e.Invoke(1, "x");
    e.RemoveListener(a);
    e(2, "y");
    EXPECT_EQ(got, (std::vector<std::string>{"a1x", "b1x", "b2y"}));
    EXPECT_EQ(e.listenerCount(), 1u);
    e.RemoveListener(12345);  // unknown id: nothing happens
    e.RemoveAllListeners();
    EXPECT_TRUE(e.empty());
    e.Invoke(3, "z");
    EXPECT_EQ(got.size(), 3u);
}

TEST(Event, ChangesDuringInvokeTakeEffectSafely) {
    Event<> e;
    std::vector<std::string> got;
    // Declared ahead of the listeners because the first lambda needs both ids, which exist only
    // once AddListener has returned. It captures them by reference and reads them when it runs.
    Event<>::Id self = 0, later = 0;
    // Removes itself and a later listener, adds a new one; a big capture makes the callable
    // live outside the function object, so running it after removal would read freed memory.
    auto big = std::make_shared<std::string>(64, 'q');
    self = e.AddListener([&, big, pad = std::string(200, 'p')] {
        got.push_back("self " + std::to_string(pad.size()) + " " + std::to_string(big->size()));
        e.RemoveListener(self);
        e.RemoveListener(later);
        e.AddListener([&] { got.push_back("added"); });
        // Reads a captured value after the listener has removed itself, so the event must keep the
        // callable alive until the call returns.
        got.push_back("self still runs " + std::to_string(pad.size()));
    });
    later = e.AddListener([&] { got.push_back("later"); });
    e.AddListener([&] { got.push_back("last"); });
    e.Invoke();
    // The removed listener is skipped in the running call, while the added one waits for the next
    // Invoke and then runs last.
    EXPECT_EQ(got, (std::vector<std::string>{"self 200 64", "self still runs 200", "last"}));
    got.clear();
    e.Invoke();
    EXPECT_EQ(got, (std::vector<std::string>{"last", "added"}));
    EXPECT_EQ(e.listenerCount(), 2u);
}

TEST(Event, NestedInvokeAndClearInsideACall) {
    Event<int> e;
    std::vector<int> got;
    e.AddListener([&](int n) {
        got.push_back(n);
        if (n < 3) e.Invoke(n + 1);
    });
    e.AddListener([&](int n) { got.push_back(-n); });
    e.Invoke(1);
    // The first listener calls Invoke again before the second has had its turn, so 1, 2, 3 are
    // noted on the way in and the negatives on the way out, innermost first.
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, -3, -2, -1}));

    Event<> f;
    int after = 0;
    f.AddListener([&] { f.RemoveAllListeners(); });
    f.AddListener([&] { ++after; });
    f.Invoke();
    f.Invoke();
    // Clearing the list stops the running call too: the second listener is not reached even in the
    // first Invoke.
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(f.empty());
}
