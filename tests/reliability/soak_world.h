// Random but repeatable desktops for the fault soak: apps that come and go with hostile names,
// titles and ids, windows anywhere, sessions in any state, and the invariants every snapshot the
// monitor sends must keep.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "media/media_item.h"
#include "platform/fake/fake_audio_sessions.h"
#include "platform/fake/fake_media_sessions.h"
#include "platform/fake/fake_window_source.h"

namespace velora::test {

class SoakRandom {
  public:
    explicit SoakRandom(std::uint64_t seed) : engine_(seed) {}

    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_) < p; }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
    float unit() { return std::uniform_real_distribution<float>(0.0F, 1.0F)(engine_); }
    // Plain words, words with separators, CJK, invalid UTF-8, control characters, long texts.
    std::string text();

  private:
    std::mt19937_64 engine_;
};

// One scripted desktop; `reshuffle` changes part of it the way a poll would find it changed.
class SoakWorld {
  public:
    static constexpr std::uint32_t kFirstPid = 100;
    static constexpr int kApps = 12;

    SoakWorld(platform::fake::FakeAudioSessionSource& audio, platform::fake::FakeWindowSource& windows,
              platform::fake::FakeMediaSessionSource& media)
        : audio_(audio), windows_(windows), media_(media) {}

    void reshuffle(SoakRandom& random);

  private:
    void rebuild_app(SoakRandom& random, int app);

    platform::fake::FakeAudioSessionSource& audio_;
    platform::fake::FakeWindowSource& windows_;
    platform::fake::FakeMediaSessionSource& media_;
};

// Empty when the snapshot keeps every invariant, else what broke first.
std::string snapshot_fault(const MediaSnapshot& items);

}  // namespace velora::test
