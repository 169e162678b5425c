// Every call here goes to the browser's process through UI Automation. A client of CUIAutomation8
// bounds each call by its connection and transaction time-outs, which are capped before every call
// at what is left of the caller's time, so a provider that never answers costs the activation
// thread no more than its budget; a call that would start after the time is up is not made. The
// older CUIAutomation waits as long as the provider takes: there the core's own deadline keeps a
// late answer from bringing anything forward. A failing call answers with the seam's neutral
// value.
#include "platform/win32/win32_uia_automation.h"

#include <objbase.h>
#include <oleauto.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/win32/win32_wide.h"
#include "platform/win32/win32_window_handle.h"

namespace velora::platform::win32 {
namespace {

// The time one client's calls share, and the client's time-out properties that enforce it.
class CallBudget {
  public:
    CallBudget(ComPtr<uia::IAutomation2> timeouts, Duration time_left)
        : timeouts_(std::move(timeouts)), deadline_(std::chrono::steady_clock::now() + time_left) {}

    // False when the time is up: the call is not made. Otherwise the next call is bounded by what
    // is left (where the client has time-outs).
    bool arm() {
        using std::chrono::milliseconds;
        const auto left =
            std::chrono::duration_cast<milliseconds>(deadline_ - std::chrono::steady_clock::now());
        if (left <= milliseconds::zero()) {
            return false;
        }
        if (timeouts_) {
            set(&uia::IAutomation2::put_ConnectionTimeout, std::min(left, kUiaConnectionTimeout),
                connection_);
            set(&uia::IAutomation2::put_TransactionTimeout, std::min(left, kUiaTransactionTimeout),
                transaction_);
        }
        return true;
    }

  private:
    using Setter = HRESULT (STDMETHODCALLTYPE uia::IAutomation2::*)(DWORD);

    // A property is written only when its value changes; a refused write leaves the client's own.
    void set(Setter setter, std::chrono::milliseconds value, DWORD& current) {
        const auto ms = static_cast<DWORD>(value.count());
        if (ms != current && SUCCEEDED((timeouts_.get()->*setter)(ms))) {
            current = ms;
        }
    }

    ComPtr<uia::IAutomation2> timeouts_;
    Instant deadline_;
    DWORD connection_ = 0;
    DWORD transaction_ = 0;
};

using Budget = std::shared_ptr<CallBudget>;

class UiaElement final : public AutomationElement {
  public:
    UiaElement(ComPtr<uia::IElement> element, Budget budget)
        : element_(std::move(element)), budget_(std::move(budget)) {}

    std::optional<std::string> name() override {
        BSTR text = nullptr;
        if (!budget_->arm() || FAILED(element_->get_CurrentName(&text))) {
            return std::nullopt;
        }
        // A null BSTR is the empty string.
        std::string out = from_wide(std::wstring_view(text != nullptr ? text : L"", SysStringLen(text)));
        SysFreeString(text);
        return out;
    }

    bool is_document() override {
        int type = 0;
        return budget_->arm() && SUCCEEDED(element_->get_CurrentControlType(&type)) &&
               type == uia::kDocumentControlType;
    }

    bool select() override {
        ComPtr<uia::ISelectionItemPattern> pattern;
        const GUID id = uia::iid<uia::ISelectionItemPattern>();
        if (!budget_->arm() ||
            FAILED(element_->GetCurrentPatternAs(uia::kSelectionItemPattern, id, pattern.put_void())) ||
            !pattern) {
            return false;
        }
        return budget_->arm() && SUCCEEDED(pattern->Select());
    }

    uia::IElement* raw() const { return element_.get(); }

  private:
    ComPtr<uia::IElement> element_;
    Budget budget_;
};

class UiaWalker final : public AutomationWalker {
  public:
    UiaWalker(ComPtr<uia::IAutomation> automation, ComPtr<uia::ITreeWalker> walker,
              ComPtr<uia::IElement> window, Budget budget)
        : automation_(std::move(automation)),
          walker_(std::move(walker)),
          window_(std::move(window)),
          budget_(std::move(budget)) {}

    ParentStep parent(AutomationElement& element) override {
        ParentStep step;
        auto* ours = dynamic_cast<UiaElement*>(&element);
        if (ours == nullptr) {
            return step;
        }
        ComPtr<uia::IElement> parent;
        if (!budget_->arm() || FAILED(walker_->GetParentElement(ours->raw(), parent.put())) || !parent) {
            return step;
        }
        // Comparing two elements is answered by the client alone (runtime ids it already holds).
        BOOL same = FALSE;
        if (SUCCEEDED(automation_->CompareElements(parent.get(), window_.get(), &same)) && same) {
            step.kind = ParentStep::Kind::WindowElement;
            return step;
        }
        step.kind = ParentStep::Kind::Element;
        step.element = std::make_unique<UiaElement>(std::move(parent), budget_);
        return step;
    }

  private:
    ComPtr<uia::IAutomation> automation_;
    ComPtr<uia::ITreeWalker> walker_;
    ComPtr<uia::IElement> window_;
    Budget budget_;
};

class UiaWindow final : public AutomationWindow {
  public:
    UiaWindow(ComPtr<uia::IAutomation> automation, ComPtr<uia::IElement> window, Budget budget)
        : automation_(std::move(automation)), window_(std::move(window)), budget_(std::move(budget)) {}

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
        if (!budget_->arm() ||
            FAILED(window_->FindAll(uia::kTreeScopeDescendants, condition.get(), found.put()))) {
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
                items.push_back(std::make_unique<UiaElement>(std::move(item), budget_));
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
        return std::make_unique<UiaWalker>(automation_, std::move(walker), window_, budget_);
    }

  private:
    ComPtr<uia::IAutomation> automation_;
    ComPtr<uia::IElement> window_;
    Budget budget_;
};

class UiaClient final : public AutomationClient {
  public:
    UiaClient(ComPtr<uia::IAutomation> automation, Budget budget)
        : automation_(std::move(automation)), budget_(std::move(budget)) {}

    std::unique_ptr<AutomationWindow> window(WindowHandle w) override {
        ComPtr<uia::IElement> element;
        if (!budget_->arm() || FAILED(automation_->ElementFromHandle(to_hwnd(w), element.put())) ||
            !element) {
            return nullptr;
        }
        return std::make_unique<UiaWindow>(automation_, std::move(element), budget_);
    }

  private:
    ComPtr<uia::IAutomation> automation_;
    Budget budget_;
};

}  // namespace

ComPtr<uia::IAutomation> create_system_automation() {
    ComPtr<uia::IAutomation2> automation8;
    if (SUCCEEDED(CoCreateInstance(to_guid(uia::kClsidCUIAutomation8), nullptr, CLSCTX_INPROC_SERVER,
                                   uia::iid<uia::IAutomation2>(), automation8.put_void())) &&
        automation8) {
        uia::IAutomation* base = automation8.get();
        base->AddRef();
        return ComPtr<uia::IAutomation>::attach(base);
    }
    ComPtr<uia::IAutomation> automation;
    if (FAILED(CoCreateInstance(to_guid(uia::kClsidCUIAutomation), nullptr, CLSCTX_INPROC_SERVER,
                                uia::iid<uia::IAutomation>(), automation.put_void()))) {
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

std::unique_ptr<AutomationClient> UiaAutomation::create_client(Duration time_left) {
    ComPtr<uia::IAutomation> automation = make_client_ ? make_client_() : nullptr;
    if (!automation) {
        return nullptr;
    }
    // Only the newer client has time-outs; the older one answers E_NOINTERFACE here.
    ComPtr<uia::IAutomation2> timeouts;
    if (FAILED(automation->QueryInterface(uia::iid<uia::IAutomation2>(), timeouts.put_void()))) {
        timeouts = nullptr;
    }
    auto budget = std::make_shared<CallBudget>(std::move(timeouts), time_left);
    return std::make_unique<UiaClient>(std::move(automation), std::move(budget));
}

}  // namespace velora::platform::win32
