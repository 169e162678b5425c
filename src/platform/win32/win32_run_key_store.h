// The launch-at-sign-in store on Windows: string values under the current user's Run key.
#pragma once

#include <windows.h>

#include <string>

#include "platform/launch_store.h"

namespace velora::platform::win32 {

inline constexpr wchar_t kRunSubKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class RunKeyStore final : public LaunchStore {
  public:
    // Another root or sub key only for tests, which must not touch the user's real Run key.
    explicit RunKeyStore(HKEY root = HKEY_CURRENT_USER, std::wstring sub_key = kRunSubKey);
    ~RunKeyStore() override;
    RunKeyStore(const RunKeyStore&) = delete;
    RunKeyStore& operator=(const RunKeyStore&) = delete;

    LaunchValue read_value() const override;
    int open_for_change() override;
    int write_value(std::string_view text) override;
    int delete_value() override;
    int delete_legacy_value() override;
    void close() override;

  private:
    HKEY root_;
    std::wstring sub_key_;
    HKEY key_ = nullptr;  // open for change, between open_for_change and close
};

}  // namespace velora::platform::win32
