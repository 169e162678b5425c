#include "render/frame_damage.h"

namespace velora {
namespace {

bool same_layer(const platform::ShownLayer& a, const platform::ShownLayer& b) {
    return a.content != 0 && a == b;
}

}  // namespace

ScreenRect frame_damage(const ShownFrame* last, const ShownFrame& now) {
    const ScreenRect whole = whole_picture(now.width, now.height);
    if (last == nullptr || last->width != now.width || last->height != now.height ||
        last->scale != now.scale || last->opacity_level != now.opacity_level || !last->complete ||
        !now.complete) {
        return whole;
    }
    // Pair each layer of this frame with the first unpaired one of the last frame shown the same way
    // in the same place. A few dozen layers a frame: the quadratic walk allocates nothing.
    constexpr std::size_t kUnpaired = static_cast<std::size_t>(-1);
    ScreenRect dirty;
    std::vector<bool> paired(last->layers.size(), false);
    std::size_t previous = 0;
    bool first = true;
    for (const platform::ShownLayer& layer : now.layers) {
        std::size_t match = kUnpaired;
        for (std::size_t i = 0; i < last->layers.size(); ++i) {
            if (!paired[i] && same_layer(layer, last->layers[i])) {
                match = i;
                break;
            }
        }
        if (match == kUnpaired) {
            dirty = unite(dirty, layer.box);
            continue;
        }
        // Layers both frames show, stacked in another order, blend otherwise where they overlap.
        if (!first && match < previous) {
            return whole;
        }
        paired[match] = true;
        previous = match;
        first = false;
    }
    for (std::size_t i = 0; i < last->layers.size(); ++i) {
        if (!paired[i]) {
            dirty = unite(dirty, last->layers[i].box);
        }
    }
    return clamp_to_picture(dirty, now.width, now.height);
}

}  // namespace velora
