// Browser tab items of a window, for the activation thread's tab search (UI Automation on Windows).
// The search itself, its levels, ties and the ancestor test, is core logic (media/activation.h);
// this seam only hands out elements and answers questions about them. A platform without such a
// tree says so through `supports_tab_items` and the core skips the search.
//
// Objects from one `AutomationClient` are used on the thread that created the client only, and are
// released before the thread leaves its apartment (`end_thread`). Every failure is a value.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/media_item.h"
#include "platform/clock.h"

namespace velora::platform {

// One element of the automation tree (IUIAutomationElement).
class AutomationElement {
  public:
    virtual ~AutomationElement() = default;
    // get_CurrentName as UTF-8; none when the read fails.
    virtual std::optional<std::string> name() = 0;
    // get_CurrentControlType is the document type; false when the read fails.
    virtual bool is_document() = 0;
    // Selects the element through its selection-item pattern; false when it has none or Select
    // failed.
    virtual bool select() = 0;
};

// The answer of one step up the tree.
struct ParentStep {
    enum class Kind {
        Element,        // `element` is the parent
        WindowElement,  // the parent is the window's own element: the walk ends there
        None,           // no parent, or the call failed
    };
    Kind kind = Kind::None;
    std::unique_ptr<AutomationElement> element;  // set for Kind::Element only
};

// The control-view tree walker (IUIAutomationTreeWalker).
class AutomationWalker {
  public:
    virtual ~AutomationWalker() = default;
    virtual ParentStep parent(AutomationElement& element) = 0;
};

// The automation view of one top-level window (its element from ElementFromHandle).
class AutomationWindow {
  public:
    virtual ~AutomationWindow() = default;
    // The tab-item descendants in the tree's order (FindAll over descendants with the tab-item
    // control type); none when the query failed. Items whose element cannot be had are left out.
    virtual std::optional<std::vector<std::unique_ptr<AutomationElement>>> tab_items() = 0;
    // Null when no walker can be had; tabs are then taken without the ancestor test.
    virtual std::unique_ptr<AutomationWalker> walker() = 0;
};

// An automation client (CoCreateInstance of CUIAutomation8, or of CUIAutomation where that class
// is missing).
class AutomationClient {
  public:
    virtual ~AutomationClient() = default;
    // Null when the window has no element (it vanished, or the call failed).
    virtual std::unique_ptr<AutomationWindow> window(WindowHandle w) = 0;
};

class Automation {
  public:
    virtual ~Automation() = default;

    // Capability: false on a platform without tab items (the core then never creates a client).
    virtual bool supports_tab_items() const = 0;

    // The calling thread's apartment, joined at the start of an activation thread and left at its
    // end (CoInitializeEx with the multithreaded apartment / CoUninitialize). `begin_thread` false:
    // the apartment could not be joined and `end_thread` is not called.
    virtual bool begin_thread() = 0;
    virtual void end_thread() = 0;

    // Null when no client can be created; the tab search then gives up. Every call through the
    // client and the objects it hands out ends within `time_left` from now where the platform can
    // bound it (a call to a provider that does not answer fails at the end); once the time is up,
    // calls fail without being made. The caller still checks its own deadline: a platform without
    // time-outs may answer late.
    virtual std::unique_ptr<AutomationClient> create_client(Duration time_left) = 0;
};

}  // namespace velora::platform
