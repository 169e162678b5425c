// Settings writes that are killed at any moment: a child process saves a changing record in a
// loop on the real file system and is SIGKILLed at a random point; afterwards config.ini always
// loads, and holds either the last record the child finished writing or the one it was writing.
// Then the damaged files a crash or a full disk could leave on a system without atomic replace.
// POSIX only: the child is forked and killed with a signal, on the POSIX System.
#if !defined(_WIN32)

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "config/settings.h"
#include "platform/posix/posix_system.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace velora {
namespace {

const std::string kInputs = VELORA_TEST_INPUTS;

// The real file system with LOCALAPPDATA pointing into a test folder.
class LocalSystem final : public platform::System {
  public:
    explicit LocalSystem(std::string base) : base_(std::move(base)) {}

    std::optional<std::string> environment_variable(std::string_view name) const override {
        return name == "LOCALAPPDATA" ? std::optional<std::string>(base_) : std::nullopt;
    }
    char path_separator() const override { return real_.path_separator(); }
    bool path_exists(std::string_view path) const override { return real_.path_exists(path); }
    std::optional<std::string> executable_path() const override { return real_.executable_path(); }
    std::optional<std::string> read_file(std::string_view path) const override {
        return real_.read_file(path);
    }
    platform::IoResult create_directories(std::string_view path) override {
        return real_.create_directories(path);
    }
    platform::IoResult write_file_durably(std::string_view path, std::string_view bytes) override {
        return real_.write_file_durably(path, bytes);
    }
    platform::IoResult replace_file(std::string_view from, std::string_view to) override {
        return real_.replace_file(from, to);
    }
    platform::IoResult remove_file(std::string_view path) override { return real_.remove_file(path); }
    platform::FileRead read_regular_file(std::string_view path, std::size_t max_bytes) const override {
        return real_.read_regular_file(path, max_bytes);
    }
    platform::IoResult create_file_durably(std::string_view path, std::string_view bytes) override {
        return real_.create_file_durably(path, bytes);
    }
    platform::IoResult move_aside(std::string_view from, std::string_view to) override {
        return real_.move_aside(from, to);
    }
    std::vector<platform::FolderEntry> list_folder(std::string_view path) const override {
        return real_.list_folder(path);
    }
    std::uint64_t unique_token() override { return real_.unique_token(); }

  private:
    platform::posix::PosixSystem real_;
    std::string base_;
};

// The n-th record of the child's loop: every field moves, and the file grows and shrinks with the
// number of places, so a torn or mixed file cannot pass for a whole one.
Settings record(std::uint32_t n) {
    Settings s;
    s.opacity = static_cast<std::uint8_t>(kMinOpacity + n % (kMaxOpacity - kMinOpacity + 1));
    s.vertical = n % 2 == 1;
    s.screen_only = n % 3 == 0;
    s.sort = static_cast<IconOrder>(n % 3);
    if (n % 4 != 0) {
        s.language = static_cast<Language>(n % 2);
    }
    for (std::uint32_t i = 0; i < 1 + n % 9; ++i) {
        s.places.push_back(
            PlaceEntry{"\\\\.\\DISPLAY" + std::to_string(i + 1) + std::string(n % 40, 'x') + " 显示器",
                       static_cast<std::int32_t>(n * 7 + i) - 5000,
                       i % 2 == 0 ? kCenterCoordinate : -static_cast<std::int32_t>(n),
                       static_cast<Placement>((n + i) % 5)});
    }
    return s;
}

bool read_exactly(int fd, void* buffer, std::size_t size) {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes + done, size - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// In the child: save records first, first + 1, ... and report each one that is fully written.
[[noreturn]] void save_forever(const std::string& base, std::uint32_t first, int report) {
    LocalSystem system(base);
    for (std::uint32_t n = first;; ++n) {
        if (!save_settings(system, record(n)).ok()) {
            _exit(2);
        }
        if (::write(report, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) {
            _exit(3);
        }
    }
}

TEST(CrashKill, AKilledSaveLeavesTheOldOrTheNewRecord) {
    constexpr int kRuns = 500;
    test::TempDir temp;
    const std::string base = (temp.path() / "local").string();
    LocalSystem system(base);
    std::mt19937 random(20261231);

    std::uint32_t last = 0;
    ASSERT_TRUE(save_settings(system, record(last)).ok());
    int killed_mid_save = 0;
    for (int run = 0; run < kRuns; ++run) {
        int pipe_ends[2];
        ASSERT_EQ(::pipe(pipe_ends), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipe_ends[0]);
            save_forever(base, last + 1, pipe_ends[1]);
        }
        ::close(pipe_ends[1]);

        // Let the child finish a few saves, then kill it somewhere inside one of the next: after
        // a spin of random length, so the kill falls at a different point of the write each time.
        const int wait_for = std::uniform_int_distribution<int>(0, 3)(random);
        bool child_alive = true;
        for (int i = 0; i < wait_for && child_alive; ++i) {
            std::uint32_t done = 0;
            child_alive = read_exactly(pipe_ends[0], &done, sizeof done);
            if (child_alive) {
                ASSERT_EQ(done, last + 1) << "run " << run;
                last = done;
            }
        }
        ASSERT_TRUE(child_alive) << "the child stopped saving in run " << run;
        volatile std::uint32_t spin = 0;
        const std::uint32_t spins = std::uniform_int_distribution<std::uint32_t>(0, 400000)(random);
        for (std::uint32_t i = 0; i < spins; ++i) {
            spin = spin + 1;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "run " << run;
        // Reports the child sent before it died.
        std::uint32_t done = 0;
        while (read_exactly(pipe_ends[0], &done, sizeof done)) {
            ASSERT_EQ(done, last + 1) << "run " << run;
            last = done;
        }
        ::close(pipe_ends[0]);

        const Settings loaded = load_settings(system);
        if (loaded == record(last + 1)) {
            // The kill came after the replace but before the report.
            ++killed_mid_save;
            ++last;
        } else {
            ASSERT_EQ(loaded, record(last)) << "run " << run << ": config.ini holds neither record " << last
                                            << " nor record " << last + 1;
        }
    }
    RecordProperty("records_saved", static_cast<int>(last));
    std::printf("crash-kill: %d kills, %u records saved, %d kills between the replace and the report\n",
                kRuns, last, killed_mid_save);
}

// What a damaged config.ini gives. The legacy file (opacity 35) is present in every case, so a
// fall back to it shows.
struct DamagedFileCase {
    const char* what;
    const char* input;
    bool falls_back;
    Settings expected;  // when not falling back
};

Settings with_opacity_and_vertical(std::uint8_t opacity) {
    Settings s;
    s.opacity = opacity;
    s.vertical = true;
    return s;
}

class DamagedFile : public ::testing::TestWithParam<DamagedFileCase> {};

TEST_P(DamagedFile, LoadsLenientlyWithoutWritingAnything) {
    const DamagedFileCase& c = GetParam();
    test::TempDir temp;
    const auto base = temp.path() / "local";
    std::filesystem::create_directories(base / "VeloraMediaControl");
    std::filesystem::create_directories(base / "Sonaret");
    std::filesystem::copy_file(std::filesystem::path(kInputs) / c.input,
                               base / "VeloraMediaControl" / "config.ini");
    std::ofstream(base / "Sonaret" / "config.ini") << "opacity=35\n";
    LocalSystem system(base.string());

    Settings legacy;
    legacy.opacity = 35;
    EXPECT_EQ(load_settings(system), c.falls_back ? legacy : c.expected);
    EXPECT_EQ(std::filesystem::file_size(base / "VeloraMediaControl" / "config.ini"),
              std::filesystem::file_size(std::filesystem::path(kInputs) / c.input));
    EXPECT_FALSE(std::filesystem::exists(base / "VeloraMediaControl" / "config.ini.tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, DamagedFile,
    ::testing::Values(
        // Valid (empty) UTF-8: the defaults, not the legacy file.
        DamagedFileCase{"zero length gives the defaults", "zero_length.ini", false, {}},
        // NUL is a valid character: one long line without "=", skipped.
        DamagedFileCase{"all zero bytes give the defaults", "all_zero.ini", false, {}},
        // Whole lines keep their effect; the torn last line ("sort=na") names no order.
        DamagedFileCase{"cut inside the last line keeps the whole lines", "truncated_line.ini", false,
                        with_opacity_and_vertical(55)},
        // A number cut short is still a number: "opacity=5" of "opacity=55" clamps to 30.
        DamagedFileCase{"cut inside a number reads the digits that are there", "truncated_number.ini", false,
                        with_opacity_and_vertical(30)},
        DamagedFileCase{
            "cut inside a character is not UTF-8 and falls back", "truncated_character.ini", true, {}},
        DamagedFileCase{"Latin-1 text falls back", "latin1.ini", true, {}}),
    test::CaseName{});

}  // namespace
}  // namespace velora

#endif  // !defined(_WIN32)
