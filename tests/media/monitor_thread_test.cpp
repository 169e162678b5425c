// The real thread over fake sources: it publishes at once and ends on every way it may end.
#include "media/monitor_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

#include "platform/fake/fake_audio_sessions.h"
#include "platform/fake/fake_media_sessions.h"
#include "platform/fake/fake_window_source.h"

namespace velora {
namespace {

using platform::fake::FakeAudioSessionSource;
using platform::fake::FakeMediaSessionSource;
using platform::fake::FakeWindowSource;

// Ten minutes caps a hang and is not an expected delay: a receive returns as soon as a snapshot or
// the disconnect is there.
std::chrono::steady_clock::time_point far_deadline() {
    return std::chrono::steady_clock::now() + std::chrono::minutes(10);
}

// Receives until nothing more arrives: what the channel says then.
ReceiveStatus status_after_the_last(Receiver<MediaSnapshot>& snapshots) {
    // Starting from Received makes the loop run at least once. Queued snapshots are discarded,
    // each receive gets a fresh deadline, and a timeout ends the loop just as a disconnect does.
    ReceiveStatus status = ReceiveStatus::Received;
    while (status == ReceiveStatus::Received) {
        status = snapshots.receive_until(far_deadline()).status;
    }
    return status;
}

// Reports when the thread has released its sources, which it does last, on leaving.
class WatchedAudio final : public platform::AudioSessionSource {
  public:
    explicit WatchedAudio(std::shared_ptr<std::promise<void>> gone) : gone_(std::move(gone)) {}
    // The body runs before the members are destroyed, so gone_ is still valid here. A promise can
    // be set only once, so each WatchedAudio needs a promise of its own.
    ~WatchedAudio() override { gone_->set_value(); }
    std::optional<std::vector<std::unique_ptr<platform::AudioSession>>> default_device_sessions() override {
        return inner_.default_device_sessions();
    }
    std::optional<std::string> process_image_path(std::uint32_t pid) override {
        return inner_.process_image_path(pid);
    }
    std::uint32_t current_process_id() override { return 1; }

    // Public so that start() can add sessions while it still holds the concrete type.
    FakeAudioSessionSource inner_;

  private:
    std::shared_ptr<std::promise<void>> gone_;
};

struct Started {
    MonitorLink link;
    // Ready once the WatchedAudio is destroyed, which lets a test wait for the end without a
    // handle to the thread.
    std::future<void> ended;
};

// The promise is shared because it has to outlive this call: the factory's copy passes it on to
// the WatchedAudio, whose destructor fulfils it later.
Started start() {
    auto gone = std::make_shared<std::promise<void>>();
    Started s;
    s.ended = gone->get_future();
    s.link = start_monitor([gone] {
        MonitorPlatform p;
        auto audio = std::make_unique<WatchedAudio>(gone);
        audio->inner_.add(20, "/usr/bin/player", 0.5F);
        p.audio = std::move(audio);
        p.windows = std::make_unique<FakeWindowSource>();
        auto media = std::make_unique<FakeMediaSessionSource>();
        media->add("player", platform::MediaPlaybackStatus::Playing, platform::MediaPlaybackType::Music,
                   "Song");
        p.media = std::move(media);
        return p;
    });
    return s;
}

TEST(MonitorThread, FirstSnapshotArrivesAtOnceAndShutdownEndsTheThread) {
    Started s = start();
    auto first = s.link.snapshots.receive_until(far_deadline());
    ASSERT_EQ(first.status, ReceiveStatus::Received);
    // The audio session of /usr/bin/player and the media session "player" must merge into one
    // entry, with the key taken from the path and the title from the media session.
    ASSERT_EQ(first.value->size(), 1U);
    EXPECT_EQ(first.value->at(0).key, "exe:/usr/bin/player");
    EXPECT_EQ(first.value->at(0).title, "Song");
    ASSERT_TRUE(s.link.commands.send(SetMute{"exe:/usr/bin/player", true}));
    auto resent = s.link.snapshots.receive_until(far_deadline());
    ASSERT_EQ(resent.status, ReceiveStatus::Received);
    EXPECT_TRUE(resent.value->at(0).muted);
    ASSERT_TRUE(s.link.commands.send(Shutdown{}));
    s.ended.wait();
    EXPECT_EQ(status_after_the_last(s.link.snapshots), ReceiveStatus::Disconnected);
}

// No Shutdown is sent here, so losing the sender must be enough to end the thread.
TEST(MonitorThread, DroppedCommandSenderEndsTheThread) {
    Started s = start();
    s.link.commands.reset();
    s.ended.wait();
    EXPECT_EQ(status_after_the_last(s.link.snapshots), ReceiveStatus::Disconnected);
}

TEST(MonitorThread, DroppedSnapshotReceiverEndsTheThreadAtItsNextSend) {
    Started s = start();
    s.link.snapshots.reset();
    // a volume command is answered with a snapshot at once, which now cannot be sent
    EXPECT_TRUE(s.link.commands.send(SetVolume{"exe:/usr/bin/player", 0.5F}));
    // With the receiver gone there is no channel status left to read, so the release of the
    // sources is the sign that the thread ended.
    s.ended.wait();
}

// The factory returns a platform with no sources set, so the very first receive must report the
// disconnect instead of a snapshot.
TEST(MonitorThread, FactoryWithoutSourcesGivesDisconnectedEnds) {
    MonitorLink link = start_monitor([] { return MonitorPlatform{}; });
    EXPECT_EQ(link.snapshots.receive_until(far_deadline()).status, ReceiveStatus::Disconnected);
}

TEST(MonitorThread, SnapshotsDisconnectOnlyOnceTheSourcesAreReleased) {
    Started s = start();
    EXPECT_TRUE(s.link.wait_at_exit);
    ASSERT_TRUE(s.link.commands.send(Shutdown{}));
    EXPECT_EQ(status_after_the_last(s.link.snapshots), ReceiveStatus::Disconnected);
    // A zero wait only reads the present state. If the channel closed before the sources were
    // released, the promise could still be unset here.
    EXPECT_EQ(s.ended.wait_for(std::chrono::seconds(0)), std::future_status::ready);
}

}  // namespace
}  // namespace velora
