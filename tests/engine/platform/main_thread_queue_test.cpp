/*
 * Tests two ways of delivering callbacks: tasks posted to a queue and run later by whoever drains
 * it, and listeners called at once by notify(). Both settle what happens when the set changes
 * while it is being worked through: additions wait for the next round, and a removed listener is
 * skipped even in the current one.
 */
#include "engine/platform/main_thread_queue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/listener_list.h"

using namespace engine;

TEST(MainThreadQueue, RunsTasksInPostingOrderAndLeavesTasksPostedDuringADrainForTheNext) {
    MainThreadQueue q;
    std::vector<std::string> ran;
    q.post([&] { ran.push_back("a"); });
    q.post([&] {
        ran.push_back("b");
        q.post([&] { ran.push_back("c"); });
    });
    // An empty function is not queued, so pending() stays at 2. The first drain also returns 2,
    // because "c" is posted while it runs.
    q.post(nullptr);
    EXPECT_EQ(q.pending(), 2u);
    EXPECT_EQ(q.drain(), 2u);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(q.drain(), 1u);
    EXPECT_EQ(ran.back(), "c");
    EXPECT_EQ(q.drain(), 0u);
}

TEST(MainThreadQueue, TasksFromOtherThreadsRunOnTheDrainingThread) {
    MainThreadQueue q;
    const auto main = std::this_thread::get_id();
    // Plain ints suffice because the tasks run on the draining thread, after the workers have been
    // joined. The total is 4 threads times 250 tasks.
    int ranOnMain = 0, ranElsewhere = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                q.post([&] { ++(std::this_thread::get_id() == main ? ranOnMain : ranElsewhere); });
        });
    for (auto& w : workers) w.join();
    q.drain();
    EXPECT_EQ(ranOnMain, 1000);
    EXPECT_EQ(ranElsewhere, 0);
}

TEST(MainThreadQueue, AThrowingTaskDoesNotStopTheOthers) {
    MainThreadQueue q;
    int after = 0;
    q.post([] { throw std::runtime_error("boom"); });
    q.post([&] { ++after; });
    EXPECT_NO_THROW(q.drain());
    EXPECT_EQ(after, 1);
}

TEST(ListenerList, SubscriptionEndsTheListenerAndRemovalDuringNotifyIsRespected) {
    ListenerList<int> list;
    std::vector<std::string> calls;
    // Declared ahead of its listener because the first listener captures it by reference and
    // resets it.
    Subscription second;
    Subscription first = list.add([&](int v) {
        calls.push_back("first " + std::to_string(v));
        second.reset();  // removes a listener that has not been called yet
    });
    second = list.add([&](int v) { calls.push_back("second " + std::to_string(v)); });
    Subscription added;
    Subscription third = list.add([&](int v) {
        calls.push_back("third " + std::to_string(v));
        if (!added.active())
            added = list.add([&](int w) { calls.push_back("added " + std::to_string(w)); });
    });
    // The first listener removes the second before its turn, and the third adds one that has to
    // wait for notify(2).
    list.notify(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "third 1"}));
    calls.clear();
    first.reset();
    list.notify(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"third 2", "added 2"}));
    {
        // The subscription now belongs to moved, so the third listener goes when this scope ends,
        // leaving just the added one for notify(3).
        Subscription moved = std::move(third);
        EXPECT_FALSE(
            third.active());  // NOLINT(bugprone-use-after-move): the moved-from state is the point
    }
    calls.clear();
    list.notify(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"added 3"}));
}

TEST(ListenerList, ASubscriptionMayOutliveItsList) {
    Subscription s;
    {
        ListenerList<> list;
        s = list.add([] {});
        EXPECT_EQ(list.size(), 1u);
    }
    s.reset();  // nothing to remove any more; must not touch freed memory
    EXPECT_FALSE(s.active());
}
