// A dock window against a real X server (a private Xvfb): an update sends only its dirty rectangle
// (through MIT-SHM where the server has it), and what the window then holds must be the whole new
// picture, as if it had been sent whole: a rectangle copied at the wrong offset or a row cut short
// would leave stale pixels, which reading the window back shows.
// clang-format off
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_dock_window.h"
#include "server_process.h"

namespace velora::platform::x11 {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 40;

// A picture whose every pixel differs from its neighbours' and from another seed's.
std::vector<std::uint32_t> picture(int width, int height, std::uint32_t seed) {
    std::vector<std::uint32_t> p(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // For x = 1, y = 0 and seed 1 this is 7 + 101 = 108, and the pixel becomes 0xFF6C6D93.
            // With seed 2 it is 7 + 202 = 209, so a pixel left over from the other picture shows
            // up.
            const std::uint32_t c = (static_cast<std::uint32_t>(x * 7 + y * 13) + seed * 101U) & 0xFFU;
            p[static_cast<std::size_t>(y * width + x)] =
                0xFF000000U | (c << 16) | ((c ^ seed) << 8) | (255U - c);
        }
    }
    return p;
}

class DockWindowUpload : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = new test::ServerProcess(
            {"Xvfb", "-displayfd", "{fd}", "-nolisten", "tcp", "-screen", "0", "640x480x24"}, true);
        ASSERT_FALSE(server_->report().empty()) << "Xvfb did not start";
        display_ = ":" + server_->report();
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        // Checked for each test, because the suite shares one server and nothing below works
        // without it.
        ASSERT_NE(server_, nullptr);
        x_ = XConnection::open(display_.c_str(), RootEvents::Ignore);
        ASSERT_NE(x_, nullptr);
        window_ = std::make_unique<DockWindow>(*x_, 20, 20, kWidth, kHeight);
        ASSERT_TRUE(window_->valid());
        window_->show();
        // The server must have mapped the window before its pixels are read, as XGetImage fails on
        // one that is not viewable.
        XSync(x_->display(), False);
    }
    void TearDown() override {
        // The window was built on the connection, so it has to go first.
        window_.reset();
        x_.reset();
    }

    // The window's pixels as the server holds them; the alpha byte only where the window has one.
    std::vector<std::uint32_t> read_back(int width, int height) {
        // This waits for a reply, and the server handles a connection's requests in order, so
        // updates sent earlier on it are already in the picture.
        XImage* image = XGetImage(x_->display(), window_->id(), 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        std::vector<std::uint32_t> out;
        if (image == nullptr) {
            // An empty result differs from every expected picture, so a failed read shows up as a
            // failed comparison.
            return out;
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                out.push_back(static_cast<std::uint32_t>(XGetPixel(image, x, y)) & mask());
            }
        }
        XDestroyImage(image);
        return out;
    }
    // Without an ARGB visual the top byte holds no alpha, so it is cleared here and, through
    // masked(), in the expected picture as well.
    std::uint32_t mask() const { return x_->argb_visual() != nullptr ? 0xFFFFFFFFU : 0x00FFFFFFU; }
    // Works on its own copy, so the caller's picture keeps its alpha for the next update.
    std::vector<std::uint32_t> masked(std::vector<std::uint32_t> p) const {
        for (std::uint32_t& v : p) {
            v &= mask();
        }
        return p;
    }

    static test::ServerProcess* server_;
    static std::string display_;
    std::unique_ptr<XConnection> x_;
    std::unique_ptr<DockWindow> window_;
};

test::ServerProcess* DockWindowUpload::server_ = nullptr;
std::string DockWindowUpload::display_;

struct PartCase {
    const char* name;
    // `right` and `bottom` lie just outside, so {63, 39, 64, 40} is a single pixel.
    ScreenRect dirty;  // where the second picture differs from the first
};

class DockWindowPartial : public DockWindowUpload, public ::testing::WithParamInterface<PartCase> {};

TEST_P(DockWindowPartial, ShowsTheWholeNewPictureAfterSendingOnlyItsDirtyPart) {
    const PartCase& c = GetParam();
    const std::vector<std::uint32_t> first = picture(kWidth, kHeight, 1);
    // The rectangle claims one pixel, yet all 64 * 40 = 2560 must be sent, since the window holds
    // no earlier picture to add to.
    ASSERT_TRUE(window_->update(20, 20, kWidth, kHeight, first, ScreenRect{5, 5, 6, 6}));
    EXPECT_EQ(window_->pixels_put(), static_cast<std::uint64_t>(kWidth * kHeight))
        << "a first frame is whole";
    ASSERT_EQ(read_back(kWidth, kHeight), masked(first));

    // The next frame differs from the first inside the rectangle only.
    std::vector<std::uint32_t> second = first;
    const std::vector<std::uint32_t> other = picture(kWidth, kHeight, 2);
    for (int y = c.dirty.top; y < c.dirty.bottom; ++y) {
        for (int x = c.dirty.left; x < c.dirty.right; ++x) {
            const auto i = static_cast<std::size_t>(y * kWidth + x);
            // Only pixels inside the rectangle change, so the rest of the window must still match
            // the first frame.
            second[i] = other[i];
        }
    }
    // pixels_put() is a running total, so the cost of one update is the difference before and
    // after it.
    const std::uint64_t before = window_->pixels_put();
    ASSERT_TRUE(window_->update(20, 20, kWidth, kHeight, second, c.dirty));
    // For the tile {10, 8, 30, 31} this expects 20 * 23 = 460 pixels, and for the empty rectangle
    // 0.
    const ScreenRect part = clamp_to_picture(c.dirty, kWidth, kHeight);
    EXPECT_EQ(window_->pixels_put() - before, static_cast<std::uint64_t>(part.right - part.left) *
                                                  static_cast<std::uint64_t>(part.bottom - part.top))
        << c.name;
    // The count alone would not show a part copied to the wrong place; reading the whole window
    // back does.
    EXPECT_EQ(read_back(kWidth, kHeight), masked(second)) << c.name << ": stale pixels";
}

// The shapes try out the offsets: a tile away from every edge, the very last pixel, rows of full
// width (64 * 8 = 512 pixels), a column one pixel wide, and the two extremes of nothing and the
// whole picture.
INSTANTIATE_TEST_SUITE_P(Parts, DockWindowPartial,
                         ::testing::Values(PartCase{"a tile in the middle", ScreenRect{10, 8, 30, 31}},
                                           PartCase{"one pixel", ScreenRect{63, 39, 64, 40}},
                                           PartCase{"a full-width band", ScreenRect{0, 12, kWidth, 20}},
                                           PartCase{"the left column", ScreenRect{0, 0, 1, kHeight}},
                                           PartCase{"nothing", ScreenRect{}},
                                           PartCase{"all of it", ScreenRect{0, 0, kWidth, kHeight}}));

TEST_F(DockWindowUpload, ANewSizeIsSentWholeWhateverTheRectangleSays) {
    ASSERT_TRUE(window_->update(20, 20, kWidth, kHeight, picture(kWidth, kHeight, 1), ScreenRect{}));
    const std::uint64_t before = window_->pixels_put();
    const std::vector<std::uint32_t> wider = picture(kWidth + 10, kHeight, 3);
    // The rectangle admits to 2 x 2 pixels, but the old picture does not fit the new width, so 74
    // * 40 = 2960 pixels are due.
    ASSERT_TRUE(window_->update(20, 20, kWidth + 10, kHeight, wider, ScreenRect{0, 0, 2, 2}));
    EXPECT_EQ(window_->pixels_put() - before, static_cast<std::uint64_t>((kWidth + 10) * kHeight));
    EXPECT_EQ(read_back(kWidth + 10, kHeight), masked(wider));
}

TEST_F(DockWindowUpload, AMoveWithNothingChangedSendsNoPixels) {
    const std::vector<std::uint32_t> first = picture(kWidth, kHeight, 4);
    // An empty rectangle does not hold back a first frame: the read at the end of the test finds
    // this picture in the window.
    ASSERT_TRUE(window_->update(20, 20, kWidth, kHeight, first, ScreenRect{}));
    const std::uint64_t before = window_->pixels_put();
    // The same picture at a new position with an empty rectangle is a pure move, so the total must
    // not change.
    ASSERT_TRUE(window_->update(60, 50, kWidth, kHeight, first, ScreenRect{}));
    EXPECT_EQ(window_->pixels_put(), before);
    XSync(x_->display(), False);
    ::Window child = 0;
    int x = 0;
    int y = 0;
    // Translating the window's own corner into root coordinates gives its place on the screen,
    // whatever parent it has.
    XTranslateCoordinates(x_->display(), window_->id(), x_->root(), 0, 0, &x, &y, &child);
    EXPECT_EQ(x, 60);
    EXPECT_EQ(y, 50);
    // The picture was not sent again, so it has to have come along with the window.
    EXPECT_EQ(read_back(kWidth, kHeight), masked(first));
}

}  // namespace
}  // namespace velora::platform::x11
