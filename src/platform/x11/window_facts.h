// The raw X facts the window survey's answers are made of (properties, attributes, the position in
// root coordinates), from two places: asked of the server one at a time (live), or read from a
// picture that fetched every fact of many windows in one pipelined batch over XCB, so that a survey
// of many windows costs a few round trips instead of several per window. Both give the facts in the
// same shape (format-32 items as Xlib's longs), so every answer is decided by the same code. A
// picture can be kept: its owner forgets what the server's events say has changed (`forget_*`)
// and fetches only what it no longer knows.
// A window gone before the batch (BadWindow) gives the same neutral facts as a failed live query;
// the batch takes its errors with its replies, so nothing reaches Xlib's error handler.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/x11/x11_connection.h"

namespace velora::platform::x11 {

// XGetWindowAttributes's part the answers use: GetWindowAttributes and GetGeometry together.
struct WindowAttributes {
    int window_class = 0;  // InputOutput / InputOnly
    int map_state = 0;     // IsUnmapped / IsUnviewable / IsViewable
    int width = 0;
    int height = 0;
};

struct RootPosition {
    int x = 0;
    int y = 0;
};

class WindowFacts {
  public:
    virtual ~WindowFacts() = default;
    // XConnection::get_property's answer: none when the window lacks the property or the query failed.
    virtual std::optional<XConnection::Property> property(Atom name, Atom type) = 0;
    // None when the window does not exist.
    virtual std::optional<WindowAttributes> attributes() = 0;
    // The window's origin in root coordinates; none when the query failed.
    virtual std::optional<RootPosition> root_position() = 0;
    // The window's children, bottom first (XQueryTree); none when the query failed.
    virtual std::optional<std::vector<::Window>> children() = 0;
    // The process id the server knows for the client the window's id belongs to (X-Resource's
    // client ids): none when the server lacks the extension or cannot tell (a remote client). The
    // answer comes from the id alone, so it names a client also for a window already destroyed.
    virtual std::optional<std::uint32_t> client_pid() = 0;
};

// Facts of many windows, fetched together. What was fetched answers from the picture, a failed
// fetch included; what was not fetched is not known to it (none of the `known_*` answers).
class WindowPicture {
  public:
    struct Window {
        struct Entry {
            Atom name = 0;
            Atom type = 0;
            std::optional<XConnection::Property> value;
        };
        std::vector<Entry> properties;
        bool has_attributes = false;
        std::optional<WindowAttributes> attributes;
        bool has_position = false;
        std::optional<RootPosition> position;
        bool has_children = false;
        std::optional<std::vector<::Window>> children;
        bool has_client_pid = false;
        std::optional<std::uint32_t> client_pid;
        // The picture's owner hears of this window's changes (FactBatch::watch succeeded).
        bool watched = false;
    };

    // Null when the picture does not know the fact: the caller then asks live.
    const std::optional<XConnection::Property>* known_property(::Window w, Atom name, Atom type) const;
    const std::optional<WindowAttributes>* known_attributes(::Window w) const;
    const std::optional<RootPosition>* known_position(::Window w) const;
    const std::optional<std::vector<::Window>>* known_children(::Window w) const;
    const std::optional<std::uint32_t>* known_client_pid(::Window w) const;
    bool knows(::Window w) const { return windows_.contains(w); }
    bool watched(::Window w) const {
        auto it = windows_.find(w);
        return it != windows_.end() && it->second.watched;
    }

    Window& window(::Window w) { return windows_[w]; }

    // What a kept picture no longer knows after the server said it changed: a property (read as
    // any type); everything of a window (destroyed); the attributes, positions and children of
    // every window (a window was made, mapped, unmapped, moved, resized, restacked or reparented:
    // a parent's change changes what its children's answers are, so all of them are asked again).
    void forget_property(::Window w, Atom name);
    void forget_window(::Window w);
    void forget_geometry();
    // Keeps only these windows.
    void retain(const std::unordered_set<::Window>& keep);
    std::size_t size() const { return windows_.size(); }

  private:
    std::unordered_map<::Window, Window> windows_;
};

// Requests sent at once and collected at once: one round trip for all of them.
class FactBatch {
  public:
    explicit FactBatch(xcb_connection_t* c) : c_(c) {}
    FactBatch(const FactBatch&) = delete;
    FactBatch& operator=(const FactBatch&) = delete;
    ~FactBatch();  // replies not collected are discarded

    void property(::Window w, Atom name, Atom type, long max_longs = kPropertyReadUnits);
    // GetWindowAttributes and GetGeometry, as XGetWindowAttributes asks them.
    void attributes(::Window w);
    void root_position(::Window w, ::Window root);
    // The children of a window, bottom first, as XQueryTree lists them.
    void children(::Window w);
    // The process id of the window's client. Sent only to a server with the X-Resource extension
    // (XCB would close the connection over a request of a missing extension); elsewhere the fact
    // is recorded as unknown without a request.
    void client_pid(::Window w);
    // Asks the server for these events of the window (ChangeWindowAttributes; they go to this
    // connection only). Put before the window's other requests, so that a change after this batch
    // is told by an event, and one before it is in the batch's replies. A window that is gone stays
    // unwatched; its error is taken here like any reply's.
    void watch(::Window w, std::uint32_t event_mask);
    bool empty() const { return pending_.empty(); }
    // Waits for every reply and records it (an error reply as the failed fact), replacing what the
    // picture knew of the same fact.
    void collect_into(WindowPicture& picture);

  private:
    struct Pending {
        enum class Kind { Property, Attributes, Position, Children, ClientPid, NoClientPid, Watch } kind;
        ::Window window = 0;
        Atom name = 0;
        Atom type = 0;
        unsigned int first = 0;   // sequence of the (first) request
        unsigned int second = 0;  // GetGeometry of an attributes request
    };
    xcb_connection_t* c_;
    std::vector<Pending> pending_;
    std::unordered_set<::Window> watching_;
};

// Every fact asked of the server when it is wanted: one round trip each, its error taken with its
// reply (an error left to Xlib's handler would be taken by the next query as its own failure).
class LiveWindowFacts final : public WindowFacts {
  public:
    LiveWindowFacts(XConnection& x, ::Window w) : x_(x), w_(w) {}
    std::optional<XConnection::Property> property(Atom name, Atom type) override;
    std::optional<WindowAttributes> attributes() override;
    std::optional<RootPosition> root_position() override;
    std::optional<std::vector<::Window>> children() override;
    std::optional<std::uint32_t> client_pid() override;

  private:
    struct Ask {
        Atom name = 0;
        Atom type = 0;
        ::Window root = 0;
    };
    WindowPicture::Window ask(void (*request)(FactBatch&, ::Window, const Ask&), const Ask& what);
    XConnection& x_;
    ::Window w_;
};

// The facts of a window with a picture first, live for what the picture does not know.
class PicturedWindowFacts final : public WindowFacts {
  public:
    PicturedWindowFacts(const WindowPicture& picture, XConnection& x, ::Window w)
        : picture_(picture), live_(x, w), w_(w) {}
    std::optional<XConnection::Property> property(Atom name, Atom type) override;
    std::optional<WindowAttributes> attributes() override;
    std::optional<RootPosition> root_position() override;
    std::optional<std::vector<::Window>> children() override;
    std::optional<std::uint32_t> client_pid() override;

  private:
    const WindowPicture& picture_;
    LiveWindowFacts live_;
    ::Window w_;
};

}  // namespace velora::platform::x11
