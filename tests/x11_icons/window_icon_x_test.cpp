// The window icon and theme setting routes against a real X server: a private Xvfb started for
// this suite, with the client list and the settings manager's property set up by the test itself
// (no window manager or settings daemon needed).
// clang-format off
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/x11/xsettings.h"
#include "platform/x11/x11_window_icons.h"
#include "platform/x11/x11_connection.h"

#include <X11/Xatom.h>
// clang-format on

extern char** environ;

namespace velora::platform::x11 {
namespace {

// Xvfb on a display number it picks itself; -displayfd reports the number once it accepts clients.
class XServer {
  public:
    // Returns once the server has reported its display number or the pipe has ended. A failure is
    // not thrown: name_ stays empty, and the fixture skips its tests on that.
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        // Neither end of the pipe is close-on-exec, so the child inherits the write end under the
        // same number and can be told it as text.
        std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd,          "-screen",
                                         "0",    "320x240x24", "-nolisten", "tcp"};
        // These pointers lead into the strings of `args`, which must therefore stay alive and
        // unchanged until the spawn; the list has to end in a null pointer.
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        // The parent's copy of the write end must be closed before reading. Otherwise a server
        // that died without reporting would leave the pipe open and the loop below would wait for
        // ever.
        close(fds[1]);
        std::string number;
        char c = 0;
        // Collects the digits up to the newline, so a report of "99" gives the name ":99". The pid
        // check skips the read when nothing was started.
        while (pid_ != 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number.push_back(c);
        }
        close(fds[0]);
        if (!number.empty()) {
            name_ = ":" + number;
        }
    }
    ~XServer() {
        if (pid_ != 0) {
            kill(pid_, SIGTERM);
            // Waiting reaps the child, so no zombie stays behind and the server is gone when the
            // destructor returns.
            waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would signal and wait for the same process a second time.
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& name() const { return name_; }

  private:
    pid_t pid_ = 0;
    std::string name_;
};

void set_cardinals(XConnection& x, ::Window w, const char* property, Atom type,
                   const std::vector<long>& values) {
    // With format 32 Xlib takes its data as an array of long even where a long has 64 bits, which
    // is why the values are not uint32_t. The last argument counts items, not bytes.
    XChangeProperty(x.display(), w, x.atom(property), type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

std::vector<long> icon_images(std::initializer_list<std::array<long, 3>> images) {
    std::vector<long> out;
    for (const auto& [w, h, argb] : images) {
        out.push_back(w);
        out.push_back(h);
        out.insert(out.end(), static_cast<std::size_t>(w * h), argb);
    }
    return out;
}

class XWindowIcons : public ::testing::Test {
  protected:
    // One server serves the whole suite, so whatever a test leaves on it would be seen by the next
    // one; the connection `x` is opened anew for each test.
    static void SetUpTestSuite() { server = new XServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (server->name().empty()) {
            // A machine without Xvfb skips these tests, while a server that runs but refuses the
            // connection fails them.
            GTEST_SKIP() << "no Xvfb to run against";
        }
        x = XConnection::open(server->name().c_str());
        ASSERT_NE(x, nullptr);
    }

    ::Window window() {
        ::Window w = XCreateSimpleWindow(x->display(), x->root(), 0, 0, 10, 10, 0, 0, 0);
        created.push_back(w);
        return w;
    }

    void TearDown() override {
        // TearDown also runs after a skip, when no connection was opened.
        if (x) {
            // Destroying the windows also ends a selection one of them owned, so the settings
            // manager of one test is gone for the others. The client list goes too, since the test
            // without one relies on its absence.
            for (::Window w : created) {
                XDestroyWindow(x->display(), w);
            }
            XDeleteProperty(x->display(), x->root(), x->atom("_NET_CLIENT_LIST"));
            XSync(x->display(), False);
        }
    }

    static XServer* server;
    std::unique_ptr<XConnection> x;
    std::vector<::Window> created;
};

XServer* XWindowIcons::server = nullptr;

TEST_F(XWindowIcons, FindsTheWindowOfTheProcessAndOfTheClass) {
    const long self = static_cast<long>(getpid());
    // Another process's window, listed first, with an icon of its own.
    ::Window other = window();
    set_cardinals(*x, other, "_NET_WM_PID", XA_CARDINAL, {1});
    set_cardinals(*x, other, "_NET_WM_ICON", XA_CARDINAL, icon_images({{32, 32, 0xFFFF0000}}));
    // Ours: a small and a larger image; the larger is drawn, premultiplied.
    ::Window ours = window();
    set_cardinals(*x, ours, "_NET_WM_PID", XA_CARDINAL, {self});
    // The larger image is half transparent blue: 255 * 128 / 255 = 128, so 0x800000FF is expected
    // back as 0x80000080.
    set_cardinals(*x, ours, "_NET_WM_ICON", XA_CARDINAL,
                  icon_images({{16, 16, 0xFF00FF00}, {64, 64, static_cast<long>(0x800000FFL)}}));
    XClassHint hint{const_cast<char*>("demo-instance"), const_cast<char*>("DemoClass")};
    XSetClassHint(x->display(), ours, &hint);
    // A stale id (a window that closed since the list was written) comes first of all.
    set_cardinals(*x, x->root(), "_NET_CLIENT_LIST", XA_WINDOW,
                  {static_cast<long>(ours + 1000), static_cast<long>(other), static_cast<long>(ours)});
    // X11WindowIcons reads over a connection of its own. The requests above may still sit in this
    // connection's buffer, and the sync makes sure the server has carried them out first.
    XSync(x->display(), False);

    X11WindowIcons icons(XConnection::open(server->name().c_str()));
    // The full path of this test program, whose process id was put on `ours`.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    // Three routes to the same window: by its process, by its class and by its instance name, the
    // last two written in another case than the hint.
    for (auto icon : {icons.icon_for_executable(exe), icons.icon_for_app_id("democlass"),
                      icons.icon_for_app_id("DEMO-instance")}) {
        ASSERT_TRUE(icon.has_value());
        EXPECT_EQ(icon->width, 64);
        EXPECT_EQ(icon->height, 64);
        EXPECT_EQ(icon->at(32, 32), 0x80000080U);
    }
    EXPECT_FALSE(icons.icon_for_executable("/usr/bin/not-running").has_value());
    EXPECT_FALSE(icons.icon_for_app_id("Unknown").has_value());
}

// The icon lookup and the window survey only make requests on their connections: the root's
// property changes of a whole session must not pile up unread in them.
TEST_F(XWindowIcons, OnlyAWatchingConnectionGathersTheRootsEvents) {
    constexpr int kChanges = 50;
    struct Case {
        RootEvents events;
        bool gathers;
    };
    // The same changes are made for both kinds of connection, so only the event choice can explain
    // a difference in what is queued.
    for (const Case c : {Case{RootEvents::Watch, true}, Case{RootEvents::Ignore, false}}) {
        SCOPED_TRACE(c.gathers ? "watching" : "ignoring");
        auto other = XConnection::open(server->name().c_str(), c.events);
        ASSERT_NE(other, nullptr);
        for (int i = 0; i < kChanges; ++i) {
            set_cardinals(*x, x->root(), "_VELORA_TEST_COUNTER", XA_CARDINAL, {i});
            XSync(x->display(), False);
            other->sync_and_take_error();  // a request with a reply reads whatever has arrived
        }
        // QueuedAfterReading also takes in what has reached the socket but was not yet read, so no
        // waiting event is missed.
        const int queued = XEventsQueued(other->display(), QueuedAfterReading);
        if (c.gathers) {
            // Each change brings one event, so 50 is the least; other events on the root may add
            // to it.
            EXPECT_GE(queued, kChanges);
        } else {
            EXPECT_EQ(queued, 0);
        }
    }
    // The root window outlives the test, so its property has to be removed by hand.
    XDeleteProperty(x->display(), x->root(), x->atom("_VELORA_TEST_COUNTER"));
}

// The window has the right process id and a good icon, so the missing client list is the only
// reason for finding nothing.
TEST_F(XWindowIcons, NoClientListMeansNoWindowIcons) {
    ::Window w = window();
    set_cardinals(*x, w, "_NET_WM_PID", XA_CARDINAL, {static_cast<long>(getpid())});
    set_cardinals(*x, w, "_NET_WM_ICON", XA_CARDINAL, icon_images({{32, 32, 0xFFFFFFFF}}));
    XSync(x->display(), False);
    X11WindowIcons icons(XConnection::open(server->name().c_str()));
    EXPECT_FALSE(
        icons.icon_for_executable(std::filesystem::read_symlink("/proc/self/exe").string()).has_value());
}

TEST_F(XWindowIcons, ReadsTheThemeFromTheSettingsManager) {
    EXPECT_EQ(xsettings_icon_theme(*x), std::nullopt);  // no manager yet

    ::Window manager = window();
    // The selection's name carries the screen number, "_XSETTINGS_S0" for screen 0, and its owner
    // is the window the settings are read from.
    XSetSelectionOwner(x->display(), x->atom("_XSETTINGS_S" + std::to_string(x->screen())), manager,
                       CurrentTime);
    // Little-endian blob: one string setting.
    std::string name = "Net/IconThemeName";
    std::string value = "Papirus";
    // The explicit 12 keeps the NUL bytes, at the first of which the literal would otherwise end.
    // The bytes are the order mark, a serial of 1 and a count of 1.
    std::string blob(
        "\0\0\0\0"
        "\1\0\0\0"
        "\1\0\0\0",
        12);
    // One byte holds the length because the name has 17 characters; from 256 on the high byte,
    // fixed at 0 here, would be needed as well.
    blob += std::string("\1\0", 2) + static_cast<char>(name.size()) + '\0' + name;
    // For 17 characters this adds 4 - 1 = 3 bytes; the outer % 4 turns a full 4 into 0 when the
    // length already fits.
    blob.append((4 - name.size() % 4) % 4, '\0');
    blob += std::string("\0\0\0\0", 4) + static_cast<char>(value.size()) + std::string("\0\0\0", 3) + value;
    blob.append((4 - value.size() % 4) % 4, '\0');
    Atom settings = x->atom("_XSETTINGS_SETTINGS");
    XChangeProperty(x->display(), manager, settings, settings, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(blob.data()), static_cast<int>(blob.size()));
    XSync(x->display(), False);
    EXPECT_EQ(xsettings_icon_theme(*x), "Papirus");
}

}  // namespace
}  // namespace velora::platform::x11
