/*
 * Checks how long an event handler stays subscribed: its Subscription object decides, through
 * scope, move or reset. The cases include changes made while the event is being invoked and a
 * subscription that outlives its event.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {
using namespace eng;

TEST(Event, SubscriptionUnsubscribesWhenDestroyed) {
    Event<int> e;
    int sum = 0;
    {
        Subscription s = e.Subscribe([&](int v) { sum += v; });
        e.Invoke(2);
        EXPECT_EQ(e.Count(), 1u);
    }
    e.Invoke(5);
    EXPECT_EQ(sum, 2);
    EXPECT_TRUE(e.Empty());

    Subscription moved;
    {
        Subscription s = e.Subscribe([&](int v) { sum += v; });
        moved = std::move(s);
    }
    // Destroying the moved-from s must not unsubscribe the handler, so this call still adds 1 to
    // the earlier 2.
    e.Invoke(1);
    EXPECT_EQ(sum, 3) << "a moved subscription stays subscribed";
}

TEST(Event, UnsubscribingDuringInvokeIsSafe) {
    Event<> e;
    std::vector<std::string> calls;
    std::optional<Subscription> self, later;
    self = e.Subscribe([&] {
        calls.push_back("self");
        // The lambda goes on to use its captures after this line, so the event must keep a running
        // handler alive until it returns.
        self.reset();   // drops the handler that is running
        later.reset();  // and one that has not run yet
    });
    later = e.Subscribe([&] { calls.push_back("later"); });
    Subscription added;
    Subscription last = e.Subscribe([&] {
        calls.push_back("last");
        if (!added.Active()) added = e.Subscribe([&] { calls.push_back("added"); });
    });
    e.Invoke();
    // "added" subscribed during this call and first runs in the next one.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "last"}));
    calls.clear();
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"last", "added"}));
}

TEST(Event, SubscriptionMayOutliveItsEvent) {
    Subscription s;
    {
        Event<> e;
        s = e.Subscribe([] {});
    }
    // The event is already gone, so resetting must not reach into it.
    s.Reset();
    EXPECT_FALSE(s.Active());
}

}  // namespace
