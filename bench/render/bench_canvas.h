// The canvas the render benchmarks draw on: the Cairo canvas of the Linux build, the GDI+ canvas
// of the Windows build (run under Wine). The benchmarks are the same frames on either.
#pragma once

#include <memory>
#include <optional>

#include "platform/bitmap.h"
#include "platform/canvas.h"

#ifdef _WIN32
#include <windows.h>
// windows.h first: the headers below build on its types.
// clang-format off
#include <objidl.h>
#include <gdiplus.h>
// clang-format on

#include "platform/win32/win32_gdiplus_canvas.h"
#else
#include "platform/cairo/cairo_canvas.h"
#endif

namespace velora::bench {

#ifdef _WIN32

// GDI+ runs for as long as the executable does, as in the program.
class GdiplusSession {
  public:
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token_, &input, nullptr);
    }
    ~GdiplusSession() {
        if (token_ != 0) {
            Gdiplus::GdiplusShutdown(token_);
        }
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

  private:
    ULONG_PTR token_ = 0;
};

inline bool start_canvas_library() {
    static GdiplusSession session;
    return true;
}
// Started before main, so that every factory below is made with GDI+ running.
inline const bool kCanvasLibraryStarted = start_canvas_library();

using CanvasFactory = platform::win32::GdiplusCanvasFactory;

// Factories that keep no layer picture. Warm ones keep what the program keeps for its session once a
// frame has been drawn (GDI+ keeps the font families and the measured widths; it lays out every text
// as it draws it), cold ones nothing at all.
class FreshCanvases {
  public:
    explicit FreshCanvases(bool cold) : cold_(cold) {}
    platform::CanvasFactory& next() {
        if (cold_ || !factory_) {
            factory_.reset();
            factory_.emplace();
        } else {
            factory_->drop_kept_layers();
        }
        return *factory_;
    }

  private:
    bool cold_;
    std::optional<CanvasFactory> factory_;
};

// A canvas that draws every call as it comes, keeping nothing.
class DirectCanvases {
  public:
    std::unique_ptr<platform::Canvas> open(platform::Bitmap& target, float scale) {
        return factory_.open_unlayered(target, scale);
    }

  private:
    CanvasFactory factory_;
};

#else

using CanvasFactory = platform::cairo::CairoCanvasFactory;

// Factories that keep no layer picture. Warm ones share the program's text cache (every text of a
// panel is shaped once the panel has been shown in the session), cold ones keep nothing at all.
class FreshCanvases {
  public:
    explicit FreshCanvases(bool cold) : texts_(cold ? nullptr : platform::cairo::make_cairo_text_cache()) {}
    platform::CanvasFactory& next() {
        factory_.reset();
        factory_.emplace(texts_);
        return *factory_;
    }

  private:
    std::shared_ptr<platform::cairo::CairoText> texts_;
    std::optional<CanvasFactory> factory_;
};

class DirectCanvases {
  public:
    std::unique_ptr<platform::Canvas> open(platform::Bitmap& target, float scale) {
        return platform::cairo::open_cairo_canvas(target, scale);
    }
};

#endif

}  // namespace velora::bench
