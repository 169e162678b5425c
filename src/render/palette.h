// The colours the program draws with, named once. A hue is a colour without alpha; a part takes a
// hue at the alpha it is drawn with (`palette::kTextMuted(0xBE)`), so the translucency of a part
// stays beside the part while the colour has one name. Colours that are only ever used whole (the
// tile state gradients, the panel and body gradients, the shadows) are named as such.
#pragma once

#include <array>
#include <cstdint>

#include "platform/canvas.h"

namespace velora::palette {

using platform::Color;

struct Hue {
    Color rgb = 0;  // 0xRRGGBB
    // The hue at `alpha` (0..255), as the canvas takes colours: 0xAARRGGBB, not premultiplied.
    constexpr Color operator()(std::uint32_t alpha) const { return platform::with_alpha(rgb, alpha); }
};

// Neutral hues.
inline constexpr Hue kWhite{0xFFFFFF};
inline constexpr Hue kBlack{0x000000};

// Text, brightest first: titles and values, labels, secondary lines, hints and captions.
inline constexpr Hue kTextBright{0xF1F5F9};
inline constexpr Hue kTextSoft{0xE2E8F0};
inline constexpr Hue kTextMuted{0x94A3B8};
inline constexpr Hue kTextFaint{0x8493A8};
inline constexpr Hue kSilver{0xCBD5E1};  // the card's volume glyph at rest, an idle switch's knob
inline constexpr Hue kToastText{0xFFDC80};
inline constexpr Hue kDanger{0xF87171};  // muted volume, a settings error

// The accent: sliders, switches, selected segments and buttons, links.
inline constexpr Hue kAccent{0x6EA8FF};
inline constexpr Hue kAccentHot{0x82B4FF};
inline constexpr Hue kLink{0x7EB2FF};
inline constexpr Hue kAccentButtonText{0x0C121C};
inline constexpr Hue kKnob{0xF8FAFC};        // the slider's knob
inline constexpr Hue kSwitchKnob{0xFAFCFF};  // a switched-on switch's knob
inline constexpr Hue kSwitchCheck{0x34548C};
inline constexpr Hue kPageButtonText{0xD2DCEC};
inline constexpr Hue kPageButtonTextHot{0xE8EEFA};

// Tiles: the glow of each playback state, the vertical gradient of its face, and the veil that
// darkens a tile's centre under its mark.
inline constexpr Hue kAudioGlow{0x38D6F5};
inline constexpr Color kAudioTop = 0xFF24C1EA;
inline constexpr Color kAudioBottom = 0xFF0A6A96;
inline constexpr Hue kVideoGlow{0xFF7A60};
inline constexpr Color kVideoTop = 0xFFFF8467;
inline constexpr Color kVideoBottom = 0xFFC03C26;
inline constexpr Hue kPausedGlow{0xF6C453};
inline constexpr Color kPausedTop = 0xFF9C7F45;
inline constexpr Color kPausedBottom = 0xFF5A4523;
inline constexpr Hue kIdleGlow{0xA7B6C8};
inline constexpr Color kIdleTop = 0xFF6B7890;
inline constexpr Color kIdleBottom = 0xFF39424F;
inline constexpr Hue kTileVeil{0x080A10};

// The letter avatars' gradients (top, bottom), chosen by the name's hash.
inline constexpr std::array<std::array<Color, 2>, 6> kAvatarGradients{{
    {0xFF4F46E5, 0xFF7C3AED},
    {0xFF0EA5E9, 0xFF2563EB},
    {0xFF059669, 0xFF0D9488},
    {0xFFEA580C, 0xFFDB2777},
    {0xFF7C3AED, 0xFFDB2777},
    {0xFF0F766E, 0xFF0369A1},
}};

// Surfaces: the dock body, and the panels, cards, pages, tooltip and menu.
inline constexpr Color kDockBodyTop = 0xF71F2330;
inline constexpr Color kDockBodyBottom = 0xF711131C;
inline constexpr Color kPanelTop = 0xFC1E222F;
inline constexpr Color kPanelBottom = 0xFC10121A;
// The soft shadow under the body and the panels, outermost first.
inline constexpr Color kShadowFar = 0x12000000;
inline constexpr Color kShadowMid = 0x1C000000;
inline constexpr Color kShadowNear = 0x28000000;

// The program's own icon.
inline constexpr Color kAppIconTop = 0xFF22D3EE;
inline constexpr Color kAppIconBottom = 0xFFFB7185;

}  // namespace velora::palette
