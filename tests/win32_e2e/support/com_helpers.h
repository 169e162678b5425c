// Small pieces every double's COM classes share: the IInspectable methods of a class that names
// no runtime class, UTF-8 to UTF-16, and HRESULTs written in a scenario.
#pragma once

#include <inspectable.h>
#include <windows.h>

#include <string>
#include <string_view>

namespace velora::e2e {

std::wstring widen(std::string_view utf8);
// "ok" or empty gives S_OK; otherwise a number such as 0x80070005 or a name the doubles use
// (denied, invalidated, unavailable).
HRESULT scenario_hresult(std::string_view text);

#define VELORA_E2E_INSPECTABLE                                                       \
    HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) noexcept override {  \
        *count = 0;                                                                  \
        *iids = nullptr;                                                             \
        return S_OK;                                                                 \
    }                                                                                \
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* name) noexcept override { \
        *name = nullptr;                                                             \
        return E_NOTIMPL;                                                            \
    }                                                                                \
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) noexcept override {   \
        *level = BaseTrust;                                                          \
        return S_OK;                                                                 \
    }

}  // namespace velora::e2e
