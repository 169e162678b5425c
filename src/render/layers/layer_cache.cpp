#include "render/layers/layer_cache.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace velora::render {
namespace {

std::size_t picture_bytes(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4U;
}

std::size_t picture_bytes(const DeviceBox& box) {
    return picture_bytes(box.width, box.height);
}

bool covers(const RectF& clip, float scale, const DeviceBox& ink) {
    const double s = scale;
    return clip.x * s <= ink.x && clip.y * s <= ink.y &&
           (static_cast<double>(clip.x) + clip.width) * s >= ink.x + ink.width &&
           (static_cast<double>(clip.y) + clip.height) * s >= ink.y + ink.height;
}

bool inside(const DeviceBox& box, int width, int height) {
    return box.x >= 0 && box.y >= 0 && box.x + box.width <= width && box.y + box.height <= height;
}

// The pixels a layer may touch; its content value tells its calls and whether they were composited
// from a picture (rounding differs by a bit from drawing them one by one over the target).
// Serials are unique across every cache of the process: a frame may show layers of two caches
// (its factory's and the session's static store), and a factory opened after another must not
// name a layer with a number the other gave a different one.
std::uint64_t next_serial() {
    static std::atomic<std::uint64_t> serials{0};
    return serials.fetch_add(1, std::memory_order_relaxed) + 1;
}

platform::ShownLayer shown(const DeviceBox& box, std::uint64_t serial, bool composited) {
    return platform::ShownLayer{serial == 0 ? 0 : serial * 2 + (composited ? 1 : 0),
                                ScreenRect{box.x, box.y, box.x + box.width, box.y + box.height}};
}

}  // namespace

bool LayerCache::matches(const Entry& e, std::uint64_t digest, const DrawList& layer, PointF origin,
                         const std::optional<RectF>& clip) const {
    return e.digest == digest && e.scale == layer.scale() && e.clip == clip &&
           layer.same_calls(origin, *e.calls);
}

std::optional<platform::ShownLayer> LayerCache::draw(const DrawList& layer, LayerPainter& painter,
                                                     Canvas& direct, int width, int height,
                                                     const std::optional<RectF>& clip) {
    if (layer.empty()) {
        return platform::ShownLayer{};
    }
    // Drawn call by call: a layer that changes the clip (it leaves the clip changed for what follows,
    // which only drawing it on the target does), one without a place or too large for a picture,
    // and one whose figures reach beyond the target (Cairo rasterises a shape cut by the target's
    // edge otherwise than it masks a picture there).
    const std::optional<LayerPlace> place = layer.place();
    if (layer.changes_clip() || !place) {
        layer.replay(direct);
        return std::nullopt;
    }
    if (picture_bytes(place->box) > max_picture_bytes_ || !inside(place->ink, width, height)) {
        layer.replay(direct);
        return shown(place->box, 0, false);
    }
    const PointF origin = place->origin;
    // A clip that leaves every figure whole changes nothing: the layer then matches wherever the
    // clip lies (the tiles' clip grows with the window when a panel opens).
    std::optional<RectF> own_clip;
    if (clip && !covers(*clip, layer.scale(), place->ink)) {
        own_clip = RectF{clip->x - origin.x, clip->y - origin.y, clip->width, clip->height};
    }
    const std::uint64_t digest = layer.digest();
    ++clock_;
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const std::unique_ptr<Entry>& e) {
        return matches(*e, digest, layer, origin, own_clip);
    });
    if (found == entries_.end()) {
        layer.replay(direct);
        auto seen = std::make_unique<Entry>();
        seen->digest = digest;
        seen->scale = layer.scale();
        seen->clip = own_clip;
        // Icons are named, not copied, until a picture is made.
        seen->calls = std::make_unique<DrawList>(layer.kept_copy(origin, nullptr));
        seen->last_use = clock_;
        seen->last_frame = frame_;
        seen->serial = next_serial();
        const platform::ShownLayer drawn = shown(place->box, seen->serial, false);
        entries_.push_back(std::move(seen));
        evict(entries_.back().get());
        return drawn;
    }
    Entry& entry = **found;
    entry.last_use = clock_;
    entry.last_frame = frame_;
    if (!entry.picture) {
        // Drawn from this layer's calls, which the entry keeps from now on with its icons.
        auto calls = std::make_unique<DrawList>(
            layer.kept_copy(origin, [this](const Bitmap& image) { return share_image(image); }));
        Bitmap picture = platform::blank_bitmap(place->box.width, place->box.height);
        if (picture.empty() || !painter.paint(*calls, picture, own_clip)) {
            layer.replay(direct);
            return shown(place->box, entry.serial, false);
        }
        entry.calls = std::move(calls);
        entry.picture = std::move(picture);
        evict(&entry);
    }
    painter.composite(*entry.picture, place->box.x, place->box.y);
    return shown(place->box, entry.serial, true);
}

std::shared_ptr<const Bitmap> LayerCache::share_image(const Bitmap& image) {
    std::erase_if(images_, [](const std::weak_ptr<const Bitmap>& w) { return w.expired(); });
    for (const std::weak_ptr<const Bitmap>& w : images_) {
        std::shared_ptr<const Bitmap> kept = w.lock();
        if (kept && kept->width == image.width && kept->height == image.height &&
            kept->pixels == image.pixels) {
            return kept;
        }
    }
    auto kept = std::make_shared<const Bitmap>(image);
    images_.push_back(kept);
    return kept;
}

void LayerCache::evict(const Entry* keep) {
    for (;;) {
        const bool too_many = entries_.size() > kMaxEntries;
        if (!too_many && bytes() <= max_bytes_) {
            break;
        }
        // Over the count, calls seen once go first; over the bytes, only pictures free any.
        auto victim = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            const Entry& e = **it;
            if (&e == keep || (!too_many && !e.picture)) {
                continue;
            }
            if (victim == entries_.end()) {
                victim = it;
                continue;
            }
            const Entry& v = **victim;
            const bool e_first = too_many && e.picture.has_value() != v.picture.has_value()
                                     ? !e.picture.has_value()
                                     : e.last_use < v.last_use;
            if (e_first) {
                victim = it;
            }
        }
        if (victim == entries_.end()) {
            break;
        }
        entries_.erase(victim);
    }
    std::erase_if(images_, [](const std::weak_ptr<const Bitmap>& w) { return w.expired(); });
}

void LayerCache::next_frame() {
    ++frame_;
    std::erase_if(entries_, [this](const std::unique_ptr<Entry>& e) {
        return frame_ - e->last_frame > kMaxUnusedFrames;
    });
    std::erase_if(images_, [](const std::weak_ptr<const Bitmap>& w) { return w.expired(); });
}

void LayerCache::clear() {
    entries_.clear();
    images_.clear();
}

std::size_t LayerCache::pictures() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const auto& e) { return e->picture.has_value(); }));
}

std::size_t LayerCache::bytes() const {
    std::size_t total = 0;
    for (const auto& e : entries_) {
        total += sizeof(Entry) + e->calls->bytes();
        if (e->picture) {
            total += picture_bytes(e->picture->width, e->picture->height);
        }
    }
    for (const std::weak_ptr<const Bitmap>& w : images_) {
        if (const auto kept = w.lock()) {
            total += kept->pixels.size() * sizeof(std::uint32_t);
        }
    }
    return total;
}

}  // namespace velora::render
