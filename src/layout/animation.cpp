/*
 * Moves the dock's activity and tile levels towards their targets by elapsed time, and marks in
 * `dirty` and `animating` what has changed. advance_dock_clock supplies the time step, and
 * step_level does the easing for both kinds of level. advance_activity assigns `animating`
 * outright while advance_tile_levels only raises it, so within a frame the tiles have to come
 * second or their request is lost.
 */
#include "layout/animation.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "layout/pixels.h"

namespace velora {
namespace {

constexpr float kSettled = 0.00001F;
// Exponential easing only creeps closer to its target, so a step that ends within this distance
// lands exactly on it.
constexpr float kSnap = 0.002F;
constexpr float kActivityMoved = 0.000001F;

}  // namespace

float step_level(float value, float target, float dt, float tau_rise, float tau_fall) {
    if (std::fabs(target - value) < kSettled) {
        return target;
    }
    const float tau = target > value ? tau_rise : tau_fall;
    // Covers the share 1 - exp(-dt / tau) of the gap: with dt equal to tau, a level going from 0
    // to 1 reaches about 0.63. Two half steps come to the same as one whole step, so the speed
    // does not depend on the frame rate. tau must be above zero.
    const float next = value + (target - value) * (1.0F - std::exp(-dt / tau));
    if (std::fabs(target - next) < kSnap) {
        return target;
    }
    return next;
}

float frame_dt(platform::Instant last_frame, platform::Instant now) {
    // A clock that stands still or runs backwards gives no step, never a negative one.
    if (now <= last_frame) {
        return 0.0F;
    }
    const auto elapsed = now - last_frame;
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - whole);
    const double seconds = static_cast<double>(whole.count()) + static_cast<double>(nanos.count()) / 1e9;
    // The cap turns a long pause into one limited step, so levels do not jump after it.
    return static_cast<float>(std::min(seconds, static_cast<double>(kMaxFrameDt)));
}

float advance_dock_clock(Dock& dock, platform::Instant now) {
    const float dt = frame_dt(dock.last_frame, now);
    // Stored on every call, so a second call with the same `now` returns 0; one call per frame is
    // enough.
    dock.last_frame = now;
    return dt;
}

bool expire_toast(Dock& dock, platform::Instant now) {
    // A toast whose expiry equals `now` is already over, which agrees with the test in
    // dock_is_active.
    if (!dock.toast || dock.toast->expiry > now) {
        return false;
    }
    dock.toast.reset();
    dock.dirty = true;
    return true;
}

bool dock_is_active(const Dock& dock, const DockLayout& placed, std::int32_t cursor_x, std::int32_t cursor_y,
                    platform::Instant now) {
    return dock_is_active(dock,
                          BodyPlacement{placed.body_pixel_width, placed.body_pixel_height,
                                        placed.body_screen_x, placed.body_screen_y},
                          cursor_x, cursor_y, now);
}

bool dock_is_active(const Dock& dock, const BodyPlacement& body, std::int32_t cursor_x, std::int32_t cursor_y,
                    platform::Instant now) {
    if (dock.pointer_capture.active() || !dock.panel.is_none() || (dock.toast && dock.toast->expiry > now)) {
        return true;
    }
    // The margin widens the body on all four sides. With left 100, width 50 and m = 4, cursor
    // positions 96 to 153 count as inside. The 64-bit type keeps these sums from overflowing near
    // the ends of the 32-bit range.
    const std::int64_t m = pixels::ceil_px(4.0F, dock.scale);
    const std::int64_t left = body.x;
    const std::int64_t top = body.y;
    return left - m <= cursor_x && cursor_x < left + body.pixel_width + m && top - m <= cursor_y &&
           cursor_y < top + body.pixel_height + m;
}

void advance_activity(Dock& dock, bool active, float dt, platform::Instant now) {
    const float target = active ? 1.0F : 0.0F;
    if (active) {
        dock.last_active = now;
    }
    const float before = dock.activity;
    dock.activity = step_level(before, target, dt, kActivityRise, kActivityFall);
    if (std::fabs(dock.activity - before) > kActivityMoved) {
        dock.dirty = true;
    }
    // An exact comparison works here because step_level returns the target itself once it is
    // close.
    dock.animating = dock.activity != target;
}

bool advance_tile_levels(Dock& dock, float dt) {
    // The loop below visits only tiles that still exist, so effects of removed ones would
    // otherwise stay for good.
    std::erase_if(dock.tile_effects,
                  [&](const auto& entry) { return find_item(dock.tiles, entry.first) == nullptr; });
    bool moved = false;
    for (std::size_t i = 0; i < dock.tiles.size(); ++i) {
        const std::string& key = dock.tiles[i].key;
        const bool hovered = dock.hovered_tile == i;
        // Hovering outranks an open card, which lights its own tile only up to kCardGlow and does
        // not affect the mark.
        const float glow_target =
            hovered ? 1.0F : (dock.panel.is_tile_card() && dock.panel.key == key ? kCardGlow : 0.0F);
        const float mark_target = hovered ? 1.0F : 0.0F;

        auto found = dock.tile_effects.find(key);
        const DockTile current = found != dock.tile_effects.end() ? found->second : DockTile{};
        const DockTile next{step_level(current.glow, glow_target, dt, kTileRise, kTileFall),
                            step_level(current.mark, mark_target, dt, kTileRise, kTileFall)};
        // Compares with the previous level, not the target, so the step that arrives still counts
        // as movement and gets drawn.
        if (std::fabs(next.glow - current.glow) > kSettled ||
            std::fabs(next.mark - current.mark) > kSettled) {
            moved = true;
        }
        // Only tiles with a level above zero keep an entry; step_level lands exactly on 0, so a
        // faded one is erased.
        if (next.glow > 0.0F || next.mark > 0.0F) {
            if (found != dock.tile_effects.end()) {
                found->second = next;
            } else {
                dock.tile_effects.emplace(key, next);
            }
        } else if (found != dock.tile_effects.end()) {
            dock.tile_effects.erase(found);
        }
    }
    if (moved) {
        dock.dirty = true;
        dock.animating = true;
    }
    return moved;
}

}  // namespace velora
