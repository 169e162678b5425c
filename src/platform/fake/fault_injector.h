// The fake platform's fault mode: every call of a faulty wrapper asks the injector whether to fail,
// and fails with the seam's documented failure value (none, false, null, an error code, or a call
// that is silently dropped) with a fixed probability from a seeded generator, so a run repeats
// exactly for the same seed.
#pragma once

#include <cstdint>
#include <random>

namespace velora::platform::fake {

class FaultInjector {
  public:
    FaultInjector(std::uint64_t seed, double probability) : random_(seed), probability_(probability) {}

    // True when this call is to fail. Counts every call and every injected failure.
    bool fail() {
        ++calls_;
        if (probability_ <= 0.0) {
            return false;
        }
        const bool failing = std::uniform_real_distribution<double>(0.0, 1.0)(random_) < probability_;
        failures_ += failing ? 1 : 0;
        return failing;
    }

    void set_probability(double probability) { probability_ = probability; }
    double probability() const { return probability_; }
    std::uint64_t calls() const { return calls_; }
    std::uint64_t failures() const { return failures_; }

  private:
    std::mt19937_64 random_;
    double probability_;
    std::uint64_t calls_ = 0;
    std::uint64_t failures_ = 0;
};

}  // namespace velora::platform::fake
