// The MPRIS players are listed once and then kept by the bus's NameOwnerChanged signals: players
// that come, go, or were there before the first listing must be the ones a fresh listing gives.
// A private session bus; the test's own connection takes and drops the players' names.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/mpris/mpris_sessions.h"
#include "server_process.h"
#include "support/temp_dir.h"

namespace velora::platform::mpris {
namespace {

// Gives each test its own bus daemon, with socket and config in a temporary directory. The test
// takes and drops names on `players_`, while the manager comes from a separate source, so a change
// reaches the manager only through the bus. Nothing here runs sd_bus_process on `players_`, so
// calls made to a player go unanswered and the tests check counts of names, not titles or states.
class MprisNames : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string socket = (dir_.path() / "bus").string();
        const std::string config = (dir_.path() / "bus.conf").string();
        std::ofstream(config)
            << "<busconfig><type>session</type><listen>unix:path=" << socket
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy></busconfig>\n";
        bus_ = std::make_unique<test::ServerProcess>(
            std::vector<std::string>{"dbus-daemon", "--nofork", "--nopidfile", "--config-file=" + config});
        // Must come before any connection is opened: sd_bus_open_user takes the address from this
        // variable, and would otherwise reach the user's real session bus.
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
        ASSERT_TRUE(eventually([&] { return std::filesystem::exists(socket); })) << "the bus did not start";
        ASSERT_GE(sd_bus_open_user(&players_), 0);
    }
    // Also runs when SetUp stopped early; `players_` is then still null, which sd-bus accepts
    // here.
    void TearDown() override { sd_bus_flush_close_unref(players_); }

    // Tests the condition before the clock, so one that already holds returns without a sleep. The
    // limit is not checked during a call of `done`, so a slow call can overrun the ten seconds.
    static bool eventually(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // A failed ASSERT leaves only this helper; the test goes on with its next line.
    void own(const char* name) { ASSERT_GE(sd_bus_request_name(players_, name, 0), 0) << name; }
    void drop(const char* name) { ASSERT_GE(sd_bus_release_name(players_, name), 0) << name; }

    // How many players the manager reports; -1 when the listing failed.
    int players(MediaSessionManager& manager) {
        auto sessions = manager.sessions(std::chrono::milliseconds(500));
        return sessions ? static_cast<int>(sessions->size()) : -1;
    }

    // Declared before `bus_`, so the daemon is destroyed before the directory that holds its
    // socket.
    test::TempDir dir_;
    std::unique_ptr<test::ServerProcess> bus_;
    sd_bus* players_ = nullptr;
};

TEST_F(MprisNames, PlayersThatComeAndGoAreThoseAListingWouldGive) {
    own("org.mpris.MediaPlayer2.early");
    // Outside the org.mpris.MediaPlayer2 prefix, so the first count is 1, not 2.
    own("org.example.NotAPlayer");
    MprisSessionSource source;
    auto manager = source.request_manager(std::chrono::milliseconds(500));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(players(*manager), 1);

    struct Step {
        const char* what;
        std::function<void()> change;
        int players;
    };
    // The order matters: each step starts from the names the one before left, so the counts run 1,
    // 2, 1, 2, 0.
    const Step steps[] = {
        {"a second player", [&] { own("org.mpris.MediaPlayer2.late.instance7"); }, 2},
        {"the first player gone", [&] { drop("org.mpris.MediaPlayer2.early"); }, 1},
        {"the first player back", [&] { own("org.mpris.MediaPlayer2.early"); }, 2},
        {"both gone",
         [&] {
             drop("org.mpris.MediaPlayer2.early");
             drop("org.mpris.MediaPlayer2.late.instance7");
         },
         0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_TRUE(eventually([&] { return players(*manager) == step.players; }));
    }
}

TEST_F(MprisNames, ABusThatGoesAwayFailsTheListing) {
    MprisSessionSource source;
    auto manager = source.request_manager(std::chrono::milliseconds(500));
    ASSERT_NE(manager, nullptr);
    // An answer of 0 first shows that an empty bus is not a failure, so the later -1 can only come
    // from losing the bus.
    ASSERT_EQ(players(*manager), 0);
    bus_.reset();
    EXPECT_TRUE(eventually([&] { return players(*manager) == -1; }));
}

}  // namespace
}  // namespace velora::platform::mpris
