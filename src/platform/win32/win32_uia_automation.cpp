// Every call here goes to the browser's process through UI Automation, which bounds each one with
// its own connection and transaction time-outs; the activation thread that makes them is detached,
// so a slow browser holds nobody else. A failing call answers with the seam's neutral value.
#include "platform/win32/win32_uia_automation.h"

#include <objbase.h>
#include <oleauto.h>

#include <utility>

#include "platform/win32/win32_wide.h"
#include "platform/win32/win32_window_handle.h"

namespace velora::platform::win32 {
namespace {

class UiaElement final : public AutomationElement {
  public:
    explicit UiaElement(ComPtr<uia::IElement> element) : element_(std::move(element)) {}

    std::optional<std::string> name() override {
        BSTR text = nullptr;
        if (FAILED(element_->get_CurrentName(&text))) {
            return std::nullopt;
        }
        // A null BSTR is the empty string.
        std::string out = from_wide(std::wstring_view(text != nullptr ? text : L"", SysStringLen(text)));
        SysFreeString(text);
        return out;
    }

    bool is_document() override {
        int type = 0;
        return SUCCEEDED(element_->get_CurrentControlType(&type)) && type == uia::kDocumentControlType;
    }

    bool select() override {
        ComPtr<uia::ISelectionItemPattern> pattern;
        const GUID id = uia::iid<uia::ISelectionItemPattern>();
        if (FAILED(element_->GetCurrentPatternAs(uia::kSelectionItemPattern, id, pattern.put_void())) ||
            !pattern) {
            return false;
        }
        return SUCCEEDED(pattern->Select());
    }

    uia::IElement* raw() const { return element_.get(); }

  private:
    ComPtr<uia::IElement> element_;
};

class UiaWalker final : public AutomationWalker {
  public:
    UiaWalker(ComPtr<uia::IAutomation> automation, ComPtr<uia::ITreeWalker> walker,
              ComPtr<uia::IElement> window)
        : automation_(std::move(automation)), walker_(std::move(walker)), window_(std::move(window)) {}

    ParentStep parent(AutomationElement& element) override {
        ParentStep step;
        auto* ours = dynamic_cast<UiaElement*>(&element);
        if (ours == nullptr) {
            return step;
        }
        ComPtr<uia::IElement> parent;
        if (FAILED(walker_->GetParentElement(ours->raw(), parent.put())) || !parent) {
            return step;
        }
        BOOL same = FALSE;
        if (SUCCEEDED(automation_->CompareElements(parent.get(), window_.get(), &same)) && same) {
            step.kind = ParentStep::Kind::WindowElement;
            return step;
        }
        step.kind = ParentStep::Kind::Element;
        step.element = std::make_unique<UiaElement>(std::move(parent));
        return step;
    }

  private:
    ComPtr<uia::IAutomation> automation_;
    ComPtr<uia::ITreeWalker> walker_;
    ComPtr<uia::IElement> window_;
};

class UiaWindow final : public AutomationWindow {
  public:
    UiaWindow(ComPtr<uia::IAutomation> automation, ComPtr<uia::IElement> window)
        : automation_(std::move(automation)), window_(std::move(window)) {}

    std::optional<std::vector<std::unique_ptr<AutomationElement>>> tab_items() override {
        VARIANT tab_item;
        VariantInit(&tab_item);
        tab_item.vt = VT_I4;
        tab_item.lVal = uia::kTabItemControlType;
        ComPtr<uia::ICondition> condition;
        if (FAILED(
                automation_->CreatePropertyCondition(uia::kControlTypeProperty, tab_item, condition.put())) ||
            !condition) {
            return std::nullopt;
        }
        ComPtr<uia::IElementArray> found;
        if (FAILED(window_->FindAll(uia::kTreeScopeDescendants, condition.get(), found.put()))) {
            return std::nullopt;
        }
        std::vector<std::unique_ptr<AutomationElement>> items;
        // Nothing found may come back as a null array.
        int length = 0;
        if (!found || FAILED(found->get_Length(&length))) {
            return items;
        }
        for (int i = 0; i < length; ++i) {
            ComPtr<uia::IElement> item;
            if (SUCCEEDED(found->GetElement(i, item.put())) && item) {
                items.push_back(std::make_unique<UiaElement>(std::move(item)));
            }
        }
        return items;
    }

    std::unique_ptr<AutomationWalker> walker() override {
        ComPtr<uia::ITreeWalker> walker;
        // The raw view when the control view cannot be had: it holds every control-view element.
        if ((FAILED(automation_->get_ControlViewWalker(walker.put())) || !walker) &&
            (FAILED(automation_->get_RawViewWalker(walker.put())) || !walker)) {
            return nullptr;
        }
        return std::make_unique<UiaWalker>(automation_, std::move(walker), window_);
    }

  private:
    ComPtr<uia::IAutomation> automation_;
    ComPtr<uia::IElement> window_;
};

class UiaClient final : public AutomationClient {
  public:
    explicit UiaClient(ComPtr<uia::IAutomation> automation) : automation_(std::move(automation)) {}

    std::unique_ptr<AutomationWindow> window(WindowHandle w) override {
        ComPtr<uia::IElement> element;
        if (FAILED(automation_->ElementFromHandle(to_hwnd(w), element.put())) || !element) {
            return nullptr;
        }
        return std::make_unique<UiaWindow>(automation_, std::move(element));
    }

  private:
    ComPtr<uia::IAutomation> automation_;
};

}  // namespace

ComPtr<uia::IAutomation> create_system_automation() {
    ComPtr<uia::IAutomation> automation;
    const GUID clsid = to_guid(uia::kClsidCUIAutomation);
    const GUID iid = uia::iid<uia::IAutomation>();
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, automation.put_void()))) {
        return nullptr;
    }
    return automation;
}

UiaAutomation::UiaAutomation() : UiaAutomation(create_system_automation) {}

UiaAutomation::UiaAutomation(ClientMaker make_client) : make_client_(std::move(make_client)) {}

bool UiaAutomation::begin_thread() {
    // A thread already in the multithreaded apartment joins it once more (S_FALSE), which the
    // matching CoUninitialize undoes; a single-threaded apartment is refused.
    return SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
}

void UiaAutomation::end_thread() {
    CoUninitialize();
}

std::unique_ptr<AutomationClient> UiaAutomation::create_client() {
    ComPtr<uia::IAutomation> automation = make_client_ ? make_client_() : nullptr;
    if (!automation) {
        return nullptr;
    }
    return std::make_unique<UiaClient>(std::move(automation));
}

}  // namespace velora::platform::win32
