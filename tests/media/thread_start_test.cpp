// The monitor thread's name and stack size come from the thread seam; check them from inside.
#include <gtest/gtest.h>

#if defined(__linux__)
#include <pthread.h>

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

TEST_P(ThreadStartNames, NameIsCutToTheKernelLimitAndStackIsAsAsked) {
    constexpr std::size_t kStack = 2 * 1024 * 1024;
    SeenFromInside inside = start_and_look(GetParam().given, kStack);
    EXPECT_EQ(inside.name, GetParam().expected);
    // glibc may hand over a larger cached stack of an ended thread; never a smaller one.
    EXPECT_GE(inside.stack_size, kStack);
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
