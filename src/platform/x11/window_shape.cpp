#include "platform/x11/window_shape.h"

#include <X11/extensions/shape.h>

#include <algorithm>
#include <limits>

namespace velora::platform::x11 {

void cut_window_to(Display* d, ::Window w, const std::vector<OutlineRect>& outline) {
    // The protocol's rectangles are 16-bit; a window is never larger than that.
    constexpr int kMax = std::numeric_limits<short>::max();
    std::vector<XRectangle> rects;
    rects.reserve(outline.size());
    for (const OutlineRect& r : outline) {
        rects.push_back(XRectangle{static_cast<short>(std::min(r.x, kMax)),
                                   static_cast<short>(std::min(r.y, kMax)),
                                   static_cast<unsigned short>(std::min(r.width, kMax)),
                                   static_cast<unsigned short>(std::min(r.height, kMax))});
    }
    XShapeCombineRectangles(d, w, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()), ShapeSet,
                            YXBanded);
}

void uncut_window(Display* d, ::Window w) {
    XShapeCombineMask(d, w, ShapeBounding, 0, 0, None, ShapeSet);
}

}  // namespace velora::platform::x11
