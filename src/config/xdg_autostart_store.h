// The launch-at-sign-in store of Linux desktops: an XDG autostart entry
// $XDG_CONFIG_HOME/autostart/VeloraMediaControl.desktop (default $HOME/.config), whose Exec line
// holds the quoted executable path. Plain file I/O through platform::System, so it is core code;
// the entry is replaced atomically like the settings file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/launch_store.h"
#include "platform/system.h"

namespace velora {

class XdgAutostartStore final : public platform::LaunchStore {
  public:
    explicit XdgAutostartStore(platform::System& system) : system_(system) {}

    // <config home>/autostart, or none when neither XDG_CONFIG_HOME nor HOME gives a folder.
    std::optional<std::string> autostart_folder() const;

    // The value reads back as the quoted path of the entry's program (plus its other arguments,
    // if someone added any), the form launch_at_sign_in_value produces.
    platform::LaunchValue read_value() const override;
    int open_for_change() override;
    int write_value(std::string_view text) override;
    int delete_value() override;
    int delete_legacy_value() override;
    void close() override { folder_.reset(); }

  private:
    int remove_entry(std::string_view name);

    platform::System& system_;
    std::optional<std::string> folder_;
};

// The desktop-entry form of one Exec argument: quoted, with `"`, `` ` ``, `$` and `\` escaped by
// a backslash and `%` doubled, then escaped once more as a desktop-entry string value.
std::string desktop_exec_value(std::string_view program);
// The inverse, from an Exec value as it stands in the file: the program (first argument) and the
// remaining arguments' text, or none when the value is malformed (an unterminated quote).
struct ExecCommand {
    std::string program;
    std::string arguments;
};
std::optional<ExecCommand> parse_desktop_exec(std::string_view exec_value);

}  // namespace velora
