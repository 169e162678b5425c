// Our own declarations of the UI Automation client interfaces the tab search calls (the mingw-w64
// headers do not carry them), in their published slot order: IUnknown's three slots, then each
// interface's own methods. A slot we never call keeps its place with an opaque signature (it is
// never called through these declarations); methods after the last one we call are left out.
#pragma once

#include <oaidl.h>
#include <windows.h>

#include "platform/win32/portable/win32_uia_ids.h"
#include "platform/win32/win32_guid.h"

namespace velora::platform::win32::uia {

// Stands in for a method we never call, so that the following slots keep their numbers.
#define VELORA_UIA_UNUSED_SLOT(n) virtual HRESULT STDMETHODCALLTYPE unused_slot_##n() = 0

struct IElement;

// Only passed back to the client; none of its own methods are called.
struct ICondition : IUnknown {};

struct IElementArray : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Length(int* length) = 0;                    // 3
    virtual HRESULT STDMETHODCALLTYPE GetElement(int index, IElement** element) = 0;  // 4
};

struct IElement : IUnknown {
    VELORA_UIA_UNUSED_SLOT(3);  // SetFocus
    VELORA_UIA_UNUSED_SLOT(4);  // GetRuntimeId
    VELORA_UIA_UNUSED_SLOT(5);  // FindFirst
    virtual HRESULT STDMETHODCALLTYPE FindAll(int scope, ICondition* condition,
                                              IElementArray** found) = 0;  // 6
    VELORA_UIA_UNUSED_SLOT(7);                                             // FindFirstBuildCache
    VELORA_UIA_UNUSED_SLOT(8);                                             // FindAllBuildCache
    VELORA_UIA_UNUSED_SLOT(9);                                             // BuildUpdatedCache
    VELORA_UIA_UNUSED_SLOT(10);                                            // GetCurrentPropertyValue
    VELORA_UIA_UNUSED_SLOT(11);                                            // GetCurrentPropertyValueEx
    VELORA_UIA_UNUSED_SLOT(12);                                            // GetCachedPropertyValue
    VELORA_UIA_UNUSED_SLOT(13);                                            // GetCachedPropertyValueEx
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(int pattern, REFIID riid, void** object) = 0;  // 14
    VELORA_UIA_UNUSED_SLOT(15);                                                       // GetCachedPatternAs
    VELORA_UIA_UNUSED_SLOT(16);                                                       // GetCurrentPattern
    VELORA_UIA_UNUSED_SLOT(17);                                                       // GetCachedPattern
    VELORA_UIA_UNUSED_SLOT(18);                                                       // GetCachedParent
    VELORA_UIA_UNUSED_SLOT(19);                                                       // GetCachedChildren
    VELORA_UIA_UNUSED_SLOT(20);                                                       // get_CurrentProcessId
    virtual HRESULT STDMETHODCALLTYPE get_CurrentControlType(int* control_type) = 0;  // 21
    VELORA_UIA_UNUSED_SLOT(22);                                                       // LocalizedControlType
    virtual HRESULT STDMETHODCALLTYPE get_CurrentName(BSTR* name) = 0;                // 23
};

struct ITreeWalker : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetParentElement(IElement* element, IElement** parent) = 0;  // 3
};

struct ISelectionItemPattern : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;  // 3
};

struct IAutomation : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CompareElements(IElement* first, IElement* second,
                                                      BOOL* same) = 0;  // 3
    VELORA_UIA_UNUSED_SLOT(4);                                          // CompareRuntimeIds
    VELORA_UIA_UNUSED_SLOT(5);                                          // GetRootElement
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(void* hwnd, IElement** element) = 0;  // 6
    VELORA_UIA_UNUSED_SLOT(7);  // ElementFromPoint
    VELORA_UIA_UNUSED_SLOT(8);  // GetFocusedElement
    VELORA_UIA_UNUSED_SLOT(9);  // build-cache variants
    VELORA_UIA_UNUSED_SLOT(10);
    VELORA_UIA_UNUSED_SLOT(11);
    VELORA_UIA_UNUSED_SLOT(12);
    VELORA_UIA_UNUSED_SLOT(13);                                                         // CreateTreeWalker
    virtual HRESULT STDMETHODCALLTYPE get_ControlViewWalker(ITreeWalker** walker) = 0;  // 14
    VELORA_UIA_UNUSED_SLOT(15);                                                     // get_ContentViewWalker
    virtual HRESULT STDMETHODCALLTYPE get_RawViewWalker(ITreeWalker** walker) = 0;  // 16
    VELORA_UIA_UNUSED_SLOT(17);                                                     // get_RawViewCondition
    VELORA_UIA_UNUSED_SLOT(18);  // get_ControlViewCondition
    VELORA_UIA_UNUSED_SLOT(19);  // get_ContentViewCondition
    VELORA_UIA_UNUSED_SLOT(20);  // CreateCacheRequest
    VELORA_UIA_UNUSED_SLOT(21);  // CreateTrueCondition
    VELORA_UIA_UNUSED_SLOT(22);  // CreateFalseCondition
    virtual HRESULT STDMETHODCALLTYPE CreatePropertyCondition(int property, VARIANT value,
                                                              ICondition** condition) = 0;  // 23
};

// The newer client's interface: the rest of IAutomation's 55 methods (slots 24-57, never called),
// then its own properties. Time-outs are in milliseconds.
struct IAutomation2 : IAutomation {
    VELORA_UIA_UNUSED_SLOT(24);
    VELORA_UIA_UNUSED_SLOT(25);
    VELORA_UIA_UNUSED_SLOT(26);
    VELORA_UIA_UNUSED_SLOT(27);
    VELORA_UIA_UNUSED_SLOT(28);
    VELORA_UIA_UNUSED_SLOT(29);
    VELORA_UIA_UNUSED_SLOT(30);
    VELORA_UIA_UNUSED_SLOT(31);
    VELORA_UIA_UNUSED_SLOT(32);
    VELORA_UIA_UNUSED_SLOT(33);
    VELORA_UIA_UNUSED_SLOT(34);
    VELORA_UIA_UNUSED_SLOT(35);
    VELORA_UIA_UNUSED_SLOT(36);
    VELORA_UIA_UNUSED_SLOT(37);
    VELORA_UIA_UNUSED_SLOT(38);
    VELORA_UIA_UNUSED_SLOT(39);
    VELORA_UIA_UNUSED_SLOT(40);
    VELORA_UIA_UNUSED_SLOT(41);
    VELORA_UIA_UNUSED_SLOT(42);
    VELORA_UIA_UNUSED_SLOT(43);
    VELORA_UIA_UNUSED_SLOT(44);
    VELORA_UIA_UNUSED_SLOT(45);
    VELORA_UIA_UNUSED_SLOT(46);
    VELORA_UIA_UNUSED_SLOT(47);
    VELORA_UIA_UNUSED_SLOT(48);
    VELORA_UIA_UNUSED_SLOT(49);
    VELORA_UIA_UNUSED_SLOT(50);
    VELORA_UIA_UNUSED_SLOT(51);
    VELORA_UIA_UNUSED_SLOT(52);
    VELORA_UIA_UNUSED_SLOT(53);
    VELORA_UIA_UNUSED_SLOT(54);
    VELORA_UIA_UNUSED_SLOT(55);
    VELORA_UIA_UNUSED_SLOT(56);
    VELORA_UIA_UNUSED_SLOT(57);
    virtual HRESULT STDMETHODCALLTYPE get_AutoSetFocus(BOOL* value) = 0;         // 58
    virtual HRESULT STDMETHODCALLTYPE put_AutoSetFocus(BOOL value) = 0;          // 59
    virtual HRESULT STDMETHODCALLTYPE get_ConnectionTimeout(DWORD* value) = 0;   // 60
    virtual HRESULT STDMETHODCALLTYPE put_ConnectionTimeout(DWORD value) = 0;    // 61
    virtual HRESULT STDMETHODCALLTYPE get_TransactionTimeout(DWORD* value) = 0;  // 62
    virtual HRESULT STDMETHODCALLTYPE put_TransactionTimeout(DWORD value) = 0;   // 63
};

#undef VELORA_UIA_UNUSED_SLOT

template <typename I>
GUID iid();
template <>
inline GUID iid<IAutomation>() {
    return to_guid(kIidAutomation);
}
template <>
inline GUID iid<IAutomation2>() {
    return to_guid(kIidAutomation2);
}
template <>
inline GUID iid<ISelectionItemPattern>() {
    return to_guid(kIidSelectionItemPattern);
}

}  // namespace velora::platform::win32::uia
