/*
 * Raises small events with lambda handlers that append to a list, so the list shows who ran and in
 * what order, also when a handler changes the subscriptions during a raise.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Event.h"

using namespace eng;

TEST(Event, HandlersRunInSubscriptionOrderAndUnsubscribeWithTheirHandle) {
    Event<int> e;
    std::vector<int> seen;
    auto s1 = e.Subscribe([&](int v) { seen.push_back(v * 1); });
    auto s2 = e.Subscribe([&](int v) { seen.push_back(v * 10); });
    e.Invoke(2);
    EXPECT_EQ(seen, (std::vector<int>{2, 20}));
    // Releasing s1 takes out the times-one handler alone, so raising 3 adds 30 and no 3.
    s1.Reset();
    e.Invoke(3);
    EXPECT_EQ(seen, (std::vector<int>{2, 20, 30}));
}

TEST(Event, RemovedDuringRaiseIsSkippedAddedDuringRaiseRunsNextTime) {
    Event<> e;
    std::vector<int> seen;
    Subscription second, third;
    auto first = e.Subscribe([&] {
        seen.push_back(1);
        second.Reset();
        // The Active check keeps this to one subscription: the first raise adds the handler, the
        // second runs it and yields 1, 3.
        if (!third.Active()) third = e.Subscribe([&] { seen.push_back(3); });
    });
    second = e.Subscribe([&] { seen.push_back(2); });
    e.Invoke();
    EXPECT_EQ(seen, (std::vector<int>{1}));
    e.Invoke();
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 3}));
}

TEST(Event, RaisingWithNoHandlersAndReleasingAfterTheEventIsGoneAreSafe) {
    Subscription s;
    {
        Event<int> e;
        e.Invoke(1);
        s = e.Subscribe([](int) {});
    }
    s.Reset();  // the event no longer exists
    SUCCEED();
}
