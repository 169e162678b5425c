// Protocol errors belong to the connection that received them: the monitor's window survey, an
// activation thread and the UI thread each hold a connection of their own, and an error on one
// (a window that vanished under a request) must not be reported by another.
#include <X11/Xproto.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/x11/x11_connection.h"
#include "server_process.h"

namespace velora::platform::x11 {
namespace {

class ConnectionErrors : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = new test::ServerProcess(
            {"Xvfb", "-displayfd", "{fd}", "-nolisten", "tcp", "-screen", "0", "320x240x24"}, true);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_FALSE(server_->report().empty()) << "Xvfb did not start";
        display_ = ":" + server_->report();
    }

    // A request on a window id no client owns: the server answers BadWindow.
    static void fail_a_request(XConnection& x) { XMapWindow(x.display(), 0x1FFFFFFF); }

    static test::ServerProcess* server_;
    std::string display_;
};

test::ServerProcess* ConnectionErrors::server_ = nullptr;

TEST_F(ConnectionErrors, EachConnectionReportsOnlyItsOwnErrorsAndOnlyOnce) {
    auto a = XConnection::open(display_.c_str(), RootEvents::Ignore);
    auto b = XConnection::open(display_.c_str(), RootEvents::Ignore);
    ASSERT_TRUE(a && b);

    fail_a_request(*a);
    EXPECT_EQ(b->sync_and_take_error(), 0);
    EXPECT_EQ(a->sync_and_take_error(), BadWindow);
    EXPECT_EQ(a->sync_and_take_error(), 0) << "taken once";

    fail_a_request(*b);
    XSync(b->display(), False);  // received, not yet taken
    EXPECT_EQ(a->sync_and_take_error(), 0);
    EXPECT_EQ(b->sync_and_take_error(), BadWindow);
}

TEST_F(ConnectionErrors, AConnectionClosedWithAnErrorUnreadLeavesTheOthersWorking) {
    auto survivor = XConnection::open(display_.c_str(), RootEvents::Ignore);
    {
        auto closed = XConnection::open(display_.c_str(), RootEvents::Ignore);
        ASSERT_TRUE(closed);
        fail_a_request(*closed);
    }  // closed with its error unread
    ASSERT_TRUE(survivor);
    fail_a_request(*survivor);
    EXPECT_EQ(survivor->sync_and_take_error(), BadWindow);
}

}  // namespace
}  // namespace velora::platform::x11
