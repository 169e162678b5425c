// The tab search through our UI Automation wrappers, over an automation tree of this test's own
// objects that implement the declared interfaces: condition, scope, names, the ancestor walk, the
// selection pattern and the release of every object once the search is over.
#include <gtest/gtest.h>
#include <windows.h>
// windows.h first: oleauto.h builds on its types.
#include <oleauto.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "media/activation.h"
#include "platform/fake/fake_window_source.h"
#include "platform/win32/win32_uia_automation.h"
#include "platform/win32/win32_window_handle.h"

namespace velora::platform::win32 {
namespace {

// Counts the fake COM objects alive now. Counted raises it on construction and lowers it on
// destruction, and the tab search test compares it before and after.
int live_objects = 0;

// Fills a vtable position the search has no use for. The number keeps the method names apart, and
// override makes the build fail if the interface declares no such slot. A call that lands here
// gets E_NOTIMPL.
#define UNUSED_SLOT(n)                                     \
    HRESULT STDMETHODCALLTYPE unused_slot_##n() override { \
        return E_NOTIMPL;                                  \
    }

// Gives each fake its reference count and its place in live_objects. The destructor is virtual
// because Release deletes through this base, and the derived fakes hold vectors and pointers that
// must be destroyed too.
template <typename Interface>
class Counted : public Interface {
  public:
    Counted() { ++live_objects; }
    virtual ~Counted() { --live_objects; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        // The fakes answer no interface query unless they override this, as FakeAutomation does.
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // Kept in a local, as refs_ is gone after delete this.
        const ULONG left = --refs_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

  private:
    // Starts at 1: whoever calls new owns that reference and must hand it on or release it.
    // ComPtr::attach takes it over below without adding another.
    ULONG refs_ = 1;
};

// Keeps the arguments of CreatePropertyCondition so that FindAll can check what the search asked
// for.
struct FakeCondition final : Counted<uia::ICondition> {
    int property = 0;
    VARIANT value{};
};

// Declared ahead because the array and the pattern refer to elements; their methods are defined
// further down, where the element type is complete.
struct FakeElement;

// The result of one FindAll. Its pointers hold the elements for as long as the array lives.
struct FakeArray final : Counted<uia::IElementArray> {
    std::vector<ComPtr<FakeElement>> items;
    HRESULT STDMETHODCALLTYPE get_Length(int* length) override;
    HRESULT STDMETHODCALLTYPE GetElement(int index, uia::IElement** element) override;
};

struct FakePattern final : Counted<uia::ISelectionItemPattern> {
    // A plain pointer with a reference counted by hand: GetCurrentPatternAs adds it and Select
    // gives it back.
    FakeElement* element = nullptr;
    HRESULT STDMETHODCALLTYPE Select() override;
};

// One node of the tree. Parents own their children through ComPtr, while the way up is a plain
// pointer, as counted references in both directions would keep the tree alive for good.
struct FakeElement final : Counted<uia::IElement> {
    std::wstring name;
    int control_type = 50000;  // a button
    bool selectable = false;
    int selections = 0;
    FakeElement* parent = nullptr;
    std::vector<ComPtr<FakeElement>> children;

    // Returns a borrowed pointer so that calls can be chained to build deeper levels; the new node
    // belongs to children and lives as long as its parent keeps it.
    FakeElement* add(std::wstring child_name, int type, bool can_select = false) {
        auto* child = new FakeElement;
        child->name = std::move(child_name);
        child->control_type = type;
        child->selectable = can_select;
        child->parent = this;
        children.push_back(ComPtr<FakeElement>::attach(child));
        return child;
    }
    // Walks depth first, each child before its own children, and leaves out the element it starts
    // from, as a search of descendants should. Order matters: in the test's tree the page's tab
    // comes out first, then "Other page", then the browser's tab.
    void collect(int type, std::vector<ComPtr<FakeElement>>& out) {
        for (auto& child : children) {
            if (child->control_type == type) {
                out.push_back(child);
            }
            // A match is searched further as well, so nested items of the same type are found.
            child->collect(type, out);
        }
    }

    UNUSED_SLOT(3)
    UNUSED_SLOT(4)
    UNUSED_SLOT(5)
    HRESULT STDMETHODCALLTYPE FindAll(int scope, uia::ICondition* condition,
                                      uia::IElementArray** found) override {
        *found = nullptr;
        // The cast holds because conditions here come only from
        // FakeAutomation::CreatePropertyCondition.
        auto* c = static_cast<FakeCondition*>(condition);
        // Only a search of the descendants by control type, with a 32-bit integer value, is
        // answered. Anything else yields no array, so a wrong scope or property shows up as a tab
        // that was not selected. The type tag is checked before lVal is read below.
        if (scope != uia::kTreeScopeDescendants || c == nullptr || c->property != uia::kControlTypeProperty ||
            c->value.vt != VT_I4) {
            return E_INVALIDARG;
        }
        // An array is returned even when nothing matched; its length is then 0.
        auto* array = new FakeArray;
        collect(c->value.lVal, array->items);
        *found = array;
        return S_OK;
    }
    UNUSED_SLOT(7)
    UNUSED_SLOT(8)
    UNUSED_SLOT(9)
    UNUSED_SLOT(10)
    UNUSED_SLOT(11)
    UNUSED_SLOT(12)
    UNUSED_SLOT(13)
    HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(int pattern, REFIID riid, void** object) override {
        *object = nullptr;
        // Both the pattern's number and the interface id must fit, as the caller will use the
        // pointer as that interface.
        if (pattern != uia::kSelectionItemPattern || riid != to_guid(uia::kIidSelectionItemPattern)) {
            return E_INVALIDARG;
        }
        if (!selectable) {
            return S_OK;  // no such pattern: success with nothing, as UI Automation answers
        }
        auto* p = new FakePattern;
        p->element = this;
        // The pattern works on this element later, so it takes a reference of its own, which
        // Select releases.
        AddRef();
        *object = static_cast<uia::ISelectionItemPattern*>(p);
        return S_OK;
    }
    UNUSED_SLOT(15)
    UNUSED_SLOT(16)
    UNUSED_SLOT(17)
    UNUSED_SLOT(18)
    UNUSED_SLOT(19)
    UNUSED_SLOT(20)
    HRESULT STDMETHODCALLTYPE get_CurrentControlType(int* type) override {
        *type = control_type;
        return S_OK;
    }
    UNUSED_SLOT(22)
    HRESULT STDMETHODCALLTYPE get_CurrentName(BSTR* out) override {
        *out = SysAllocStringLen(name.data(), static_cast<UINT>(name.size()));
        return S_OK;
    }
};

HRESULT FakeArray::get_Length(int* length) {
    *length = static_cast<int>(items.size());
    return S_OK;
}

HRESULT FakeArray::GetElement(int index, uia::IElement** element) {
    *element = nullptr;
    // Indexes run from 0 to size - 1; with three items, 3 is already refused and the out pointer
    // stays null.
    if (index < 0 || index >= static_cast<int>(items.size())) {
        return E_INVALIDARG;
    }
    // The caller gets a reference of its own, apart from the one the array keeps, so the element
    // may outlive the array.
    items[static_cast<std::size_t>(index)]->AddRef();
    *element = items[static_cast<std::size_t>(index)].get();
    return S_OK;
}

// Counts the selection on the element, where the test reads it. Each pattern takes a single
// Select, since the element pointer is cleared afterwards.
HRESULT FakePattern::Select() {
    ++element->selections;
    element->Release();  // the pattern's hold on its element ends with its one use here
    element = nullptr;
    return S_OK;
}

// Serves as both the control view and the raw view: the two walk the same parents here, so the
// cases differ only in which walkers exist.
struct FakeWalker final : Counted<uia::ITreeWalker> {
    HRESULT STDMETHODCALLTYPE GetParentElement(uia::IElement* element, uia::IElement** parent) override {
        FakeElement* up = static_cast<FakeElement*>(element)->parent;
        // The root has no parent: the walk then gets success with a null element, which marks the
        // top. Otherwise the caller receives a counted reference.
        if (up != nullptr) {
            up->AddRef();
        }
        *parent = up;
        return S_OK;
    }
};

// The newer client where `has_timeouts` is set (it then answers IAutomation2 and records the
// time-outs written), the older one otherwise.
struct FakeAutomation final : Counted<uia::IAutomation2> {
    // The single element this client knows, given out only for window_handle.
    ComPtr<FakeElement> window;
    WindowHandle window_handle = 0;
    bool control_view = true;
    bool raw_view = true;
    bool has_timeouts = false;
    // Counts the requests that reached the client, including those it then refuses.
    int element_requests = 0;
    std::vector<DWORD> connection_writes;
    std::vector<DWORD> transaction_writes;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        // The object always has the IAutomation2 methods but owns up to them only with
        // has_timeouts, so a caller that asks properly sees an older client otherwise.
        if (riid == IID_IUnknown || riid == to_guid(uia::kIidAutomation) ||
            (has_timeouts && riid == to_guid(uia::kIidAutomation2))) {
            // A successful query hands out a new reference, which the caller releases.
            AddRef();
            *out = static_cast<uia::IAutomation2*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }

    // Pointers can be compared directly because each node of the tree is one object, never wrapped
    // anew.
    HRESULT STDMETHODCALLTYPE CompareElements(uia::IElement* a, uia::IElement* b, BOOL* same) override {
        *same = a == b ? TRUE : FALSE;
        return S_OK;
    }
    UNUSED_SLOT(4)
    UNUSED_SLOT(5)
    HRESULT STDMETHODCALLTYPE ElementFromHandle(void* hwnd, uia::IElement** element) override {
        // Counted before the handle is checked, so a failed lookup still shows as a call made.
        ++element_requests;
        *element = nullptr;
        // A case without an element leaves window_handle at 0, so a request for 0x10 does not
        // match and fails.
        if (!window || from_hwnd(static_cast<HWND>(hwnd)) != window_handle) {
            return E_FAIL;
        }
        window->AddRef();
        *element = window.get();
        return S_OK;
    }
    UNUSED_SLOT(7)
    UNUSED_SLOT(8)
    UNUSED_SLOT(9)
    UNUSED_SLOT(10)
    UNUSED_SLOT(11)
    UNUSED_SLOT(12)
    UNUSED_SLOT(13)
    HRESULT STDMETHODCALLTYPE get_ControlViewWalker(uia::ITreeWalker** walker) override {
        *walker = control_view ? new FakeWalker : nullptr;
        // The result agrees with the pointer: a view switched off gives null and a failure, which
        // is what sends the search to the raw view or to none.
        return control_view ? S_OK : E_FAIL;
    }
    UNUSED_SLOT(15)
    HRESULT STDMETHODCALLTYPE get_RawViewWalker(uia::ITreeWalker** walker) override {
        *walker = raw_view ? new FakeWalker : nullptr;
        return raw_view ? S_OK : E_FAIL;
    }
    UNUSED_SLOT(17)
    UNUSED_SLOT(18)
    UNUSED_SLOT(19)
    UNUSED_SLOT(20)
    UNUSED_SLOT(21)
    UNUSED_SLOT(22)
    HRESULT STDMETHODCALLTYPE CreatePropertyCondition(int property, VARIANT value,
                                                      uia::ICondition** condition) override {
        auto* c = new FakeCondition;
        c->property = property;
        // A plain copy of the VARIANT is enough for the integer used here, which owns no memory.
        c->value = value;
        *condition = c;
        return S_OK;
    }
    UNUSED_SLOT(24)
    UNUSED_SLOT(25)
    UNUSED_SLOT(26)
    UNUSED_SLOT(27)
    UNUSED_SLOT(28)
    UNUSED_SLOT(29)
    UNUSED_SLOT(30)
    UNUSED_SLOT(31)
    UNUSED_SLOT(32)
    UNUSED_SLOT(33)
    UNUSED_SLOT(34)
    UNUSED_SLOT(35)
    UNUSED_SLOT(36)
    UNUSED_SLOT(37)
    UNUSED_SLOT(38)
    UNUSED_SLOT(39)
    UNUSED_SLOT(40)
    UNUSED_SLOT(41)
    UNUSED_SLOT(42)
    UNUSED_SLOT(43)
    UNUSED_SLOT(44)
    UNUSED_SLOT(45)
    UNUSED_SLOT(46)
    UNUSED_SLOT(47)
    UNUSED_SLOT(48)
    UNUSED_SLOT(49)
    UNUSED_SLOT(50)
    UNUSED_SLOT(51)
    UNUSED_SLOT(52)
    UNUSED_SLOT(53)
    UNUSED_SLOT(54)
    UNUSED_SLOT(55)
    UNUSED_SLOT(56)
    UNUSED_SLOT(57)
    HRESULT STDMETHODCALLTYPE get_AutoSetFocus(BOOL*) override { return E_NOTIMPL; }
    // The test only watches what is written, so the getters and the focus setting answer
    // E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE put_AutoSetFocus(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ConnectionTimeout(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ConnectionTimeout(DWORD ms) override {
        // Each write is kept in order, so a test can check how many there were as well as their
        // values.
        connection_writes.push_back(ms);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_TransactionTimeout(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_TransactionTimeout(DWORD ms) override {
        transaction_writes.push_back(ms);
        return S_OK;
    }
};

#undef UNUSED_SLOT

constexpr WindowHandle kBrowser = 0x10;
constexpr char kBrowserPath[] = "C:\\Apps\\Browser.exe";

// The first three flags shape the fake client, the fourth the browser's own tab; the two counts
// are the selections expected on that tab and on the page's look-alike.
struct TabSearchCase {
    const char* name;
    bool control_view;
    bool raw_view;
    bool element_for_window;
    bool real_tab_selectable;
    int real_tab_selections;
    int page_tab_selections;
};

const TabSearchCase kTabSearch[] = {
    {"SelectsTheBrowsersTab", true, true, true, true, 1, 0},
    // The raw view stands in for a missing control view; the page's own tab is still recognised.
    {"RawViewWhenNoControlView", false, true, true, true, 1, 0},
    // Without any walker the tab is taken without the ancestor test: the page's tab comes first.
    {"NoWalkerAtAll", false, false, true, true, 0, 1},
    {"TabWithoutSelectionPattern", true, true, true, false, 0, 0},
    {"WindowWithoutElement", true, true, false, true, 0, 0},
};

class UiaTabSearch : public ::testing::TestWithParam<TabSearchCase> {};

// Builds a browser window whose page imitates a tab strip, runs activate_window over it and checks
// which tab was selected. The window must be raised in every case, even where no tab could be
// selected.
TEST_P(UiaTabSearch, SelectsTheTabAndRaisesTheWindow) {
    const TabSearchCase& c = GetParam();
    // Compared with the count at the end instead of with 0, so objects left by another test do not
    // matter here. The block below must close first, since its smart pointers hold the tree and
    // the client.
    const int live_before = live_objects;
    {
        // Used as a plain pointer for setting up; held takes over its first reference further
        // down.
        auto* automation = new FakeAutomation;
        automation->control_view = c.control_view;
        automation->raw_view = c.raw_view;
        automation->window_handle = c.element_for_window ? kBrowser : 0;
        automation->window = ComPtr<FakeElement>::attach(new FakeElement);
        FakeElement* root = automation->window.get();
        root->name = L"Midnight Song - Browser";
        root->control_type = 50032;  // window
        // A web page that draws a tab strip of its own, first in the tree's order.
        FakeElement* page = root->add(L"Midnight Song", uia::kDocumentControlType);
        // This tab sits below a document, as tab, pane, page, window, while the real one sits
        // below the strip. Its name is exactly the song's title and it comes first, so only the
        // ancestor walk tells them apart.
        FakeElement* page_tab =
            page->add(L"Pane", 50033)->add(L"Midnight Song", uia::kTabItemControlType, true);
        FakeElement* strip = root->add(L"Tabs", uia::kTabControlType);
        // A tab of the right type and place with the wrong name, so taking the first tab of the
        // strip would fail the test.
        strip->add(L"Other page", uia::kTabItemControlType, true);
        FakeElement* real_tab =
            strip->add(L"Midnight Song - Browser", uia::kTabItemControlType, c.real_tab_selectable);

        fake::FakeWindowSource windows;
        windows.add_app_window(kBrowser, 100, kBrowserPath, "Midnight Song - Browser");
        // Some other window is in front, so raising the browser is real work.
        windows.foreground = kBrowser + 1;
        ComPtr<uia::IAutomation> held = ComPtr<uia::IAutomation>::attach(automation);
        // The lambda keeps its own reference and returns a further one on each call, so the client
        // outlives any single use.
        UiaAutomation uia([held] { return held; });

        MediaItem item;
        item.window = kBrowser;
        item.exe_path = kBrowserPath;
        item.title = "Midnight Song";
        item.artist = "The Band";
        item.state = PlaybackState::Audio;
        activate_window(item, windows, uia);

        // Exact counts: a tab selected twice fails just as one not selected does.
        EXPECT_EQ(real_tab->selections, c.real_tab_selections);
        EXPECT_EQ(page_tab->selections, c.page_tab_selections);
        bool raised = false;
        for (const auto& call : windows.calls()) {
            raised |= call.kind == fake::RaiseCallKind::SetForeground && call.window == kBrowser;
        }
        EXPECT_TRUE(raised);
    }
    // Every element, array, walker, pattern and condition was released.
    EXPECT_EQ(live_objects, live_before);
}

INSTANTIATE_TEST_SUITE_P(Tree, UiaTabSearch, ::testing::ValuesIn(kTabSearch),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velora::platform::win32

namespace velora::platform::win32 {
namespace {

// A client with time-outs: each call is bounded by the caps, or by what is left of the caller's
// time when that is less; once the time is up no call reaches the provider.
struct BudgetCase {
    // The name appears in the test's name; time_left is what create_client receives, and
    // element_requests is how many lookups should get through to the fake.
    const char* name;
    std::chrono::milliseconds time_left;
    bool has_timeouts;
    int element_requests;
};

const BudgetCase kBudgets[] = {
    {"PlentyOfTimeGetsTheCaps", std::chrono::milliseconds(2000), true, 1},
    {"LittleTimeCapsAtWhatIsLeft", std::chrono::milliseconds(300), true, 1},
    {"NoTimeLeftMakesNoCall", std::chrono::milliseconds(0), true, 0},
    {"OlderClientHasNoTimeouts", std::chrono::milliseconds(2000), false, 1},
};

class UiaCallBudget : public ::testing::TestWithParam<BudgetCase> {};

// Makes one window lookup with a given amount of time and reads the time-outs the wrapper wrote to
// the fake client.
TEST_P(UiaCallBudget, BoundsEveryCall) {
    const BudgetCase& c = GetParam();
    auto* automation = new FakeAutomation;
    automation->has_timeouts = c.has_timeouts;
    automation->window_handle = kBrowser;
    automation->window = ComPtr<FakeElement>::attach(new FakeElement);
    ComPtr<uia::IAutomation> held = ComPtr<uia::IAutomation>::attach(automation);
    UiaAutomation uia([held] { return held; });

    auto client = uia.create_client(c.time_left);
    // A client is expected even with no time left; it is the lookup after it that must not go out.
    ASSERT_NE(client, nullptr);
    const bool found = client->window(kBrowser) != nullptr;
    EXPECT_EQ(found, c.element_requests > 0);
    EXPECT_EQ(automation->element_requests, c.element_requests);
    // No time-outs are expected where the client does not offer them, nor where no call was made
    // that they would bound.
    if (!c.has_timeouts || c.element_requests == 0) {
        EXPECT_TRUE(automation->connection_writes.empty());
        EXPECT_TRUE(automation->transaction_writes.empty());
        return;
    }
    // One lookup writes each time-out once; the sizes are asserted first because element 0 is read
    // below.
    ASSERT_EQ(automation->connection_writes.size(), 1U);
    ASSERT_EQ(automation->transaction_writes.size(), 1U);
    // The smaller of the fixed limit and the caller's time. With 300 ms left, a limit of 300 or
    // more gives 300 and a lower one gives itself.
    const auto cap = [&](std::chrono::milliseconds limit) {
        return static_cast<DWORD>(std::min(limit, c.time_left).count());
    };
    // Some time may have passed since create_client, so the value can be below the cap but not
    // above it.
    EXPECT_LE(automation->connection_writes[0], cap(kUiaConnectionTimeout));
    EXPECT_LE(automation->transaction_writes[0], cap(kUiaTransactionTimeout));
    // Only the time spent since the client was made is taken off.
    EXPECT_GT(automation->connection_writes[0] * 2, cap(kUiaConnectionTimeout));
    // More than half the cap must remain: for a cap of 300, 151 passes and 150 does not. This
    // catches a time-out that is far too short, while leaving room for a slow machine.
    EXPECT_GT(automation->transaction_writes[0] * 2, cap(kUiaTransactionTimeout));
}

INSTANTIATE_TEST_SUITE_P(Timeouts, UiaCallBudget, ::testing::ValuesIn(kBudgets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velora::platform::win32
