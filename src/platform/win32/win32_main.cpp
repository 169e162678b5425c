// The Windows program: the wide-character entry point turns the command line into UTF-8 arguments,
// declares per-monitor DPI awareness, joins a single-threaded COM apartment, starts GDI+, builds the
// Windows desktop, system, launch store, GDI+ canvas, app icons and the live sources, and runs
// start-up; GDI+ and COM are shut down once the loop has ended.
#include <windows.h>
// windows.h first: the headers below build on its types.
// clang-format off
#include <objidl.h>
#include <gdiplus.h>
#include <objbase.h>
#include <shellapi.h>
// clang-format on

#include <memory>
#include <string>
#include <vector>

#include "icons/icon_cache.h"
#include "main/app_main.h"
#include "platform/win32/win32_core_audio.h"
#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_gdiplus_canvas.h"
#include "platform/win32/win32_icon_source.h"
#include "platform/win32/win32_media_sessions.h"
#include "platform/win32/win32_run_key_store.h"
#include "platform/win32/win32_system.h"
#include "platform/win32/win32_system_dll.h"
#include "platform/win32/win32_uia_automation.h"
#include "platform/win32/win32_wide.h"
#include "platform/win32/win32_window_source.h"
#include "render/present.h"
#include "ui/app_state.h"
#include "ui/tile_icons.h"

namespace {

using namespace velora;

std::vector<std::string> utf8_arguments() {
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (argv == nullptr) {
        return args;
    }
    for (int i = 0; i < count; ++i) {
        args.push_back(platform::win32::from_wide(argv[i]));
    }
    LocalFree(argv);
    return args;
}

void declare_dpi_awareness() {
    using SetContextFn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    // Windows 10 1703 and later; elsewhere the manifest's declaration (or none) stands.
    if (const auto set =
            platform::win32::system_function<SetContextFn>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
        (void)set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const std::vector<std::string> args = utf8_arguments();
    declare_dpi_awareness();
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    Gdiplus::GdiplusStartupInput input;  // version 1, no debug callback, background thread kept
    ULONG_PTR gdiplus_token = 0;
    const bool gdiplus_started =
        Gdiplus::GdiplusStartup(&gdiplus_token, &input, nullptr) == Gdiplus::Ok && gdiplus_token != 0;

    int status = 0;
    {
        platform::win32::Win32Desktop desktop;
        platform::win32::WindowsSystem system;
        platform::win32::RunKeyStore run_key;
        platform::win32::GdiplusCanvasFactory canvases;
        platform::win32::ShellIconSource icons;

        NativePlatform native{desktop, system, {}, {}, {}, &run_key, &icons};
        native.monitor_platform = [] {
            MonitorPlatform p;
            p.audio = std::make_unique<platform::win32::CoreAudioSessionSource>();
            p.windows = std::make_unique<platform::win32::Win32WindowSource>();
            p.media = std::make_unique<platform::win32::WinRtMediaSessionSource>();
            return p;
        };
        native.activation_platform = [] {
            ActivationPlatform p;
            p.windows = std::make_shared<platform::win32::Win32WindowSource>();
            p.automation = std::make_shared<platform::win32::UiaAutomation>();
            return p;
        };
        native.text_measure = canvases.text_measure();
        native.present_dock = [&desktop, &canvases](AppState& state, std::size_t index) {
            if (index >= state.docks.size()) {
                return;
            }
            PresentSettings present{&state.settings, state.autostart_enabled, state.autostart_error};
            const TileIconLookup lookup = tile_icon_lookup(state);
            present_dock(state.docks[index], present, desktop, canvases, lookup, desktop.clock().now());
        };
        status = app_main(args, native);
    }
    // The canvases and every GDI+ object are gone by now.
    if (gdiplus_started) {
        Gdiplus::GdiplusShutdown(gdiplus_token);
    }
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    return status;
}
