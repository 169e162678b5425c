// A stand-in for the system's UI Automation client (the CUIAutomation8 and CUIAutomation classes),
// loaded in process through its COM class registration. ElementFromHandle of a window whose title
// a "uia.window" record names gives a browser-like tree:
//   window "<title>"
//     tab "Tabs"            tab items, one per name in `tabs`
//     document "Page"       when `page_tabs` is set: a pane with tab items the page draws itself
//   uia.window  key=  title=<window title>  tabs=<name>|<name>...  page_tabs=<name>|...
//               unselectable=<name>|...  hang=<call>|all  delay=<ms>|never
// Any other window gives an element with no children. Tab items have the selection-item pattern
// (unless listed as unselectable); Select is logged with the tab's name.
//
// A provider that is slow (`hang` names the call, or "all", and `delay` how long it takes; "never"
// for a provider that does not answer) is waited for the way the real client waits: a client of
// CUIAutomation8 gives up after its connection time-out (ElementFromHandle) or transaction
// time-out (every other call to the provider), as set through IUIAutomation2, and answers
// UIA_E_TIMEOUT; a client of CUIAutomation has no time-outs and waits as long as the provider
// takes. Every call is logged with its arguments, result and duration.
#include <windows.h>
// windows.h first: the headers below build on its types.
#include <oleauto.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "support/double_log.h"
#include "support/scenario.h"
#include "support/tracked_object.h"
#include "uia_double/uia_abi.h"

namespace velora::e2e {
namespace {

using namespace uia;

// Raised and lowered by ClassFactory::LockServer and read by DllCanUnloadNow. It is kept apart
// from the object registry because a lock may outlive the factory it was taken through. Atomic, as
// the calls may come from different threads.
std::atomic<long> server_locks{0};

// Assumed defaults of the real client when a program sets none.
constexpr DWORD kDefaultConnectionTimeout = 2000;
// Applies to the calls made with connecting = false, so a provider that takes 3000 ms passes here
// but would exceed the 2000 ms of the connection time-out.
constexpr DWORD kDefaultTransactionTimeout = 20000;
// A provider that never answers a client without time-outs: longer than any test runs.
constexpr DWORD kForever = 10 * 60 * 1000;

// Converts in two passes: the first call measures the UTF-8 size, the second fills a string of
// just that size. The length is passed explicitly, so no terminator is counted or written. One
// wide character can become several bytes: a title of just "é" has length 1 and gives n = 2.
std::string narrow(const wchar_t* wide, int length) {
    // A window without a title has length 0, and the conversion function treats a zero length as
    // an error, so it is answered here.
    if (length <= 0) {
        return {};
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, length, out.data(), n, nullptr, nullptr);
    return out;
}

// The reverse of narrow, with the same two passes. Node names are kept in UTF-8 to match the
// scenario and the log, and are widened only when a BSTR is made from them.
std::wstring widen(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// Splits a list at each bar, keeping order and empty names. "a|b" gives "a" with bar = 1, then
// start = 2 finds no further bar and the rest, "b", ends the loop. An empty list gives no names at
// all rather than one empty name; ElementFromHandle relies on that to leave out the strip or the
// page.
std::vector<std::string> split_names(const std::string& list) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= list.size() && !list.empty()) {
        const std::size_t bar = list.find('|', start);
        out.push_back(list.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) {
            break;
        }
        // After a trailing bar, start equals the size of the list. The loop condition allows that,
        // so "a|" gives "a" and an empty name.
        start = bar + 1;
    }
    return out;
}

// Milliseconds since the system started, used only for differences. The counter moves in steps of
// several milliseconds, so a quick call is often logged as 0 ms.
ULONGLONG now_ms() {
    return GetTickCount64();
}

// A call into one of the double's slots that it does not serve: the program called a wrong slot.
HRESULT unserved(const char* interface_name, int slot) {
    log_event("unserved", field("interface", interface_name) + " " + field("slot", std::to_string(slot)));
    return E_NOTIMPL;
}

// Overrides one slot that VELORA_UIA_SLOT declared pure virtual. The number both forms the method
// name and goes into the log. A class that leaves a slot out stays abstract, and creating it fails
// to compile.
#define VELORA_UIA_STUB(interface_name, n)                   \
    HRESULT STDMETHODCALLTYPE slot_##n() noexcept override { \
        return unserved(interface_name, n);                  \
    }

// One element of a window's tree. A parent owns its children, while the pointer back to the parent
// does not own. Each child is allocated separately, so its address stays valid when the vector
// grows; elements and parent links depend on that.
struct Node {
    std::string name;
    int control_type = 0;
    bool selectable = false;
    bool selected = false;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    // Returns the new child, still owned by this node, so that calls can be chained to build a
    // branch, as ElementFromHandle does for the document and its pane.
    Node* add(std::string child_name, int type, bool can_select = false) {
        auto child = std::make_unique<Node>();
        child->name = std::move(child_name);
        child->control_type = type;
        child->selectable = can_select;
        // The child remembers this node's address, so a node must not be moved once it has
        // children.
        child->parent = this;
        children.push_back(std::move(child));
        return children.back().get();
    }
    // Appends the matching nodes below this one, never the node itself, in document order: each
    // child comes before its own descendants, and those before the next child. With page tab X and
    // tabs A and B, a search for tab items from the window gives X, A, B.
    void collect(int type, std::vector<Node*>& out) {
        for (auto& child : children) {
            if (child->control_type == type) {
                out.push_back(child.get());
            }
            // Goes down whether or not the child matched, so matches nested in matches are found
            // too.
            child->collect(type, out);
        }
    }
};

// The tree of one window, made at ElementFromHandle; its elements share it.
struct Tree {
    // Also decides whether calls on the tree can be slow: wait_for_provider returns at once for an
    // empty key.
    std::string key;  // the uia.window record's key; empty for a window no record names
    DWORD pid = 0;
    // Held by value, so its address is that of the Tree. Trees are made with make_shared and only
    // the pointer is passed on, which keeps the parent links of the first level valid.
    Node root;
};

class Element;

// The client object a program creates. One class serves both COM classes; has_timeouts_ tells them
// apart in QueryInterface, in wait_for_provider and in the log. Elements and tree walkers hold a
// reference on it, so it lives on after the program has released its own pointer.
class Automation final : public TrackedObject, public IUIAutomation2 {
  public:
    // As with the other tracked objects, the count starts at 1 and that reference belongs to
    // whoever called new.
    explicit Automation(bool has_timeouts)
        : TrackedObject(has_timeouts ? "CUIAutomation8" : "CUIAutomation", {}), has_timeouts_(has_timeouts) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        // A client of the older class refuses IUIAutomation2, which is how a program learns that
        // it cannot set time-outs. One pointer serves all three ids because the interfaces form a
        // single chain of inheritance.
        if (id == IID_IUnknown || id == kIidIUIAutomation || (has_timeouts_ && id == kIidIUIAutomation2)) {
            *out = static_cast<IUIAutomation2*>(this);
            // The reference belongs to the caller. On refusal the count is untouched and the
            // pointer is null.
            add_ref();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Joins AddRef and Release of the interface to the counter in TrackedObject. Without it the
    // class would leave both pure virtual.
    VELORA_E2E_REFCOUNT

    // The provider of window `key` answers `call`, slowly where the scenario says so; S_OK when
    // it answered in time, UIA_E_TIMEOUT when the client gave up first.
    HRESULT wait_for_provider(const std::string& key, const char* call, bool connecting) {
        // A window that no record names answers without delay.
        if (key.empty()) {
            return S_OK;
        }
        const Record window = scenario().find("uia.window", key);
        const std::string hang = window.get("hang");
        // The names are compared exactly, so `hang` must spell the string the caller passes here.
        // Several calls can be made slow together only through "all".
        if (hang != call && hang != "all") {
            return S_OK;
        }
        const long long delay = window.millis("delay", 0);  // -1: never
        const DWORD limit =
            has_timeouts_ ? (connecting ? connection_.load() : transaction_.load()) : INFINITE;
        // A delay equal to the limit still counts as in time. With hang=all and delay=3000 under
        // the default time-outs, ElementFromHandle (limit 2000) falls through to the time-out
        // below, while FindAll (limit 20000) sleeps 3000 ms and succeeds. A program that sets
        // INFINITE as its time-out is treated like a client without one.
        if (delay >= 0 && (limit == INFINITE || static_cast<unsigned long long>(delay) <= limit)) {
            // The delay is capped before the cast so that a very large value cannot wrap to a
            // short sleep.
            Sleep(static_cast<DWORD>(std::min<long long>(delay, kForever)));
            return S_OK;
        }
        // Reached when the provider never answers or takes longer than the limit. The thread
        // sleeps for the limit and not for the delay, as the client gives up then. Without a limit
        // it sleeps for kForever, 600000 ms, and then reports a time-out as well, so the call does
        // return in the end.
        Sleep(limit == INFINITE ? kForever : limit);
        log_event("timeout", field("call", call) + " " + field("window", key) + " " +
                                 field("after_ms", std::to_string(limit == INFINITE ? kForever : limit)));
        return kTimeout;
    }

    // IUIAutomation
    HRESULT STDMETHODCALLTYPE CompareElements(IUIAutomationElement* first, IUIAutomationElement* second,
                                              BOOL* same) noexcept override;
    // The stubs follow the order of the interface for ease of reading only. The vtable layout
    // comes from the declarations in uia_abi.h, so moving an override here changes no slot.
    VELORA_UIA_STUB("IUIAutomation", 4)
    VELORA_UIA_STUB("IUIAutomation", 5)
    HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND hwnd, IUIAutomationElement** element) noexcept override;
    VELORA_UIA_STUB("IUIAutomation", 7)
    VELORA_UIA_STUB("IUIAutomation", 8)
    VELORA_UIA_STUB("IUIAutomation", 9)
    VELORA_UIA_STUB("IUIAutomation", 10)
    VELORA_UIA_STUB("IUIAutomation", 11)
    VELORA_UIA_STUB("IUIAutomation", 12)
    VELORA_UIA_STUB("IUIAutomation", 13)
    HRESULT STDMETHODCALLTYPE get_ControlViewWalker(IUIAutomationTreeWalker** walker) noexcept override;
    VELORA_UIA_STUB("IUIAutomation", 15)
    HRESULT STDMETHODCALLTYPE get_RawViewWalker(IUIAutomationTreeWalker** walker) noexcept override;
    VELORA_UIA_STUB("IUIAutomation", 17)
    VELORA_UIA_STUB("IUIAutomation", 18)
    VELORA_UIA_STUB("IUIAutomation", 19)
    VELORA_UIA_STUB("IUIAutomation", 20)
    VELORA_UIA_STUB("IUIAutomation", 21)
    VELORA_UIA_STUB("IUIAutomation", 22)
    HRESULT STDMETHODCALLTYPE CreatePropertyCondition(int property, VARIANT value,
                                                      IUIAutomationCondition** condition) noexcept override;
    VELORA_UIA_STUB("IUIAutomation", 24)
    VELORA_UIA_STUB("IUIAutomation", 25)
    VELORA_UIA_STUB("IUIAutomation", 26)
    VELORA_UIA_STUB("IUIAutomation", 27)
    VELORA_UIA_STUB("IUIAutomation", 28)
    VELORA_UIA_STUB("IUIAutomation", 29)
    VELORA_UIA_STUB("IUIAutomation", 30)
    VELORA_UIA_STUB("IUIAutomation", 31)
    VELORA_UIA_STUB("IUIAutomation", 32)
    VELORA_UIA_STUB("IUIAutomation", 33)
    VELORA_UIA_STUB("IUIAutomation", 34)
    VELORA_UIA_STUB("IUIAutomation", 35)
    VELORA_UIA_STUB("IUIAutomation", 36)
    VELORA_UIA_STUB("IUIAutomation", 37)
    VELORA_UIA_STUB("IUIAutomation", 38)
    VELORA_UIA_STUB("IUIAutomation", 39)
    VELORA_UIA_STUB("IUIAutomation", 40)
    VELORA_UIA_STUB("IUIAutomation", 41)
    VELORA_UIA_STUB("IUIAutomation", 42)
    VELORA_UIA_STUB("IUIAutomation", 43)
    VELORA_UIA_STUB("IUIAutomation", 44)
    VELORA_UIA_STUB("IUIAutomation", 45)
    VELORA_UIA_STUB("IUIAutomation", 46)
    VELORA_UIA_STUB("IUIAutomation", 47)
    VELORA_UIA_STUB("IUIAutomation", 48)
    VELORA_UIA_STUB("IUIAutomation", 49)
    VELORA_UIA_STUB("IUIAutomation", 50)
    VELORA_UIA_STUB("IUIAutomation", 51)
    VELORA_UIA_STUB("IUIAutomation", 52)
    VELORA_UIA_STUB("IUIAutomation", 53)
    VELORA_UIA_STUB("IUIAutomation", 54)
    VELORA_UIA_STUB("IUIAutomation", 55)
    VELORA_UIA_STUB("IUIAutomation", 56)
    VELORA_UIA_STUB("IUIAutomation", 57)

    // IUIAutomation2
    HRESULT STDMETHODCALLTYPE get_AutoSetFocus(BOOL* value) noexcept override {
        *value = auto_set_focus_;
        return S_OK;
    }
    // The value is stored and logged, and get_AutoSetFocus returns it; nothing else in the double
    // acts on it.
    HRESULT STDMETHODCALLTYPE put_AutoSetFocus(BOOL value) noexcept override {
        auto_set_focus_ = value;
        log_event("put_AutoSetFocus", field("value", std::to_string(value)));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ConnectionTimeout(DWORD* value) noexcept override {
        *value = connection_;
        return S_OK;
    }
    // Takes effect from the next ElementFromHandle. A wait already under way has read its limit
    // and keeps it.
    HRESULT STDMETHODCALLTYPE put_ConnectionTimeout(DWORD value) noexcept override {
        connection_ = value;
        log_event("put_ConnectionTimeout", field("ms", std::to_string(value)));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_TransactionTimeout(DWORD* value) noexcept override {
        *value = transaction_;
        return S_OK;
    }
    // Covers the calls on elements, patterns and walkers that go through wait_for_provider.
    // Elements handed out earlier follow the new value too, because they ask this client for the
    // limit on each call.
    HRESULT STDMETHODCALLTYPE put_TransactionTimeout(DWORD value) noexcept override {
        transaction_ = value;
        log_event("put_TransactionTimeout", field("ms", std::to_string(value)));
        return S_OK;
    }

  private:
    const bool has_timeouts_;
    BOOL auto_set_focus_ = TRUE;
    // Atomic because a program may set a time-out on one thread while a call on another reads it.
    std::atomic<DWORD> connection_{kDefaultConnectionTimeout};
    std::atomic<DWORD> transaction_{kDefaultTransactionTimeout};
};

// Holds a reference on another tracked COM object for as long as it lives.
template <typename T>
class Held {
  public:
    // The object must not be null: it is used here and in the destructor without a test. The
    // caller keeps its own reference.
    explicit Held(T* object) : object_(object) { object_->AddRef(); }
    // A copy would release the same reference a second time.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { object_->Release(); }
    T* operator->() const { return object_; }
    T* get() const { return object_; }

  private:
    T* object_;
};

// A search condition as the program made it. It is not checked on creation; FindAll decides
// whether it can be served.
class PropertyCondition final : public TrackedObject, public IUIAutomationCondition {
  public:
    PropertyCondition(int property, VARIANT given)
        : TrackedObject("PropertyCondition", {}), property(property) {
        // VariantCopy first clears its target, so the target must be a valid empty VARIANT before
        // the copy.
        VariantInit(&value);
        // A deep copy: a string in the VARIANT is duplicated, so the caller may clear its own at
        // once. The destructor clears this one.
        VariantCopy(&value, &given);
    }
    ~PropertyCondition() override { VariantClear(&value); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        // IUnknown is the only id answered; the program gets the condition pointer itself from
        // CreatePropertyCondition.
        if (id == IID_IUnknown) {
            *out = static_cast<IUIAutomationCondition*>(this);
            add_ref();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    VELORA_E2E_REFCOUNT

    const int property;
    VARIANT value;
};

// A handle on one node of a tree. Each request makes a new object, so two pointers may stand for
// the same node, and CompareElements is the way to tell. The calls that ask the provider share one
// pattern: note the time, clear the output, wait, fill the output on success, and return through
// answered.
class Element final : public TrackedObject, public IUIAutomationElement {
  public:
    // The base class is built before the members, so it reads tree->key before the pointer is
    // moved into tree_. Taking the key from the parameter after that move would fail on a null
    // pointer.
    Element(Automation* client, std::shared_ptr<Tree> tree, Node* node)
        : TrackedObject("UiaElement", tree->key), client_(client), tree_(std::move(tree)), node_(node) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == kIidIUIAutomationElement) {
            *out = static_cast<IUIAutomationElement*>(this);
            add_ref();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    VELORA_E2E_REFCOUNT

    Node* node() const { return node_; }
    // The pointer does two jobs: new elements copy it to share the tree, and CompareElements uses
    // it to tell one tree from another.
    const std::shared_ptr<Tree>& tree() const { return tree_; }
    Automation* client() const { return client_.get(); }

    // Logs one call on this element with its result and how long the provider took.
    HRESULT answered(const char* call, ULONGLONG started, HRESULT hr, const std::string& more = {}) const {
        log_event(call, field("window", tree_->key) + " " + field("element", node_->name) + " " +
                            field("hr", hex(static_cast<unsigned long>(hr))) + " " +
                            field("ms", std::to_string(now_ms() - started)) +
                            (more.empty() ? "" : " " + more));
        return hr;
    }

    VELORA_UIA_STUB("IUIAutomationElement", 3)
    VELORA_UIA_STUB("IUIAutomationElement", 4)
    VELORA_UIA_STUB("IUIAutomationElement", 5)
    HRESULT STDMETHODCALLTYPE FindAll(int scope, IUIAutomationCondition* condition,
                                      IUIAutomationElementArray** found) noexcept override;
    VELORA_UIA_STUB("IUIAutomationElement", 7)
    VELORA_UIA_STUB("IUIAutomationElement", 8)
    VELORA_UIA_STUB("IUIAutomationElement", 9)
    HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(int property, VARIANT* value) noexcept override {
        const ULONGLONG started = now_ms();
        // Done before the wait, so that after a time-out the caller still holds a valid empty
        // VARIANT to clear.
        VariantInit(value);
        HRESULT hr = client_->wait_for_provider(tree_->key, "GetCurrentPropertyValue", false);
        if (SUCCEEDED(hr)) {
            if (property == kNameProperty) {
                value->vt = VT_BSTR;
                // A fresh string for each call, owned by the caller through the VARIANT.
                value->bstrVal = SysAllocString(widen(node_->name).c_str());
            } else if (property == kControlTypeProperty) {
                value->vt = VT_I4;
                value->lVal = node_->control_type;
            }  // any other property: VT_EMPTY, as for a property the element does not support
        }
        return answered("GetCurrentPropertyValue", started, hr, field("property", std::to_string(property)));
    }
    VELORA_UIA_STUB("IUIAutomationElement", 11)
    VELORA_UIA_STUB("IUIAutomationElement", 12)
    VELORA_UIA_STUB("IUIAutomationElement", 13)
    HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(int pattern, REFIID riid, void** object) noexcept override;
    VELORA_UIA_STUB("IUIAutomationElement", 15)
    HRESULT STDMETHODCALLTYPE GetCurrentPattern(int pattern, IUnknown** object) noexcept override {
        // Waits and logs under the name GetCurrentPatternAs, so a record with
        // hang=GetCurrentPattern slows nothing. Use hang=GetCurrentPatternAs for both.
        return GetCurrentPatternAs(pattern, IID_IUnknown, reinterpret_cast<void**>(object));
    }
    VELORA_UIA_STUB("IUIAutomationElement", 17)
    VELORA_UIA_STUB("IUIAutomationElement", 18)
    VELORA_UIA_STUB("IUIAutomationElement", 19)
    HRESULT STDMETHODCALLTYPE get_CurrentProcessId(int* id) noexcept override {
        *id = static_cast<int>(tree_->pid);
        // The process id was read once in ElementFromHandle, so this answers without waiting for
        // the provider.
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_CurrentControlType(int* control_type) noexcept override {
        const ULONGLONG started = now_ms();
        *control_type = 0;
        // The output is zeroed first, so a time-out leaves 0 and not a stale type.
        const HRESULT hr = client_->wait_for_provider(tree_->key, "get_CurrentControlType", false);
        if (SUCCEEDED(hr)) {
            *control_type = node_->control_type;
        }
        return answered("get_CurrentControlType", started, hr);
    }
    VELORA_UIA_STUB("IUIAutomationElement", 22)
    HRESULT STDMETHODCALLTYPE get_CurrentName(BSTR* name) noexcept override {
        const ULONGLONG started = now_ms();
        *name = nullptr;
        // The output stays null on a time-out, so the caller has nothing to free.
        const HRESULT hr = client_->wait_for_provider(tree_->key, "get_CurrentName", false);
        if (SUCCEEDED(hr)) {
            *name = SysAllocString(widen(node_->name).c_str());
        }
        return answered("get_CurrentName", started, hr);
    }

  private:
    // Keeps the client alive for its time-outs even if the program drops it before its elements.
    Held<Automation> client_;
    // Keeps every node of the window alive as long as one element remains; node_ points into this
    // tree and owns nothing.
    std::shared_ptr<Tree> tree_;
    Node* node_;
};

// The result of one FindAll, fixed once it is filled. It owns a reference on each item, so the
// elements live at least as long as the array.
class ElementArray final : public TrackedObject, public IUIAutomationElementArray {
  public:
    explicit ElementArray(const std::string& key) : TrackedObject("UiaElementArray", key) {}
    ~ElementArray() override {
        // Gives back the references taken over in FindAll. Elements the program fetched with
        // GetElement have one more each and survive.
        for (Element* e : items) {
            e->Release();
        }
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == kIidIUIAutomationElementArray) {
            *out = static_cast<IUIAutomationElementArray*>(this);
            add_ref();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    VELORA_E2E_REFCOUNT

    HRESULT STDMETHODCALLTYPE get_Length(int* length) noexcept override {
        *length = static_cast<int>(items.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetElement(int index, IUIAutomationElement** element) noexcept override {
        *element = nullptr;
        // Valid indexes run from 0 to length - 1, so an empty array refuses them all. The sign is
        // tested before the cast to size_t, where -1 would become a huge index.
        if (index < 0 || index >= static_cast<int>(items.size())) {
            return E_INVALIDARG;
        }
        Element* e = items[static_cast<std::size_t>(index)];
        // The caller's own reference, on top of the one the array keeps.
        e->AddRef();
        *element = e;
        return S_OK;
    }

    std::vector<Element*> items;  // one reference each
};

// The pattern object of one selectable tab item. It keeps no state of its own: the selection is in
// the tree's nodes, so every pattern object and element of the same tree sees a change at once.
class SelectionItem final : public TrackedObject, public IUIAutomationSelectionItemPattern {
  public:
    explicit SelectionItem(Element* element)
        : TrackedObject("SelectionItemPattern", element->tree()->key), element_(element) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == kIidIUIAutomationSelectionItemPattern) {
            *out = static_cast<IUIAutomationSelectionItemPattern*>(this);
            add_ref();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    VELORA_E2E_REFCOUNT

    HRESULT STDMETHODCALLTYPE Select() noexcept override {
        const ULONGLONG started = now_ms();
        // A time-out leaves the selection as it was.
        const HRESULT hr = element_->client()->wait_for_provider(element_->tree()->key, "Select", false);
        if (SUCCEEDED(hr)) {
            // One selected tab per strip.
            for (auto& sibling : element_->node()->parent->children) {
                // Clearing the siblings first keeps at most one tab selected under a parent. The
                // page's tabs hang under another node than the strip's, so selecting in one group
                // leaves the other alone. The parent is never null here, because only tab items,
                // always added below another node, are selectable.
                sibling->selected = false;
            }
            element_->node()->selected = true;
        }
        // Logged through the element, so the line carries the tab's name and shows which of
        // several tabs the program chose.
        return element_->answered("Select", started, hr);
    }
    VELORA_UIA_STUB("IUIAutomationSelectionItemPattern", 4)
    VELORA_UIA_STUB("IUIAutomationSelectionItemPattern", 5)
    HRESULT STDMETHODCALLTYPE get_CurrentIsSelected(BOOL* selected) noexcept override {
        *selected = element_->node()->selected ? TRUE : FALSE;
        // Read from the node without asking the provider, so it neither waits nor times out.
        return S_OK;
    }
    VELORA_UIA_STUB("IUIAutomationSelectionItemPattern", 7)
    VELORA_UIA_STUB("IUIAutomationSelectionItemPattern", 8)
    VELORA_UIA_STUB("IUIAutomationSelectionItemPattern", 9)

  private:
    // Holding the element also holds its client and its tree, so the pattern stays usable after
    // the program has released the element.
    Held<Element> element_;
};

// Moves from an element to its parent. The control view and the raw view behave alike, since the
// double has a single tree; they differ only in the class name shown in the log.
class TreeWalker final : public TrackedObject, public IUIAutomationTreeWalker {
  public:
    // The base class keeps the pointer to the name and not a copy, so `view` must be a string
    // literal.
    TreeWalker(Automation* client, const char* view) : TrackedObject(view, {}), client_(client) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == kIidIUIAutomationTreeWalker) {
            *out = static_cast<IUIAutomationTreeWalker*>(this);
            add_ref();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    VELORA_E2E_REFCOUNT

    HRESULT STDMETHODCALLTYPE GetParentElement(IUIAutomationElement* element,
                                               IUIAutomationElement** parent) noexcept override {
        *parent = nullptr;
        // A null pointer and an element that is not one of the double's both end up as null here
        // and are refused.
        auto* ours = dynamic_cast<Element*>(element);
        if (ours == nullptr) {
            log_event("GetParentElement", field("hr", hex(static_cast<unsigned long>(E_INVALIDARG))));
            return E_INVALIDARG;
        }
        const ULONGLONG started = now_ms();
        // The limit is that of the client that made the walker.
        const HRESULT hr = client_->wait_for_provider(ours->tree()->key, "GetParentElement", false);
        // Above the window lies the desktop, which this double does not serve: no parent.
        if (SUCCEEDED(hr) && ours->node()->parent != nullptr) {
            *parent = new Element(client_.get(), ours->tree(), ours->node()->parent);
        }
        // At the window itself the answer is success with a null parent, so a program climbing the
        // tree must stop on the pointer and not on the result.
        return ours->answered("GetParentElement", started, hr);
    }
    VELORA_UIA_STUB("IUIAutomationTreeWalker", 4)
    VELORA_UIA_STUB("IUIAutomationTreeWalker", 5)
    VELORA_UIA_STUB("IUIAutomationTreeWalker", 6)
    VELORA_UIA_STUB("IUIAutomationTreeWalker", 7)
    VELORA_UIA_STUB("IUIAutomationTreeWalker", 8)
    VELORA_UIA_STUB("IUIAutomationTreeWalker", 9)
    VELORA_UIA_STUB("IUIAutomationTreeWalker", 10)
    VELORA_UIA_STUB("IUIAutomationTreeWalker", 11)
    VELORA_UIA_STUB("IUIAutomationTreeWalker", 12)
    VELORA_UIA_STUB("IUIAutomationTreeWalker", 13)
    VELORA_UIA_STUB("IUIAutomationTreeWalker", 14)
    VELORA_UIA_STUB("IUIAutomationTreeWalker", 15)

  private:
    Held<Automation> client_;
};

// Defined here, after the classes it creates and tests for. It serves one kind of search: all
// descendants with a given control type.
HRESULT Element::FindAll(int scope, IUIAutomationCondition* condition,
                         IUIAutomationElementArray** found) noexcept {
    const ULONGLONG started = now_ms();
    *found = nullptr;
    auto* property = dynamic_cast<PropertyCondition*>(condition);
    // Checked before the wait, so an unsupported search is refused at once even when the provider
    // hangs. The VT_I4 test is what makes reading lVal below valid; the null test must come first,
    // as the others use the pointer.
    if (property == nullptr || scope != kTreeScopeDescendants || property->property != kControlTypeProperty ||
        property->value.vt != VT_I4) {
        return answered("FindAll", started, E_INVALIDARG, field("scope", std::to_string(scope)));
    }
    const HRESULT hr = client_->wait_for_provider(tree_->key, "FindAll", false);
    std::string more = field("scope", std::to_string(scope)) + " " +
                       field("control_type", std::to_string(property->value.lVal));
    if (FAILED(hr)) {
        return answered("FindAll", started, hr, more);
    }
    std::vector<Node*> nodes;
    node_->collect(property->value.lVal, nodes);
    auto* array = new ElementArray(tree_->key);
    for (Node* n : nodes) {
        // A new element starts with one reference, which the array takes over, so there is no
        // AddRef here and one Release in the array's destructor.
        array->items.push_back(new Element(client_.get(), tree_, n));
    }
    *found = array;
    // Nothing found is still a success, logged as found=0, with an array of length 0.
    return answered("FindAll", started, hr, more + " " + field("found", std::to_string(nodes.size())));
}

// Gives the selection-item pattern of a selectable node. Another pattern, or a tab listed as
// unselectable, leaves the object null with S_OK.
HRESULT Element::GetCurrentPatternAs(int pattern, REFIID riid, void** object) noexcept {
    const ULONGLONG started = now_ms();
    *object = nullptr;
    HRESULT hr = client_->wait_for_provider(tree_->key, "GetCurrentPatternAs", false);
    // An element without the pattern answers success with nothing.
    if (SUCCEEDED(hr) && pattern == kSelectionItemPattern && node_->selectable) {
        // The new object has one reference, and a successful QueryInterface makes it two, one of
        // them the caller's. The Release then leaves the caller as sole owner, or destroys the
        // object if the interface was refused, in which case hr carries E_NOINTERFACE.
        auto* item = new SelectionItem(this);
        hr = item->QueryInterface(riid, object);
        item->Release();
    }
    return answered("GetCurrentPatternAs", started, hr,
                    field("pattern", std::to_string(pattern)) + " " + field("given", *object ? "yes" : "no"));
}

HRESULT STDMETHODCALLTYPE Automation::CompareElements(IUIAutomationElement* first,
                                                      IUIAutomationElement* second, BOOL* same) noexcept {
    // Two elements are the same when they stand for the same node of the same tree, whichever
    // objects they are. Null pointers and foreign elements compare as different. Each
    // ElementFromHandle builds its own tree, so elements from two such calls differ even for one
    // window.
    auto* a = dynamic_cast<Element*>(first);
    auto* b = dynamic_cast<Element*>(second);
    *same = a != nullptr && b != nullptr && a->tree() == b->tree() && a->node() == b->node() ? TRUE : FALSE;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Automation::ElementFromHandle(HWND hwnd, IUIAutomationElement** element) noexcept {
    const ULONGLONG started = now_ms();
    *element = nullptr;
    // A handle that is no longer a window is refused at once, with no wait and no tree.
    if (!IsWindow(hwnd)) {
        log_event("ElementFromHandle",
                  field("hwnd", std::to_string(reinterpret_cast<UINT_PTR>(hwnd))) + " " +
                      field("hr", hex(static_cast<unsigned long>(kElementNotAvailable))));
        return kElementNotAvailable;
    }
    // Room for 511 characters and the terminator. A longer title is cut, and the cut text is what
    // the records are compared with.
    wchar_t title[512];
    const int length = GetWindowTextW(hwnd, title, 512);
    auto tree = std::make_shared<Tree>();
    tree->root.name = narrow(title, length);
    tree->root.control_type = kWindowControlType;
    GetWindowThreadProcessId(hwnd, &tree->pid);
    // Stays empty when no record matches. The window then gets a bare root with no children and no
    // delay.
    Record window;
    for (const Record& r : scenario().records("uia.window")) {
        // An exact comparison of the whole title in UTF-8. The first matching record wins, so a
        // second one with the same title is not used.
        if (r.get("title") == tree->root.name) {
            window = r;
            break;
        }
    }
    tree->key = window.key();
    // The only caller that passes connecting = true, which selects the connection time-out.
    const HRESULT hr = wait_for_provider(tree->key, "ElementFromHandle", true);
    const std::string fields = field("hwnd", std::to_string(reinterpret_cast<UINT_PTR>(hwnd))) + " " +
                               field("title", tree->root.name) + " " + field("window", tree->key) + " " +
                               field("hr", hex(static_cast<unsigned long>(hr))) + " " +
                               field("ms", std::to_string(now_ms() - started));
    // Logged before the result is tested, so a time-out shows up as well, with its result and
    // duration.
    log_event("ElementFromHandle", fields);
    if (FAILED(hr)) {
        return hr;
    }
    const std::vector<std::string> unselectable = split_names(window.get("unselectable"));
    // Looks a name up in the `unselectable` list of the record. An absent list makes every tab
    // selectable. Used for the window's own tabs only.
    const auto selectable = [&](const std::string& name) {
        return std::find(unselectable.begin(), unselectable.end(), name) == unselectable.end();
    };
    const std::vector<std::string> tabs = split_names(window.get("tabs"));
    const std::vector<std::string> page_tabs = split_names(window.get("page_tabs"));
    // The page's own tabs come first in the tree's order: a search that took the first tab with a
    // matching name would pick one of them.
    if (!page_tabs.empty()) {
        Node* pane = tree->root.add("Page", kDocumentControlType)->add("Pane", kPaneControlType);
        for (const std::string& name : page_tabs) {
            // Page tabs have the pattern whatever `unselectable` says, so a program that picks one
            // by mistake can select it, and the log shows the Select.
            pane->add(name, kTabItemControlType, true);
        }
    }
    if (!tabs.empty()) {
        // The strip is a direct child of the window, whereas page tabs sit under a pane in a
        // document. The types of the ancestors are what tells tabs of equal name apart. No tab
        // starts out selected.
        Node* strip = tree->root.add("Tabs", kTabControlType);
        for (const std::string& name : tabs) {
            strip->add(name, kTabItemControlType, selectable(name));
        }
    }
    *element = new Element(this, tree, &tree->root);
    // The element's first reference passes to the caller. The local tree pointer ends here, and
    // from now on the elements keep the tree alive.
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Automation::get_ControlViewWalker(IUIAutomationTreeWalker** walker) noexcept {
    *walker = new TreeWalker(this, "ControlViewWalker");
    // The walker's first reference becomes the caller's. The call asks no provider, so it cannot
    // time out.
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Automation::get_RawViewWalker(IUIAutomationTreeWalker** walker) noexcept {
    *walker = new TreeWalker(this, "RawViewWalker");
    return S_OK;
}

HRESULT STDMETHODCALLTYPE Automation::CreatePropertyCondition(int property, VARIANT value,
                                                              IUIAutomationCondition** condition) noexcept {
    *condition = new PropertyCondition(property, value);
    // The value is printed only for VT_I4, because lVal has no meaning for other types; those show
    // as "?" beside their type number. A condition of any type is accepted here and may be refused
    // later by FindAll.
    log_event("CreatePropertyCondition",
              field("property", std::to_string(property)) + " " + field("vt", std::to_string(value.vt)) +
                  " " + field("value", value.vt == VT_I4 ? std::to_string(value.lVal) : "?"));
    return S_OK;
}

// Makes clients of one of the two classes, as chosen by DllGetClassObject. It is a tracked object
// itself, so a factory still held also keeps the DLL loaded.
class ClassFactory final : public TrackedObject, public IClassFactory {
  public:
    explicit ClassFactory(bool has_timeouts)
        : TrackedObject("ClassFactory", {}), has_timeouts_(has_timeouts) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            add_ref();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    VELORA_E2E_REFCOUNT

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** out) noexcept override {
        *out = nullptr;
        // The client cannot be made part of an outer object; COM expects this answer when one is
        // passed.
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        // Created with one reference, which is given back after QueryInterface. On success the
        // caller's reference remains; if the interface is refused, the Release destroys the
        // client. Asking the older class directly for IUIAutomation2 therefore fails here.
        auto* automation = new Automation(has_timeouts_);
        const HRESULT hr = automation->QueryInterface(id, out);
        automation->Release();
        log_event("CreateInstance", field("class", has_timeouts_ ? "CUIAutomation8" : "CUIAutomation") + " " +
                                        field("hr", hex(static_cast<unsigned long>(hr))));
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) noexcept override {
        // Each lock must be matched by an unlock, or DllCanUnloadNow goes on answering no.
        server_locks += lock ? 1 : -1;
        return S_OK;
    }

  private:
    const bool has_timeouts_;
};

}  // namespace
}  // namespace velora::e2e

using namespace velora::e2e;

// The entry COM uses to get a class factory after loading the DLL. The class id is settled here
// once and travels on as has_timeouts: to the factory, then to each client it creates.
extern "C" __declspec(dllexport) HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID id, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    const bool newer = clsid == uia::kClsidCUIAutomation8;
    const bool older = clsid == uia::kClsidCUIAutomation;
    log_event("DllGetClassObject", field("class", newer   ? "CUIAutomation8"
                                                  : older ? "CUIAutomation"
                                                          : "other"));
    // Logged above before this refusal, so a request for another class can be seen in the log as
    // "other".
    if (!newer && !older) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    // The same hand-over as in CreateInstance: after the Release only the caller's reference
    // remains, or none if the interface was refused.
    auto* factory = new ClassFactory(newer);
    const HRESULT hr = factory->QueryInterface(id, out);
    factory->Release();
    return hr;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() {
    // Both are needed: a client, element or factory still alive would be left with its code gone,
    // and a lock asks for the DLL to stay even when no object exists.
    const bool idle = no_live_objects() && server_locks == 0;
    log_event("DllCanUnloadNow", field("answer", idle ? "yes" : "no"));
    return idle ? S_OK : S_FALSE;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void* reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        // Set before the first event is logged, so that "attach" already goes out under this name.
        set_log_name("uia");
        log_event("attach");
    } else if (reason == DLL_PROCESS_DETACH) {
        // On detach, Windows passes a non-null `reserved` when the process is ending and null when
        // the DLL is being unloaded by FreeLibrary. The two get separate event names because
        // objects still held at an unload lose their code while the program runs on.
        log_live_objects(reserved != nullptr ? "detach-at-exit" : "detach-unload");
    }
    return TRUE;
}
