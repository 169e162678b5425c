// The monitor thread's name and stack size come from the thread seam; check them from inside.
#include <gtest/gtest.h>

#if defined(__linux__)
#include <pthread.h>

#include <algorithm>
#include <future>
#include <memory>
#include <ostream>
#include <string>

#include "platform/thread.h"

namespace velora::platform {
namespace {

struct SeenFromInside {
    std::string name;
    std::size_t stack_size = 0;
};

SeenFromInside start_and_look(const std::string& name, std::size_t stack_size) {
    std::promise<SeenFromInside> seen;
    auto result = seen.get_future();
    bool started = start_detached_thread(name, stack_size, [&seen] {
        SeenFromInside inside;
        char buffer[64] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        inside.name = buffer;
        pthread_attr_t attr;
        if (pthread_getattr_np(pthread_self(), &attr) == 0) {
            pthread_attr_getstacksize(&attr, &inside.stack_size);
            pthread_attr_destroy(&attr);
        }
        seen.set_value(inside);
    });
    EXPECT_TRUE(started);
    return started ? result.get() : SeenFromInside{};
}

struct NameCase {
    std::string given;
    std::string expected;
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.given; }
};

class ThreadStartNames : public ::testing::TestWithParam<NameCase> {};

// Twice what a thread gets when nobody asks, so that a start which ignored the size would show.
std::size_t stack_above_the_default() {
    pthread_attr_t attr;
    std::size_t fallback = 0;
    if (pthread_attr_init(&attr) == 0) {
        pthread_attr_getstacksize(&attr, &fallback);
        pthread_attr_destroy(&attr);
    }
    return 2 * std::max<std::size_t>(fallback, 2 * 1024 * 1024);
}

TEST_P(ThreadStartNames, NameIsCutToTheKernelLimitAndStackIsAsAsked) {
    const std::size_t stack = stack_above_the_default();
    SeenFromInside inside = start_and_look(GetParam().given, stack);
    EXPECT_EQ(inside.name, GetParam().expected);
    // glibc hands a new thread the cached stack of an ended one when that is big enough, up to
    // four times the size asked for (the stacks of earlier tests in this process, for one): only
    // the lower bound is the seam's promise.
    EXPECT_GE(inside.stack_size, stack);
}

INSTANTIATE_TEST_SUITE_P(Names, ThreadStartNames,
                         ::testing::Values(NameCase{"velora-media-control", "velora-media-co"},
                                           NameCase{"activate-playing-window", "activate-playin"},
                                           NameCase{"short", "short"},
                                           // a cut never leaves half of a UTF-8 sequence
                                           NameCase{"abcdefghijklmn\xC3\xA9", "abcdefghijklmn"}));

TEST(ThreadStart, ImpossibleStackSizeFailsAndDropsTheBody) {
    auto owned = std::make_shared<int>(7);
    std::weak_ptr<int> watch = owned;
    bool started = start_detached_thread("x", 1, [held = std::move(owned)] { (void)held; });
    EXPECT_FALSE(started);
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace velora::platform
#endif
