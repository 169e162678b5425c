// A record with every field away from its default, shared by the settings file tests.
#pragma once

#include "config/settings.h"

namespace velora::test {

inline Settings sample_settings() {
    Settings s;
    s.opacity = 64;
    s.vertical = true;
    s.sort = IconOrder::Name;
    s.language = Language::English;
    s.places = {{"\\\\.\\DISPLAY1", 10, kCenterCoordinate, Placement::Top}};
    return s;
}

}  // namespace velora::test
