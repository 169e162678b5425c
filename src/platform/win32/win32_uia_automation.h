// Browser tab items through UI Automation behind platform::Automation: the in-process automation
// client, the window's element, its tab-item descendants, the control-view walker for the ancestor
// test, and selection through the selection-item pattern. Where no client class is registered
// (Wine, a stripped system) no client is created and the core skips the tab search.
#pragma once

#include <chrono>
#include <functional>

#include "platform/automation.h"
#include "platform/win32/win32_com_ptr.h"
#include "platform/win32/win32_uia_abi.h"

namespace velora::platform::win32 {

// The most one call to a provider may take, whatever time the caller has left: connecting to a
// responsive provider takes milliseconds, and a tab list of a large browser window well under a
// second, so a call that takes longer than these is one that hangs.
inline constexpr std::chrono::milliseconds kUiaConnectionTimeout{1000};
inline constexpr std::chrono::milliseconds kUiaTransactionTimeout{1500};

class UiaAutomation final : public Automation {
  public:
    // Makes the automation client for one thread; null when it cannot be had. A client that also
    // answers IAutomation2 gets its time-outs set before each call.
    using ClientMaker = std::function<ComPtr<uia::IAutomation>()>;

    // The system's client (create_system_automation).
    UiaAutomation();
    explicit UiaAutomation(ClientMaker make_client);

    bool supports_tab_items() const override { return true; }
    bool begin_thread() override;
    void end_thread() override;
    std::unique_ptr<AutomationClient> create_client(Duration time_left) override;

  private:
    ClientMaker make_client_;
};

// The system's automation client in process: CUIAutomation8, whose calls can time out, or
// CUIAutomation where that class is missing; null when neither can be created.
ComPtr<uia::IAutomation> create_system_automation();

}  // namespace velora::platform::win32
