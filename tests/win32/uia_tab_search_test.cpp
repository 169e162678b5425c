// The tab search through our UI Automation wrappers, over an automation tree of this test's own
// objects that implement the declared interfaces: condition, scope, names, the ancestor walk, the
// selection pattern and the release of every object once the search is over.
#include <gtest/gtest.h>
#include <windows.h>
// windows.h first: oleauto.h builds on its types.
#include <oleauto.h>

#include <string>
#include <vector>

#include "media/activation.h"
#include "platform/fake/fake_window_source.h"
#include "platform/win32/win32_uia_automation.h"
#include "platform/win32/win32_window_handle.h"

namespace velora::platform::win32 {
namespace {

int live_objects = 0;

#define UNUSED_SLOT(n)                                     \
    HRESULT STDMETHODCALLTYPE unused_slot_##n() override { \
        return E_NOTIMPL;                                  \
    }

template <typename Interface>
class Counted : public Interface {
  public:
    Counted() { ++live_objects; }
    virtual ~Counted() { --live_objects; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

  private:
    ULONG refs_ = 1;
};

struct FakeCondition final : Counted<uia::ICondition> {
    int property = 0;
    VARIANT value{};
};

struct FakeElement;

struct FakeArray final : Counted<uia::IElementArray> {
    std::vector<ComPtr<FakeElement>> items;
    HRESULT STDMETHODCALLTYPE get_Length(int* length) override;
    HRESULT STDMETHODCALLTYPE GetElement(int index, uia::IElement** element) override;
};

struct FakePattern final : Counted<uia::ISelectionItemPattern> {
    FakeElement* element = nullptr;
    HRESULT STDMETHODCALLTYPE Select() override;
};

struct FakeElement final : Counted<uia::IElement> {
    std::wstring name;
    int control_type = 50000;  // a button
    bool selectable = false;
    int selections = 0;
    FakeElement* parent = nullptr;
    std::vector<ComPtr<FakeElement>> children;

    FakeElement* add(std::wstring child_name, int type, bool can_select = false) {
        auto* child = new FakeElement;
        child->name = std::move(child_name);
        child->control_type = type;
        child->selectable = can_select;
        child->parent = this;
        children.push_back(ComPtr<FakeElement>::attach(child));
        return child;
    }
    void collect(int type, std::vector<ComPtr<FakeElement>>& out) {
        for (auto& child : children) {
            if (child->control_type == type) {
                out.push_back(child);
            }
            child->collect(type, out);
        }
    }

    UNUSED_SLOT(3)
    UNUSED_SLOT(4)
    UNUSED_SLOT(5)
    HRESULT STDMETHODCALLTYPE FindAll(int scope, uia::ICondition* condition,
                                      uia::IElementArray** found) override {
        *found = nullptr;
        auto* c = static_cast<FakeCondition*>(condition);
        if (scope != uia::kTreeScopeDescendants || c == nullptr || c->property != uia::kControlTypeProperty ||
            c->value.vt != VT_I4) {
            return E_INVALIDARG;
        }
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
        if (pattern != uia::kSelectionItemPattern || riid != to_guid(uia::kIidSelectionItemPattern)) {
            return E_INVALIDARG;
        }
        if (!selectable) {
            return S_OK;  // no such pattern: success with nothing, as UI Automation answers
        }
        auto* p = new FakePattern;
        p->element = this;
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
    if (index < 0 || index >= static_cast<int>(items.size())) {
        return E_INVALIDARG;
    }
    items[static_cast<std::size_t>(index)]->AddRef();
    *element = items[static_cast<std::size_t>(index)].get();
    return S_OK;
}

HRESULT FakePattern::Select() {
    ++element->selections;
    element->Release();  // the pattern's hold on its element ends with its one use here
    element = nullptr;
    return S_OK;
}

struct FakeWalker final : Counted<uia::ITreeWalker> {
    HRESULT STDMETHODCALLTYPE GetParentElement(uia::IElement* element, uia::IElement** parent) override {
        FakeElement* up = static_cast<FakeElement*>(element)->parent;
        if (up != nullptr) {
            up->AddRef();
        }
        *parent = up;
        return S_OK;
    }
};

struct FakeAutomation final : Counted<uia::IAutomation> {
    ComPtr<FakeElement> window;
    WindowHandle window_handle = 0;
    bool control_view = true;
    bool raw_view = true;

    HRESULT STDMETHODCALLTYPE CompareElements(uia::IElement* a, uia::IElement* b, BOOL* same) override {
        *same = a == b ? TRUE : FALSE;
        return S_OK;
    }
    UNUSED_SLOT(4)
    UNUSED_SLOT(5)
    HRESULT STDMETHODCALLTYPE ElementFromHandle(void* hwnd, uia::IElement** element) override {
        *element = nullptr;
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
        c->value = value;
        *condition = c;
        return S_OK;
    }
};

#undef UNUSED_SLOT

constexpr WindowHandle kBrowser = 0x10;
constexpr char kBrowserPath[] = "C:\\Apps\\Browser.exe";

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

TEST_P(UiaTabSearch, SelectsTheTabAndRaisesTheWindow) {
    const TabSearchCase& c = GetParam();
    const int live_before = live_objects;
    {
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
        FakeElement* page_tab =
            page->add(L"Pane", 50033)->add(L"Midnight Song", uia::kTabItemControlType, true);
        FakeElement* strip = root->add(L"Tabs", uia::kTabControlType);
        strip->add(L"Other page", uia::kTabItemControlType, true);
        FakeElement* real_tab =
            strip->add(L"Midnight Song - Browser", uia::kTabItemControlType, c.real_tab_selectable);

        fake::FakeWindowSource windows;
        windows.add_app_window(kBrowser, 100, kBrowserPath, "Midnight Song - Browser");
        windows.foreground = kBrowser + 1;
        ComPtr<uia::IAutomation> held = ComPtr<uia::IAutomation>::attach(automation);
        UiaAutomation uia([held] { return held; });

        MediaItem item;
        item.window = kBrowser;
        item.exe_path = kBrowserPath;
        item.title = "Midnight Song";
        item.artist = "The Band";
        item.state = PlaybackState::Audio;
        activate_window(item, windows, uia);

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
