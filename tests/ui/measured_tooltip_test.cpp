// A tooltip drawn wider than its width estimate: the frame step, hit testing and the presenter lay
// the dock out with the same text measure, so once the tooltip shows the dock is drawn once and
// then left alone while nothing changes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "dock_steps.h"
#include "platform/fake/recording_canvas.h"
#include "ui/present_dock.h"

namespace velora {
namespace {

using namespace std::chrono_literals;
using test::item;

// Measures every text far wider than the per-character estimate.
class WideMeasure final : public platform::TextMeasure {
  public:
    float text_width(std::string_view, float, bool, platform::TextLanguage, float) override { return 230.0F; }
};

// The recording canvases with the wide measure, as a backend's factory hands out its own.
class WideCanvases final : public platform::CanvasFactory {
  public:
    std::unique_ptr<platform::Canvas> open(platform::Bitmap& target, float scale) noexcept override {
        return recording.open(target, scale);
    }
    platform::TextMeasure* text_measure() noexcept override { return &measure; }

    platform::fake::RecordingCanvasFactory recording;
    WideMeasure measure;
};

class MeasuredTooltipTest : public ::testing::Test, public test::DockSteps {
  protected:
    MeasuredTooltipTest() {
        // What start-up wires: the core's presenter on the backend's canvases, and their measure
        // for layout.
        state.services.text_measure = canvases.text_measure();
        state.services.present_dock = [this](AppState& st, std::size_t index) {
            presented.push_back(index);
            present_dock(st, index, canvases);
        };
    }

    WideCanvases canvases;
};

TEST_F(MeasuredTooltipTest, ShownTooltipIsDrawnOnceAndThenLeftAlone) {
    MediaItem one = item("exe:a");
    one.title = "T";  // estimated far narrower than it is measured
    state.items = {one};
    settle();
    rest_on_tile(test::kPrimary, 0);
    ASSERT_TRUE(dock().tooltip_visible);
    ASSERT_TRUE(dock().laid_out.layout.tooltip_present);
    // The card is as wide as measured (230 + 24 units), and the window holds it.
    EXPECT_FLOAT_EQ(dock().laid_out.layout.tooltip.width, 230.0F + 24.0F + 16.0F);
    EXPECT_GE(static_cast<float>(dock().window_rect.width), dock().laid_out.layout.tooltip.width);

    presented.clear();
    for (int i = 0; i < 20; ++i) {
        step();
    }
    EXPECT_TRUE(presented.empty()) << presented.size() << " frames drawn while nothing changed";
    EXPECT_FALSE(dock().dirty);
}

}  // namespace
}  // namespace velora
