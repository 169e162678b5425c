// Activation on Linux has no tab search: browsers expose no tab items to other programs here, so
// the core raises the window alone.
#pragma once

#include "platform/automation.h"

namespace velora::platform::x11 {

class NoTabAutomation final : public Automation {
  public:
    bool supports_tab_items() const override { return false; }
    bool begin_thread() override { return true; }
    void end_thread() override {}
    std::unique_ptr<AutomationClient> create_client(Duration) override { return nullptr; }
};

}  // namespace velora::platform::x11
