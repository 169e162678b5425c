// One poll of the MPRIS players against a private session bus: players that never answer cost the
// poll its one deadline, not a bound each; a player that stops answering keeps its last state; a
// title far over the cap arrives cut at a character. The test's players are connections of its own:
// "hung" ones never read their socket, an answering one is served by a thread.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/mpris/mpris_sessions.h"
#include "server_process.h"
#include "support/temp_dir.h"
#include "text/peer_text.h"
#include "text/utf.h"

namespace velora::platform::mpris {
namespace {

using namespace std::chrono_literals;

// What an answering player says beyond its title.
struct PlayerFacts {
    bool can_previous = false;
    bool can_next = true;
    std::string art_url;      // none when empty
    bool with_status = true;  // false: the status read is answered with an error (no such property)
};

// A player that answers PlaybackStatus "Playing", CanGoPrevious / CanGoNext and a Metadata with
// `title` (and an mpris:artUrl when it has one), from a thread, until it is told to hang (then it
// reads nothing more) or is destroyed.
class AnsweringPlayer {
  public:
    AnsweringPlayer(const char* name, std::string title, PlayerFacts facts = {})
        : title_(std::move(title)), facts_(std::move(facts)) {
        EXPECT_GE(sd_bus_open_user(&bus_), 0);
        EXPECT_GE(sd_bus_add_object(bus_, &slot_, "/org/mpris/MediaPlayer2", on_call, this), 0);
        EXPECT_GE(sd_bus_request_name(bus_, name, 0), 0) << name;
        thread_ = std::thread([this] {
            while (!stop_) {
                if (!hang_) {
                    while (sd_bus_process(bus_, nullptr) > 0) {
                    }
                }
                sd_bus_wait(bus_, 20'000);
            }
        });
    }
    ~AnsweringPlayer() {
        stop_ = true;
        thread_.join();
        sd_bus_slot_unref(slot_);
        sd_bus_flush_close_unref(bus_);
    }
    AnsweringPlayer(const AnsweringPlayer&) = delete;
    AnsweringPlayer& operator=(const AnsweringPlayer&) = delete;

    void hang() { hang_ = true; }
    int metadata_reads() const { return metadata_reads_; }

  private:
    static int on_call(sd_bus_message* m, void* userdata, sd_bus_error* /*error*/) {
        auto* self = static_cast<AnsweringPlayer*>(userdata);
        if (sd_bus_message_is_method_call(m, "org.freedesktop.DBus.Properties", "Get") <= 0) {
            return 0;
        }
        const char* interface = nullptr;
        const char* property = nullptr;
        if (sd_bus_message_read(m, "ss", &interface, &property) < 0) {
            return 0;
        }
        const std::string p(property);
        sd_bus_message* reply = nullptr;
        sd_bus_message_new_method_return(m, &reply);
        if (p == "PlaybackStatus" && self->facts_.with_status) {
            sd_bus_message_append(reply, "v", "s", "Playing");
        } else if (p == "CanGoPrevious" || p == "CanGoNext") {
            sd_bus_message_append(
                reply, "v", "b",
                static_cast<int>(p == "CanGoNext" ? self->facts_.can_next : self->facts_.can_previous));
        } else if (p == "Metadata") {
            ++self->metadata_reads_;
            sd_bus_message_open_container(reply, 'v', "a{sv}");
            sd_bus_message_open_container(reply, 'a', "{sv}");
            sd_bus_message_append(reply, "{sv}", "xesam:title", "s", self->title_.c_str());
            sd_bus_message_append(reply, "{sv}", "xesam:artist", "as", 2, "First", "Second");
            if (!self->facts_.art_url.empty()) {
                sd_bus_message_append(reply, "{sv}", "mpris:artUrl", "s", self->facts_.art_url.c_str());
            }
            sd_bus_message_close_container(reply);
            sd_bus_message_close_container(reply);
        } else {
            sd_bus_message_unref(reply);
            return sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.UnknownProperty", "none");
        }
        sd_bus_send(nullptr, reply, nullptr);
        sd_bus_message_unref(reply);
        return 1;
    }

    std::string title_;
    PlayerFacts facts_;
    sd_bus* bus_ = nullptr;
    sd_bus_slot* slot_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> hang_{false};
    std::atomic<int> metadata_reads_{0};
};

class MprisDeadline : public ::testing::Test {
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
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (!std::filesystem::exists(socket) && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_TRUE(std::filesystem::exists(socket)) << "the bus did not start";
        ASSERT_GE(sd_bus_open_user(&hung_), 0);
    }
    void TearDown() override { sd_bus_flush_close_unref(hung_); }

    // Names owned by a connection that never reads its socket again.
    void own_hung(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string name = "org.mpris.MediaPlayer2.hung" + std::to_string(i);
            ASSERT_GE(sd_bus_request_name(hung_, name.c_str(), 0), 0) << name;
        }
    }

    static std::shared_ptr<MediaSession> playing(const std::vector<std::shared_ptr<MediaSession>>& sessions) {
        for (const auto& s : sessions) {
            auto info = s->playback_info(kShortWait);
            if (info && info->status == MediaPlaybackStatus::Playing) {
                return s;
            }
        }
        return nullptr;
    }

    static constexpr Duration kDeadline = 500ms;
    static constexpr Duration kShortWait = 10ms;
    test::TempDir dir_;
    std::unique_ptr<test::ServerProcess> bus_;
    sd_bus* hung_ = nullptr;
};

TEST_F(MprisDeadline, TwentyNamesThatNeverAnswerCostThePollOneDeadline) {
    own_hung(20);
    AnsweringPlayer good("org.mpris.MediaPlayer2.zgood", "Good Title");
    MprisSessionSource source;
    auto manager = source.request_manager(kDeadline);
    ASSERT_NE(manager, nullptr);
    for (int poll = 0; poll < 3; ++poll) {
        SCOPED_TRACE(poll);
        const auto start = std::chrono::steady_clock::now();
        auto sessions = manager->sessions(kDeadline);
        const auto took = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(sessions.has_value());
        // Read one by one, the hung names would take 20 bounds; together they take the deadline.
        EXPECT_LT(took, kDeadline + 700ms);
        auto session = playing(*sessions);
        ASSERT_NE(session, nullptr) << "the answering player is missing";
        auto meta = session->fetch_metadata(kShortWait);
        ASSERT_TRUE(meta.has_value());
        EXPECT_EQ(meta->title, "Good Title");
        EXPECT_EQ(meta->artist, "First");
        // Whether it can skip came in the same poll.
        auto info = session->playback_info(kShortWait);
        ASSERT_TRUE(info.has_value());
        EXPECT_FALSE(info->can_previous);
        EXPECT_TRUE(info->can_next);
    }
}

// The skip flags and the cover come with the poll's answers; the picture is read and decoded off
// the poll, within its bound; a network address is no cover.
TEST_F(MprisDeadline, SkipFlagsAndACoverOnThisMachineComeWithThePoll) {
    const auto png =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "covers" / "inputs" / "rgba.png";
    const auto copy = dir_.path() / "cover file.png";
    std::filesystem::copy_file(png, copy);
    AnsweringPlayer local(
        "org.mpris.MediaPlayer2.local", "Local",
        PlayerFacts{true, false, "file://" + copy.parent_path().string() + "/cover%20file.png"});
    AnsweringPlayer web("org.mpris.MediaPlayer2.web", "Web",
                        PlayerFacts{false, true, "https://example.com/a.png"});
    MprisSessionSource source;
    auto manager = source.request_manager(kDeadline);
    ASSERT_NE(manager, nullptr);
    auto sessions = manager->sessions(kDeadline);
    ASSERT_TRUE(sessions.has_value());
    ASSERT_EQ(sessions->size(), 2U);
    for (const auto& session : *sessions) {
        auto meta = session->fetch_metadata(kShortWait);
        auto info = session->playback_info(kShortWait);
        ASSERT_TRUE(meta.has_value() && meta->title.has_value() && info.has_value());
        SCOPED_TRACE(*meta->title);
        if (*meta->title == "Web") {
            EXPECT_FALSE(info->can_previous);
            EXPECT_TRUE(info->can_next);
            EXPECT_FALSE(meta->cover_source.has_value());
            auto none = session->start_cover_fetch(kCoverEdgePixels, 1500ms)->wait(kShortWait);
            ASSERT_TRUE(none.has_value());  // ended at once: there is nothing to read
            EXPECT_FALSE(none->has_value());
            continue;
        }
        EXPECT_TRUE(info->can_previous);
        EXPECT_FALSE(info->can_next);
        ASSERT_TRUE(meta->cover_source.has_value());
        EXPECT_TRUE(meta->cover_source->starts_with("file:"));
        auto fetch = session->start_cover_fetch(kCoverEdgePixels, 1500ms);
        auto picture = fetch->wait(1500ms);
        ASSERT_TRUE(picture.has_value() && picture->has_value()) << "the picture did not come";
        EXPECT_FALSE((*picture)->empty());
        EXPECT_LE((*picture)->width, kCoverEdgePixels);
        EXPECT_EQ((*picture)->width, (*picture)->height);
    }
}

std::string base64(const std::string& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0U);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            out += k <= n ? kDigits[(v >> (18 - 6 * k)) & 63U] : '=';
        }
    }
    return out;
}

// An inline picture is taken from the artUrl itself; one longer than the cap is no cover, not a
// cut one.
TEST_F(MprisDeadline, AnInlinePictureIsTakenAndOneOverTheCapIsNone) {
    std::ifstream file(
        std::filesystem::path(__FILE__).parent_path().parent_path() / "covers" / "inputs" / "rgba.png",
        std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(png.empty());
    AnsweringPlayer inline_player("org.mpris.MediaPlayer2.inline", "Inline",
                                  PlayerFacts{false, true, "data:image/png;base64," + base64(png)});
    AnsweringPlayer huge("org.mpris.MediaPlayer2.huge", "Huge",
                         PlayerFacts{false, true, "data:image/png;base64," + std::string(12U << 20U, 'A')});
    MprisSessionSource source;
    auto manager = source.request_manager(kDeadline);
    ASSERT_NE(manager, nullptr);
    auto sessions = manager->sessions(2s);
    ASSERT_TRUE(sessions.has_value());
    ASSERT_EQ(sessions->size(), 2U);
    for (const auto& session : *sessions) {
        auto meta = session->fetch_metadata(kShortWait);
        ASSERT_TRUE(meta.has_value() && meta->title.has_value());
        SCOPED_TRACE(*meta->title);
        if (*meta->title == "Huge") {
            EXPECT_FALSE(meta->cover_source.has_value());
            continue;
        }
        ASSERT_TRUE(meta->cover_source.has_value());
        EXPECT_TRUE(meta->cover_source->starts_with("data:"));
        auto picture = session->start_cover_fetch(kCoverEdgePixels, 1500ms)->wait(1500ms);
        ASSERT_TRUE(picture.has_value() && picture->has_value()) << "the picture did not come";
        EXPECT_FALSE((*picture)->empty());
    }
}

// The test's bus keeps the daemon's built-in limit of 128 open calls per connection. Names that
// never answer hold one call each (their status read), so sixty of them leave room for the player
// that answers; one call of each kind per name would fill the limit, and the bus would refuse the
// answering player's reads.
TEST_F(MprisDeadline, SixtyNamesThatNeverAnswerLeaveTheBusRoomForTheOthers) {
    own_hung(60);
    AnsweringPlayer good("org.mpris.MediaPlayer2.zgood", "Good Title");
    MprisSessionSource source;
    auto manager = source.request_manager(kDeadline);
    ASSERT_NE(manager, nullptr);
    for (int poll = 0; poll < 4; ++poll) {
        SCOPED_TRACE(poll);
        auto sessions = manager->sessions(kDeadline);
        ASSERT_TRUE(sessions.has_value());
        auto session = playing(*sessions);
        ASSERT_NE(session, nullptr) << "the answering player is missing";
        auto meta = session->fetch_metadata(kShortWait);
        ASSERT_TRUE(meta.has_value());
        EXPECT_EQ(meta->title, "Good Title");
    }
}

// The other reads follow the status answer; an error there is an answer too, so a player without
// the property still has its metadata read.
TEST_F(MprisDeadline, APlayerWithoutAStatusStillHasItsMetadataRead) {
    PlayerFacts facts;
    facts.with_status = false;
    AnsweringPlayer player("org.mpris.MediaPlayer2.nostatus", "No Status", facts);
    MprisSessionSource source;
    auto manager = source.request_manager(kDeadline);
    ASSERT_NE(manager, nullptr);
    for (int poll = 0; poll < 2; ++poll) {
        SCOPED_TRACE(poll);
        auto sessions = manager->sessions(kDeadline);
        ASSERT_TRUE(sessions.has_value());
        ASSERT_EQ(sessions->size(), 1U);
        auto meta = sessions->front()->fetch_metadata(kShortWait);
        ASSERT_TRUE(meta.has_value());
        EXPECT_EQ(meta->title, "No Status");
    }
}

TEST_F(MprisDeadline, APlayerThatStopsAnsweringKeepsItsLastState) {
    AnsweringPlayer good("org.mpris.MediaPlayer2.good", "Kept Title");
    MprisSessionSource source;
    auto manager = source.request_manager(kDeadline);
    ASSERT_NE(manager, nullptr);
    auto first = manager->sessions(kDeadline);
    ASSERT_TRUE(first.has_value());
    ASSERT_NE(playing(*first), nullptr);

    good.hang();
    for (int poll = 0; poll < 3; ++poll) {
        SCOPED_TRACE(poll);
        auto later = manager->sessions(kDeadline);
        ASSERT_TRUE(later.has_value());
        auto session = playing(*later);
        ASSERT_NE(session, nullptr) << "the silent player lost its state";
        auto meta = session->fetch_metadata(kShortWait);
        ASSERT_TRUE(meta.has_value());
        EXPECT_EQ(meta->title, "Kept Title");
    }
}

TEST_F(MprisDeadline, ATitleOverTheCapArrivesCutAtACharacter) {
    std::string title;
    while (title.size() < 200'000) {
        title += "\xE6\x97\xA5";  // 日, three bytes
    }
    AnsweringPlayer good("org.mpris.MediaPlayer2.long", title);
    MprisSessionSource source;
    auto manager = source.request_manager(kDeadline);
    ASSERT_NE(manager, nullptr);
    auto sessions = manager->sessions(kDeadline);
    ASSERT_TRUE(sessions.has_value());
    auto session = playing(*sessions);
    ASSERT_NE(session, nullptr);
    auto meta = session->fetch_metadata(kShortWait);
    ASSERT_TRUE(meta.has_value() && meta->title.has_value());
    EXPECT_LE(meta->title->size(), kPeerTextMaxBytes);
    EXPECT_GT(meta->title->size(), kPeerTextMaxBytes - 3);
    EXPECT_TRUE(is_valid_utf8(*meta->title));
    EXPECT_EQ(*meta->title, title.substr(0, meta->title->size()));
}

// A title of megabytes is read and checked whole by the bus library before it is cut: such a player
// is read again only at the longest back-off, its cut title kept meanwhile, while a player beside it
// is read at every poll.
TEST_F(MprisDeadline, APlayerWithAHugeTitleIsReadOnceNotAtEveryPoll) {
    AnsweringPlayer heavy("org.mpris.MediaPlayer2.heavy", std::string(1'000'000, 'h'));
    AnsweringPlayer plain("org.mpris.MediaPlayer2.plain", "Plain Title");
    MprisSessionSource source;
    auto manager = source.request_manager(kDeadline);
    ASSERT_NE(manager, nullptr);
    constexpr int kPolls = 5;
    for (int poll = 0; poll < kPolls; ++poll) {
        SCOPED_TRACE(poll);
        auto sessions = manager->sessions(kDeadline);
        ASSERT_TRUE(sessions.has_value());
        ASSERT_EQ(sessions->size(), 2U);
        for (const auto& session : *sessions) {
            auto meta = session->fetch_metadata(kShortWait);
            ASSERT_TRUE(meta.has_value() && meta->title.has_value()) << "a title was lost";
            EXPECT_TRUE(*meta->title == "Plain Title" || *meta->title == std::string(kPeerTextMaxBytes, 'h'))
                << *meta->title;
        }
    }
    EXPECT_EQ(heavy.metadata_reads(), 1);
    EXPECT_EQ(plain.metadata_reads(), kPolls);
}

}  // namespace
}  // namespace velora::platform::mpris
