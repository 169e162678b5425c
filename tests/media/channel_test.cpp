/*
 * Drives the channel through both ends: values go in with send and come out with try_receive or
 * receive_until, whose status tells a value from an empty queue, a passed deadline or the loss of
 * the last sender. A channel stays open while one sender copy remains, hands out its queue before
 * it reports Disconnected, and drops the queue when the receiver goes. Threaded tests receive on
 * the main thread and join afterwards.
 */
#include "media/channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace velora {
namespace {

using std::chrono::steady_clock;

// A deadline that a correct channel never reaches in these tests: a missed wake-up shows as a
// hang that the test runner's time-out reports.
steady_clock::time_point far_deadline() {
    return steady_clock::now() + std::chrono::minutes(10);
}

TEST(Channel, ManySendersKeepEachSendersOrderAndLoseNothing) {
    auto [tx, rx] = make_channel<std::pair<int, int>>();
    constexpr int kSenders = 4;
    constexpr int kEach = 2000;
    std::vector<std::thread> threads;
    for (int s = 0; s < kSenders; ++s) {
        threads.emplace_back([s, sender = tx] {
            for (int i = 0; i < kEach; ++i) {
                ASSERT_TRUE(sender.send({s, i}));
            }
        });
    }
    // Each thread's copy goes when the thread ends; this original must go too, or the loop below
    // never sees Disconnected.
    tx.reset();
    std::vector<int> next(kSenders, 0);
    int total = 0;
    for (;;) {
        auto got = rx.receive_until(far_deadline());
        if (got.status == ReceiveStatus::Disconnected) {
            break;
        }
        ASSERT_EQ(got.status, ReceiveStatus::Received);
        auto [s, i] = *got.value;
        // After {2, 0} and {2, 1} the entry next[2] is 2, so a lost, doubled or swapped value
        // fails here; values missing at a sender's end show only in the total of 8000.
        EXPECT_EQ(i, next[s]) << "sender " << s;
        next[s] = i + 1;
        ++total;
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(total, kSenders * kEach);
}

TEST(Channel, EmptyChannelReportsEmptyOrTimedOutWithoutWaitingPastTheDeadline) {
    auto [tx, rx] = make_channel<int>();
    EXPECT_EQ(rx.try_receive().status, ReceiveStatus::Empty);
    EXPECT_EQ(rx.receive_until(steady_clock::now()).status, ReceiveStatus::TimedOut);
    EXPECT_EQ(rx.receive_until(steady_clock::now() - std::chrono::seconds(1)).status,
              ReceiveStatus::TimedOut);
    ASSERT_TRUE(tx.send(5));
    // A deadline that has passed by the time of the look still lets a queued value through.
    auto got = rx.receive_until(steady_clock::now());
    ASSERT_EQ(got.status, ReceiveStatus::Received);
    EXPECT_EQ(*got.value, 5);
}

TEST(Channel, QueuedValuesArriveBeforeTheDisconnection) {
    auto [tx, rx] = make_channel<int>();
    Sender<int> copy = tx;
    ASSERT_TRUE(tx.send(1));
    tx.reset();
    ASSERT_TRUE(copy.send(2));  // a copy keeps the channel open
    copy = Sender<int>{};
    EXPECT_EQ(*rx.try_receive().value, 1);
    EXPECT_EQ(*rx.receive_until(far_deadline()).value, 2);
    EXPECT_EQ(rx.try_receive().status, ReceiveStatus::Disconnected);
    EXPECT_EQ(rx.receive_until(far_deadline()).status, ReceiveStatus::Disconnected);
}

TEST(Channel, AWaitingReceiverWakesWhenTheLastSenderGoes) {
    auto [tx, rx] = make_channel<int>();
    std::thread dropper([sender = std::move(tx)]() mutable { sender.reset(); });
    EXPECT_EQ(rx.receive_until(far_deadline()).status, ReceiveStatus::Disconnected);
    dropper.join();
}

TEST(Channel, AWaitingReceiverWakesForAValueFromAnotherThread) {
    auto [tx, rx] = make_channel<int>();
    // Taken by reference, so tx outlives the thread and the receive cannot end in a disconnection.
    std::thread sender([&sender_end = tx] { sender_end.send(42); });
    auto got = rx.receive_until(far_deadline());
    sender.join();
    ASSERT_EQ(got.status, ReceiveStatus::Received);
    EXPECT_EQ(*got.value, 42);
}

TEST(Channel, DroppedReceiverFailsSendsAndReleasesWhatWasQueued) {
    auto [tx, rx] = make_channel<std::shared_ptr<int>>();
    auto value = std::make_shared<int>(1);
    std::weak_ptr<int> watch = value;
    // After the move the channel holds the only owner, so watch expires exactly when the queue
    // lets go.
    ASSERT_TRUE(tx.send(std::move(value)));
    EXPECT_TRUE(tx.connected());
    rx.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(tx.connected());
    EXPECT_FALSE(tx.send(std::make_shared<int>(2)));
}

TEST(Channel, DefaultEndsAreDisconnected) {
    Sender<int> tx;
    Receiver<int> rx;
    EXPECT_FALSE(tx.send(1));
    EXPECT_EQ(rx.try_receive().status, ReceiveStatus::Disconnected);
}

}  // namespace
}  // namespace velora
