// The UI Automation client interfaces the double serves, declared here from their published ids
// and slot order (the mingw-w64 headers lack them), apart from the program's own declarations so
// that a slot the program got wrong shows up as a wrong call here. At namespace scope with
// external linkage, as every hand-declared interface must be.
//
// Slots the double does not serve keep their places as stubs that log the slot number and answer
// E_NOTIMPL: a program that calls one has called the wrong slot.
#pragma once

#include <oaidl.h>
#include <windows.h>

namespace velora::e2e::uia {

// With the next id, one of the two classes DllGetClassObject answers for; another class id gets
// CLASS_E_CLASSNOTAVAILABLE. This one creates a client with time-outs, which also answers
// IUIAutomation2.
inline constexpr GUID kClsidCUIAutomation8{
    0xe22ad333, 0xb25f, 0x460c, {0x83, 0xd0, 0x05, 0x81, 0x10, 0x73, 0x95, 0xc9}};
// The older class. Its client refuses IUIAutomation2, so a program cannot set time-outs on it, and
// a slow provider holds the call for as long as it takes.
inline constexpr GUID kClsidCUIAutomation{
    0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
// The interface ids are compared by value in each QueryInterface of the double. The structs below
// carry no uuid of their own, so an interface without a constant here can only be asked for as
// IUnknown, as is the case with the condition.
inline constexpr GUID kIidIUIAutomation{
    0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
// Answered only by a client made through kClsidCUIAutomation8. The pointer returned is the same
// one as for IUIAutomation, because IUIAutomation2 only appends slots to it.
inline constexpr GUID kIidIUIAutomation2{
    0x34723aff, 0x0c9d, 0x49d0, {0x98, 0x96, 0x7a, 0xb5, 0x2d, 0xf8, 0xcd, 0x8a}};
inline constexpr GUID kIidIUIAutomationElement{
    0xd22108aa, 0x8ac5, 0x49a5, {0x83, 0x7b, 0x37, 0xbb, 0xb3, 0xd7, 0x59, 0x1e}};
inline constexpr GUID kIidIUIAutomationElementArray{
    0x14314595, 0xb4bc, 0x4055, {0x95, 0xf2, 0x58, 0xf2, 0xe4, 0x2c, 0x98, 0x55}};
inline constexpr GUID kIidIUIAutomationTreeWalker{
    0x4042c624, 0x389c, 0x4afc, {0xa6, 0x30, 0x9d, 0xf8, 0x54, 0xa5, 0x41, 0xfc}};
// Asked for through GetCurrentPatternAs. GetCurrentPattern reaches the same object by way of
// IID_IUnknown.
inline constexpr GUID kIidIUIAutomationSelectionItemPattern{
    0xa8efa66a, 0x0fda, 0x421a, {0x91, 0x94, 0x38, 0x02, 0x1f, 0x35, 0x78, 0xea}};

// UIA_E_TIMEOUT, UIA_E_ELEMENTNOTAVAILABLE.
inline constexpr HRESULT kTimeout = static_cast<HRESULT>(0x80131505);
// The answer of ElementFromHandle for a handle that IsWindow rejects. The cast turns the unsigned
// literal into a negative HRESULT, which is what FAILED tests for.
inline constexpr HRESULT kElementNotAvailable = static_cast<HRESULT>(0x80040201);

// The control types the double gives its nodes. FindAll compares them as plain integers with the
// VT_I4 value of the condition, so a search for 50019 finds the tab items of the strip and those
// of the page alike.
inline constexpr int kTabControlType = 50018;
inline constexpr int kTabItemControlType = 50019;
inline constexpr int kDocumentControlType = 50030;
inline constexpr int kWindowControlType = 50032;
inline constexpr int kPaneControlType = 50033;
// The only property FindAll accepts in a condition. GetCurrentPropertyValue answers it as VT_I4
// and kNameProperty as VT_BSTR; other property ids leave the value empty.
inline constexpr int kControlTypeProperty = 30003;
inline constexpr int kNameProperty = 30005;
// The only pattern the double gives, and only for nodes marked selectable.
inline constexpr int kSelectionItemPattern = 10010;
// The only scope FindAll accepts. It covers children at every depth but not the element the search
// starts from; another scope gets E_INVALIDARG.
inline constexpr int kTreeScopeDescendants = 4;

// A slot the double does not serve.
#define VELORA_UIA_SLOT(n) virtual HRESULT STDMETHODCALLTYPE slot_##n() = 0

// Declared ahead because the array below hands out element pointers before the element interface
// is defined.
struct IUIAutomationElement;

// No slots beyond the three of IUnknown: a client only passes a condition back. The double finds
// its own PropertyCondition behind the pointer with dynamic_cast.
struct IUIAutomationCondition : IUnknown {};

// The numbers at the ends of the lines here and below are vtable slots. IUnknown takes 0 to 2
// (QueryInterface, AddRef, Release), so the first method of an interface that derives from it
// directly is slot 3.
struct IUIAutomationElementArray : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Length(int* length) = 0;                                // 3
    virtual HRESULT STDMETHODCALLTYPE GetElement(int index, IUIAutomationElement** element) = 0;  // 4
};

// Declaration order alone decides the slot of each method. Removing, adding or moving a line
// shifts all that follow: without slot 5, a program calling FindAll at slot 6 would land in the
// stub meant for slot 7. To serve another slot, replace its stub line in place and keep the count.
struct IUIAutomationElement : IUnknown {
    VELORA_UIA_SLOT(3);  // SetFocus
    VELORA_UIA_SLOT(4);  // GetRuntimeId
    VELORA_UIA_SLOT(5);  // FindFirst
    // On success the caller owns one reference on the array, which in turn holds one on each
    // element. No match is an empty array, not a failure.
    virtual HRESULT STDMETHODCALLTYPE FindAll(int scope, IUIAutomationCondition* condition,
                                              IUIAutomationElementArray** found) = 0;  // 6
    VELORA_UIA_SLOT(7);                                                                // FindFirstBuildCache
    VELORA_UIA_SLOT(8);                                                                // FindAllBuildCache
    VELORA_UIA_SLOT(9);                                                                // BuildUpdatedCache
    // The caller owns the VARIANT filled in and must clear it, since a name comes as a BSTR
    // allocated for it.
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(int property, VARIANT* value) = 0;  // 10
    VELORA_UIA_SLOT(11);  // GetCurrentPropertyValueEx
    VELORA_UIA_SLOT(12);  // GetCachedPropertyValue
    VELORA_UIA_SLOT(13);  // GetCachedPropertyValueEx
    // Success with a null object means the element lacks the pattern, so a caller has to test the
    // pointer as well as the result.
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(int pattern, REFIID riid, void** object) = 0;  // 14
    VELORA_UIA_SLOT(15);  // GetCachedPatternAs
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPattern(int pattern, IUnknown** object) = 0;  // 16
    VELORA_UIA_SLOT(17);                                                              // GetCachedPattern
    VELORA_UIA_SLOT(18);                                                              // GetCachedParent
    VELORA_UIA_SLOT(19);                                                              // GetCachedChildren
    virtual HRESULT STDMETHODCALLTYPE get_CurrentProcessId(int* id) = 0;              // 20
    virtual HRESULT STDMETHODCALLTYPE get_CurrentControlType(int* control_type) = 0;  // 21
    VELORA_UIA_SLOT(22);                                                // get_CurrentLocalizedControlType
    // The caller frees the BSTR. It stays null when the call times out.
    virtual HRESULT STDMETHODCALLTYPE get_CurrentName(BSTR* name) = 0;  // 23
    // Later slots (get_CurrentAcceleratorKey onwards) are not served: the vtable ends here.
};

// Only the way up is served: a program finds elements downwards with FindAll and climbs with
// GetParentElement.
struct IUIAutomationTreeWalker : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetParentElement(IUIAutomationElement* element,
                                                       IUIAutomationElement** parent) = 0;  // 3
    VELORA_UIA_SLOT(4);   // GetFirstChildElement
    VELORA_UIA_SLOT(5);   // GetLastChildElement
    VELORA_UIA_SLOT(6);   // GetNextSiblingElement
    VELORA_UIA_SLOT(7);   // GetPreviousSiblingElement
    VELORA_UIA_SLOT(8);   // NormalizeElement
    VELORA_UIA_SLOT(9);   // GetParentElementBuildCache
    VELORA_UIA_SLOT(10);  // GetFirstChildElementBuildCache
    VELORA_UIA_SLOT(11);  // GetLastChildElementBuildCache
    VELORA_UIA_SLOT(12);  // GetNextSiblingElementBuildCache
    VELORA_UIA_SLOT(13);  // GetPreviousSiblingElementBuildCache
    VELORA_UIA_SLOT(14);  // NormalizeElementBuildCache
    VELORA_UIA_SLOT(15);  // get_Condition
};

// Selecting and reading the selection are served; changing a multiple selection and the container
// are not.
struct IUIAutomationSelectionItemPattern : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;                               // 3
    VELORA_UIA_SLOT(4);                                                           // AddToSelection
    VELORA_UIA_SLOT(5);                                                           // RemoveFromSelection
    virtual HRESULT STDMETHODCALLTYPE get_CurrentIsSelected(BOOL* selected) = 0;  // 6
    VELORA_UIA_SLOT(7);  // get_CurrentSelectionContainer
    VELORA_UIA_SLOT(8);  // get_CachedIsSelected
    VELORA_UIA_SLOT(9);  // get_CachedSelectionContainer
};

// Slots 3 to 57 must all be here, served or not, because IUIAutomation2 continues the same vtable.
struct IUIAutomation : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CompareElements(IUIAutomationElement* first,
                                                      IUIAutomationElement* second,
                                                      BOOL* same) = 0;  // 3
    VELORA_UIA_SLOT(4);                                                 // CompareRuntimeIds
    VELORA_UIA_SLOT(5);                                                 // GetRootElement
    // The entry to a tree. It is the one call that waits under the connection time-out; the others
    // that wait use the transaction time-out.
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND hwnd, IUIAutomationElement** element) = 0;  // 6
    VELORA_UIA_SLOT(7);   // ElementFromPoint
    VELORA_UIA_SLOT(8);   // GetFocusedElement
    VELORA_UIA_SLOT(9);   // GetRootElementBuildCache
    VELORA_UIA_SLOT(10);  // ElementFromHandleBuildCache
    VELORA_UIA_SLOT(11);  // ElementFromPointBuildCache
    VELORA_UIA_SLOT(12);  // GetFocusedElementBuildCache
    VELORA_UIA_SLOT(13);  // CreateTreeWalker
    virtual HRESULT STDMETHODCALLTYPE get_ControlViewWalker(IUIAutomationTreeWalker** walker) = 0;  // 14
    VELORA_UIA_SLOT(15);  // get_ContentViewWalker
    virtual HRESULT STDMETHODCALLTYPE get_RawViewWalker(IUIAutomationTreeWalker** walker) = 0;  // 16
    VELORA_UIA_SLOT(17);  // get_RawViewCondition
    VELORA_UIA_SLOT(18);  // get_ControlViewCondition
    VELORA_UIA_SLOT(19);  // get_ContentViewCondition
    VELORA_UIA_SLOT(20);  // CreateCacheRequest
    VELORA_UIA_SLOT(21);  // CreateTrueCondition
    VELORA_UIA_SLOT(22);  // CreateFalseCondition
    // The VARIANT is passed by value but remains the caller's to clear, so the condition makes a
    // copy of its own.
    virtual HRESULT STDMETHODCALLTYPE CreatePropertyCondition(int property, VARIANT value,
                                                              IUIAutomationCondition** condition) = 0;  // 23
    // 24-57: CreatePropertyConditionEx ... ElementFromIAccessibleBuildCache.
    VELORA_UIA_SLOT(24);
    VELORA_UIA_SLOT(25);
    VELORA_UIA_SLOT(26);
    VELORA_UIA_SLOT(27);
    VELORA_UIA_SLOT(28);
    VELORA_UIA_SLOT(29);
    VELORA_UIA_SLOT(30);
    VELORA_UIA_SLOT(31);
    VELORA_UIA_SLOT(32);
    VELORA_UIA_SLOT(33);
    VELORA_UIA_SLOT(34);
    VELORA_UIA_SLOT(35);
    VELORA_UIA_SLOT(36);
    VELORA_UIA_SLOT(37);
    VELORA_UIA_SLOT(38);
    VELORA_UIA_SLOT(39);
    VELORA_UIA_SLOT(40);
    VELORA_UIA_SLOT(41);
    VELORA_UIA_SLOT(42);
    VELORA_UIA_SLOT(43);
    VELORA_UIA_SLOT(44);
    VELORA_UIA_SLOT(45);
    VELORA_UIA_SLOT(46);
    VELORA_UIA_SLOT(47);
    VELORA_UIA_SLOT(48);
    VELORA_UIA_SLOT(49);
    VELORA_UIA_SLOT(50);
    VELORA_UIA_SLOT(51);
    VELORA_UIA_SLOT(52);
    VELORA_UIA_SLOT(53);
    VELORA_UIA_SLOT(54);
    VELORA_UIA_SLOT(55);
    VELORA_UIA_SLOT(56);
    // The last slot of the base interface. Slots 3 to 57 are 55 methods, and 3 + 55 = 58 is where
    // IUIAutomation2 begins; a missing line above would move its time-out methods.
    VELORA_UIA_SLOT(57);
};

// Time-outs in milliseconds.
struct IUIAutomation2 : IUIAutomation {
    // Slots 58 to 63 pair a getter with its setter, getter first. Swapping a pair would make a
    // program's put call write through a number taken for a pointer.
    virtual HRESULT STDMETHODCALLTYPE get_AutoSetFocus(BOOL* value) = 0;         // 58
    virtual HRESULT STDMETHODCALLTYPE put_AutoSetFocus(BOOL value) = 0;          // 59
    virtual HRESULT STDMETHODCALLTYPE get_ConnectionTimeout(DWORD* value) = 0;   // 60
    virtual HRESULT STDMETHODCALLTYPE put_ConnectionTimeout(DWORD value) = 0;    // 61
    virtual HRESULT STDMETHODCALLTYPE get_TransactionTimeout(DWORD* value) = 0;  // 62
    virtual HRESULT STDMETHODCALLTYPE put_TransactionTimeout(DWORD value) = 0;   // 63
};

#undef VELORA_UIA_SLOT

}  // namespace velora::e2e::uia
