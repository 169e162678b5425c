// Browser tab items through UI Automation behind platform::Automation: the in-process automation
// client, the window's element, its tab-item descendants, the control-view walker for the ancestor
// test, and selection through the selection-item pattern. Where the client class is not registered
// (Wine, a stripped system) no client is created and the core skips the tab search.
#pragma once

#include <functional>

#include "platform/automation.h"
#include "platform/win32/win32_com_ptr.h"
#include "platform/win32/win32_uia_abi.h"

namespace velora::platform::win32 {

class UiaAutomation final : public Automation {
  public:
    // Makes the automation client for one thread; null when it cannot be had.
    using ClientMaker = std::function<ComPtr<uia::IAutomation>()>;

    // CoCreateInstance of CUIAutomation, in process.
    UiaAutomation();
    explicit UiaAutomation(ClientMaker make_client);

    bool supports_tab_items() const override { return true; }
    bool begin_thread() override;
    void end_thread() override;
    std::unique_ptr<AutomationClient> create_client() override;

  private:
    ClientMaker make_client_;
};

// The system's automation client, or null when the class is missing.
ComPtr<uia::IAutomation> create_system_automation();

}  // namespace velora::platform::win32
