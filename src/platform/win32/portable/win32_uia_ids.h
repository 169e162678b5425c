// The published ids of the UI Automation client interfaces the activation thread calls, and the
// numeric ids of the control types, properties, patterns and scope it passes. Plain values free of
// OS headers, so that they are checked on every host; the binding converts them to GUIDs.
#pragma once

#include <cstdint>

#include "platform/win32/portable/win32_winrt_iid.h"

namespace velora::platform::win32::uia {

// The in-process automation client classes, created with CoCreateInstance. Calls through a
// client of the newer class honour its connection and transaction time-outs; the older one's wait
// as long as the provider takes.
inline constexpr Guid kClsidCUIAutomation8{
    0xe22ad333, 0xb25f, 0x460c, {0x83, 0xd0, 0x05, 0x81, 0x10, 0x73, 0x95, 0xc9}};
inline constexpr Guid kClsidCUIAutomation{
    0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
inline constexpr Guid kIidAutomation{
    0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
// The newer class's default interface: IUIAutomation plus focus and time-out properties.
inline constexpr Guid kIidAutomation2{
    0x34723aff, 0x0c9d, 0x49d0, {0x98, 0x96, 0x7a, 0xb5, 0x2d, 0xf8, 0xcd, 0x8a}};
inline constexpr Guid kIidElement{
    0xd22108aa, 0x8ac5, 0x49a5, {0x83, 0x7b, 0x37, 0xbb, 0xb3, 0xd7, 0x59, 0x1e}};
inline constexpr Guid kIidElementArray{
    0x14314595, 0xb4bc, 0x4055, {0x95, 0xf2, 0x58, 0xf2, 0xe4, 0x2c, 0x98, 0x55}};
inline constexpr Guid kIidTreeWalker{
    0x4042c624, 0x389c, 0x4afc, {0xa6, 0x30, 0x9d, 0xf8, 0x54, 0xa5, 0x41, 0xfc}};
inline constexpr Guid kIidSelectionItemPattern{
    0xa8efa66a, 0x0fda, 0x421a, {0x91, 0x94, 0x38, 0x02, 0x1f, 0x35, 0x78, 0xea}};

// Control types.
inline constexpr std::int32_t kTabControlType = 50018;
inline constexpr std::int32_t kTabItemControlType = 50019;
inline constexpr std::int32_t kDocumentControlType = 50030;
// Properties.
inline constexpr std::int32_t kControlTypeProperty = 30003;
inline constexpr std::int32_t kNameProperty = 30005;
// Patterns.
inline constexpr std::int32_t kSelectionItemPattern = 10010;
// TreeScope: every element below the starting one, not the element itself.
inline constexpr std::int32_t kTreeScopeDescendants = 4;

}  // namespace velora::platform::win32::uia
