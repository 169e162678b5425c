// The installed applications' desktop entries, read once: which entry an executable or an
// application id belongs to, for the entry's Icon= value.
// An entry counts when its [Desktop Entry] group is an application (or has no Type) with an Icon=,
// and it is not Hidden. Entries of the user's data folder hide the system's entries of the same id,
// as the desktop's menus do. Leaves out: localised icons, actions, DBusActivatable lookups.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velora::platform::xdg {

struct DesktopEntry {
    std::string id;            // the desktop file id without ".desktop": "mpv", "org.gnome.Totem", "kde4-foo"
    std::string icon;          // the Icon= value as written (a theme name or an absolute path)
    std::string exec_program;  // file name of Exec='s program, "" when it has none
    std::string try_exec_program;  // file name of TryExec='s program
    std::string wm_class;          // StartupWMClass=
};

// The entry in `text`, or none when it is no usable application entry (no [Desktop Entry] group,
// another Type, Hidden=true, or no Icon=).
std::optional<DesktopEntry> parse_desktop_entry(std::string_view text, std::string id);

// The file name of the program an Exec= value runs, after the desktop entry quoting rules; a
// leading "env VAR=value ..." is looked through. "" when the value names no program.
std::string desktop_exec_program(std::string_view exec);

// How much one scan may read, so a folder flooded with files cannot stall the UI thread.
struct DesktopScanLimits {
    std::size_t max_files = 4000;        // entries read over all folders
    std::size_t max_file_bytes = 65536;  // the head of each file that is parsed
    int max_depth = 3;                   // subfolders below applications/ (their names join the id)
};

class DesktopEntryIndex {
  public:
    // Scans each folder's *.desktop files (and subfolders, whose names join the id with '-');
    // earlier folders take precedence.
    static DesktopEntryIndex scan(const std::vector<std::string>& application_dirs,
                                  const DesktopScanLimits& limits = {});

    // The entry of the executable at `path`: one whose Exec= or TryExec= program has the
    // executable's file name, else one whose StartupWMClass is that name (ASCII case-insensitive),
    // else the entry whose id is that name (or the name without its extension).
    const DesktopEntry* for_executable(std::string_view path) const;
    // The entry of an application id: the entry with that id ("org.gnome.Totem",
    // "org.gnome.Totem.desktop" or "totem" for "org.gnome.Totem"), else one whose StartupWMClass is
    // the id, else one whose program has the id as its name. ASCII case-insensitive throughout.
    const DesktopEntry* for_app_id(std::string_view app_id) const;

    const std::vector<DesktopEntry>& entries() const { return entries_; }

  private:
    std::vector<DesktopEntry> entries_;  // in precedence order
};

}  // namespace velora::platform::xdg
