#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include "platform/win32/win32_core_audio.h"
#include "platform/win32/win32_system.h"

namespace velora::platform::win32 {
namespace {

class CoreAudioTest : public ::testing::Test {
  protected:
    void SetUp() override { com_ = CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
    void TearDown() override {
        if (SUCCEEDED(com_)) {
            CoUninitialize();
        }
    }
    HRESULT com_ = E_FAIL;
    CoreAudioSessionSource source_;
};

TEST_F(CoreAudioTest, ProcessImagePathOfThisProcess) {
    EXPECT_EQ(source_.current_process_id(), GetCurrentProcessId());
    const auto path = source_.process_image_path(source_.current_process_id());
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, WindowsSystem().executable_path());
}

TEST_F(CoreAudioTest, ProcessImagePathOfNoProcessIsNone) {
    // Process ids are multiples of four; this one is never handed out.
    EXPECT_EQ(source_.process_image_path(0xFFFFFFFDu), std::nullopt);
}

// Whatever the machine's audio offers (Wine without a sound driver: no device), enumerating twice
// gives consistent answers and every session can be read without failing as a whole.
TEST_F(CoreAudioTest, DefaultDeviceSessionsAreReadable) {
    auto first = source_.default_device_sessions();
    auto second = source_.default_device_sessions();
    EXPECT_EQ(first.has_value(), second.has_value());
    if (!first) {
        return;
    }
    for (auto& session : *first) {
        const auto state = session->state();
        if (state) {
            EXPECT_LE(static_cast<int>(*state), 2);
        }
        if (auto volume = session->volume()) {
            if (const auto level = volume->master_volume()) {
                EXPECT_GE(*level, 0.0f);
                EXPECT_LE(*level, 1.0f);
            }
        }
        if (const auto peak = session->peak()) {
            EXPECT_GE(*peak, 0.0f);
        }
    }
}

}  // namespace
}  // namespace velora::platform::win32
