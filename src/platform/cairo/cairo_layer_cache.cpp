/*
 * Puts a layer on the target in one of two ways: replaying its calls through the direct canvas, or
 * compositing a picture rendered from them earlier. The first sight of a layer leaves an entry
 * without a picture, the second renders the picture and keeps a copy of the calls, and later ones
 * composite it after a full comparison. Each lookup advances a clock that stamps the entry used,
 * and eviction orders entries by that stamp. Bitmaps used by kept calls are shared through a list
 * of weak pointers.
 */
#include "platform/cairo/cairo_layer_cache.h"

#include <algorithm>
#include <cmath>

namespace velora::platform::cairo {
namespace {

// Widened before multiplying, so the product is not computed in int. 1024 x 768 gives 3145728
// bytes, exactly kMaxPictureBytes, and may still be kept.
std::size_t picture_bytes(const DeviceBox& box) {
    return static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height) * 4U;
}

}  // namespace

// The cheap fields come first, and the call-by-call comparison runs only when they all agree. An
// entry seen once has no calls and matches on those fields alone; a digest collision there is
// harmless, because picture, box and calls are then all taken from the layer in hand.
bool LayerCache::matches(const Entry& e, std::uint64_t digest, const DrawList& layer, int width, int height,
                         const std::optional<RectF>& clip) const {
    return e.digest == digest && e.scale == layer.scale() && e.target_width == width &&
           e.target_height == height && e.clip == clip && (e.calls == nullptr || *e.calls == layer);
}

void LayerCache::draw(const DrawList& layer, cairo_t* target, Canvas& direct, CairoText& text, int width,
                      int height, const std::optional<RectF>& clip) {
    if (layer.empty()) {
        return;
    }
    // A layer that changes the clip leaves it changed for what follows: only drawing it on the
    // target itself does that.
    const std::optional<DeviceBox> box = layer.device_bounds(width, height);
    if (layer.changes_clip() || !box || picture_bytes(*box) > kMaxPictureBytes) {
        layer.replay(direct);
        return;
    }
    const std::uint64_t digest = layer.digest();
    ++clock_;
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const std::unique_ptr<Entry>& e) {
        return matches(*e, digest, layer, width, height, clip);
    });
    if (found == entries_.end()) {
        layer.replay(direct);
        auto seen = std::make_unique<Entry>();
        seen->digest = digest;
        seen->scale = layer.scale();
        seen->target_width = width;
        seen->target_height = height;
        seen->clip = clip;
        seen->last_use = clock_;
        entries_.push_back(std::move(seen));
        // The new entry is passed as the one to spare, or a full cache could drop it at once and
        // the layer would never count as seen.
        evict(entries_.back().get());
        return;
    }
    // The reference is to the heap object, not the vector slot, so it survives evict() erasing
    // other entries.
    Entry& entry = **found;
    entry.last_use = clock_;
    if (entry.picture == nullptr) {
        // On failure the entry stays without a picture, so the next matching draw tries again.
        Picture picture = render(layer, *box, clip, text);
        if (picture == nullptr) {
            layer.replay(direct);
            return;
        }
        // Set together with the picture: bytes() dereferences the calls of every entry that has
        // one.
        entry.calls = std::make_unique<DrawList>(
            layer.kept_copy([this](const Bitmap& image) { return share_image(image); }));
        entry.picture = std::move(picture);
        entry.box = *box;
        // Runs once the picture is in place, so that its size counts towards the limit.
        evict(&entry);
    }
    composite(target, entry);
}

LayerCache::Picture LayerCache::render(const DrawList& layer, const DeviceBox& box,
                                       const std::optional<RectF>& clip, CairoText& text) const {
    Picture surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.width, box.height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface.get());
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        return nullptr;
    }
    // Whole device pixels apart from the target, so every edge and glyph lands as it would there.
    cairo_translate(cr, -box.x, -box.y);
    // The scale follows the translation, so the box offset stays in device pixels: at scale 2 with
    // box.x 40, layout x 25 lands on picture column 2 * 25 - 40 = 10.
    prepare_context(cr, layer.scale());
    CairoPainter painter(cr, layer.scale(), text);
    // Clipped here as it would be on the target: Cairo rasterises a shape cut by a clip edge
    // otherwise than it masks a picture there.
    if (clip) {
        painter.set_clip(*clip);
    }
    layer.replay(painter);
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}

void LayerCache::composite(cairo_t* target, const Entry& e) {
    // The picture is clipped already; the target's clip would cut its edge pixels a second time.
    cairo_save(target);
    // With the identity matrix below, picture pixels map one to one onto device pixels; the
    // restore gives the caller back its clip, matrix and source.
    cairo_reset_clip(target);
    cairo_identity_matrix(target);
    cairo_set_source_surface(target, e.picture.get(), e.box.x, e.box.y);
    cairo_new_path(target);
    cairo_rectangle(target, e.box.x, e.box.y, e.box.width, e.box.height);
    cairo_fill(target);
    cairo_restore(target);
}

// Returns a shared bitmap equal to the image, copying it only if no live one matches. The list
// does not keep bitmaps alive; holders of the returned pointer do.
std::shared_ptr<const Bitmap> LayerCache::share_image(const Bitmap& image) {
    std::erase_if(images_, [](const std::weak_ptr<const Bitmap>& w) { return w.expired(); });
    for (const std::weak_ptr<const Bitmap>& w : images_) {
        std::shared_ptr<const Bitmap> kept = w.lock();
        // Sizes are compared too, since 2 x 8 and 4 x 4 images can hold the same 16 pixels.
        if (kept && kept->width == image.width && kept->height == image.height &&
            kept->pixels == image.pixels) {
            return kept;
        }
    }
    auto kept = std::make_shared<const Bitmap>(image);
    images_.push_back(kept);
    return kept;
}

// Removes one entry a round and measures again, as dropping an entry may also release bitmaps it
// shared.
void LayerCache::evict(const Entry* keep) {
    for (;;) {
        const bool too_many = entries_.size() > kMaxEntries;
        if (!too_many && bytes() <= kMaxBytes) {
            break;
        }
        // Over the count, calls seen once go first; over the bytes, only pictures free any.
        auto victim = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            const Entry& e = **it;
            if (&e == keep || (!too_many && e.picture == nullptr)) {
                continue;
            }
            if (victim == entries_.end()) {
                victim = it;
                continue;
            }
            const Entry& v = **victim;
            // Over the count, an entry without a picture last used at 90 goes before a picture
            // last used at 10; between two of a kind the older stamp goes.
            const bool e_first = too_many && (e.picture == nullptr) != (v.picture == nullptr)
                                     ? e.picture == nullptr
                                     : e.last_use < v.last_use;
            if (e_first) {
                victim = it;
            }
        }
        // Nothing but the spared entry may be left to free bytes, so the loop can end above
        // kMaxBytes.
        if (victim == entries_.end()) {
            break;
        }
        entries_.erase(victim);
    }
    std::erase_if(images_, [](const std::weak_ptr<const Bitmap>& w) { return w.expired(); });
}

std::size_t LayerCache::pictures() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->picture != nullptr; }));
}

// Recounted on every call. Each live shared bitmap is added once, however many entries use it, and
// expired ones add nothing.
std::size_t LayerCache::bytes() const {
    std::size_t total = 0;
    for (const auto& e : entries_) {
        total += sizeof(Entry);
        if (e->picture != nullptr) {
            total += picture_bytes(e->box) + e->calls->bytes();
        }
    }
    for (const std::weak_ptr<const Bitmap>& w : images_) {
        if (const auto kept = w.lock()) {
            total += kept->pixels.size() * sizeof(std::uint32_t);
        }
    }
    return total;
}

}  // namespace velora::platform::cairo
