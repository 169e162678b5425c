// When the Windows backend reads the pointer position and the buttons again. The frame loop asks
// for both on every frame; on Windows each read is cheap, but under Wine GetCursorPos is four round
// trips to Wine's server and one to the X server, and GetAsyncKeyState one more, on every 20 ms
// frame of a dock at rest. Neither can change without input, and the session's last-input tick
// (GetLastInputInfo) moves with every input, wherever the pointer is. So a value is read again
// only when:
//   - it was never read, or the last read failed, or the last-input tick cannot be told;
//   - input came since it was read (the tick moved, or lies at or after the tick of the read,
//     which the tick's millisecond steps cannot tell apart);
//   - a mouse message reached a dock since (a pointer another program moves onto a dock makes one
//     without any input);
//   - the position: it was last seen near a dock, where hover, tooltips and drags follow it and a
//     pointer moved off by another program makes no input; the buttons: one was last seen down.
// Written against plain values so that it builds and is tested on every host.
#pragma once

#include <cstdint>
#include <optional>

namespace velora::platform::win32 {

class PointerRead {
  public:
    // Whether the value must be read again, given the session's last-input tick now (none when it
    // cannot be read) and whether the value as last read asks to be followed on every frame.
    bool due(std::optional<std::uint32_t> last_input, bool follow) const {
        if (!valid_ || message_ || !last_input || follow) {
            return true;
        }
        return *last_input != input_seen_ || static_cast<std::int32_t>(*last_input - read_tick_) >= 0;
    }

    // The value was read at tick `now` with `last_input` as the last-input tick; `ok` false when
    // the read failed (it is tried again on the next frame).
    void read(bool ok, std::optional<std::uint32_t> last_input, std::uint32_t now) {
        valid_ = ok && last_input.has_value();
        input_seen_ = last_input.value_or(0);
        read_tick_ = now;
        message_ = false;
    }

    // A mouse message reached one of the program's windows.
    void message() { message_ = true; }

  private:
    bool valid_ = false;
    bool message_ = false;
    std::uint32_t input_seen_ = 0;
    std::uint32_t read_tick_ = 0;
};

}  // namespace velora::platform::win32
