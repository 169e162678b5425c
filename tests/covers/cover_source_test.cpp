// Linux covers: which artUrl forms are read at all, how a named file is opened, and what the
// decoders make of sound, odd and hostile pictures.
#include "platform/covers/cover_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/covers/cover_decode.h"
#include "platform/covers/cover_file.h"
#include "platform/covers/cover_uri.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace velora::platform::covers {
namespace {

using velora::test::CaseName;

// Returns the bytes of a test picture as unsigned values. Where char is signed, the conversion
// wraps, so a byte FF still arrives as 255.
std::vector<std::uint8_t> input(const std::string& name) {
    const std::string bytes = velora::test::read_input(VELORA_TEST_INPUTS, name);
    return {bytes.begin(), bytes.end()};
}

struct UriCase {
    const char* what;
    const char* uri;
    bool taken;
    // Refused cases leave this and the content at their defaults; the test returns before it looks
    // at them.
    CoverUri::Kind kind = CoverUri::Kind::File;
    const char* content = "";  // the path, or the decoded data
};
using velora::test::PrintTo;

class CoverUriForms : public ::testing::TestWithParam<UriCase> {};

TEST_P(CoverUriForms, TakesOnlyLocalFilesAndInlineData) {
    const UriCase& c = GetParam();
    const auto uri = parse_cover_uri(c.uri);
    // An assertion, so that a URI taken or refused against expectation ends the test before the
    // optional is dereferenced.
    ASSERT_EQ(uri.has_value(), c.taken);
    if (!uri) {
        return;
    }
    EXPECT_EQ(uri->kind, c.kind);
    if (c.kind == CoverUri::Kind::File) {
        EXPECT_EQ(uri->path, c.content);
    } else {
        EXPECT_EQ(std::string(uri->data.begin(), uri->data.end()), c.content);
    }
}

// The host must match localhost as a whole, in any letter case. Escapes are decoded after the URI
// is taken apart, so %2F becomes a slash in the path, while %2 lacks its second digit and is
// refused. A NUL would cut a C string short at /tmp/a and name a different file. In Base64 data a
// blank is skipped, missing padding is accepted, but a letter after padding is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoverUriForms,
    ::testing::Values(
        UriCase{"plain file", "file:///home/u/.cache/art/a.jpg", true, CoverUri::Kind::File,
                "/home/u/.cache/art/a.jpg"},
        UriCase{"percent encoded", "file:///tmp/My%20Album%2Fx.png", true, CoverUri::Kind::File,
                "/tmp/My Album/x.png"},
        UriCase{"localhost", "FILE://LocalHost/tmp/a.jpg", true, CoverUri::Kind::File, "/tmp/a.jpg"},
        UriCase{"query cut off", "file:///tmp/a.jpg?size=large", true, CoverUri::Kind::File, "/tmp/a.jpg"},
        UriCase{"other host", "file://nas.local/share/a.jpg", false},
        UriCase{"host that only starts like localhost", "file://localhost.example.com/a.jpg", false},
        UriCase{"nul in the path", "file:///tmp/a%00.jpg", false},
        UriCase{"broken escape", "file:///tmp/a%2", false}, UriCase{"no path", "file://", false},
        UriCase{"http", "http://example.com/a.jpg", false},
        UriCase{"https", "https://i.example.com/cover.png", false}, UriCase{"bare path", "/tmp/a.jpg", false},
        UriCase{"empty", "", false},
        UriCase{"data base64", "data:image/png;base64,aGVs bG8=", true, CoverUri::Kind::Data, "hello"},
        UriCase{"data base64 without padding", "data:image/jpeg;base64,aGk", true, CoverUri::Kind::Data,
                "hi"},
        UriCase{"data percent encoded", "data:,a%20b", true, CoverUri::Kind::Data, "a b"},
        UriCase{"data with a foreign byte", "data:image/png;base64,aGV*bG8=", false},
        UriCase{"data after padding", "data:image/png;base64,aG==aG", false},
        UriCase{"data without comma", "data:image/png;base64", false},
        UriCase{"data empty", "data:image/png;base64,", false}),
    CaseName{});

// A plain test can share the suite name because the parameterised one is registered under the
// prefix Cases/.
TEST(CoverUriForms, InlineDataIsCapped) {
    // Four Base64 letters give three bytes. Two groups more than kMaxCoverBytes / 3 decode to 4 to
    // 6 bytes above the cap, depending on the remainder of the division. The second string stops
    // at the whole groups that fit, at most 2 bytes below the cap.
    const std::string big = "data:image/png;base64," + std::string((kMaxCoverBytes / 3 + 2) * 4, 'A');
    EXPECT_FALSE(parse_cover_uri(big).has_value());
    const std::string fits = "data:image/png;base64," + std::string(kMaxCoverBytes / 3 * 4, 'A');
    EXPECT_TRUE(parse_cover_uri(fits).has_value());
}

class CoverFiles : public ::testing::Test {
  protected:
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto path = dir.path() / name;
        // The stream is a temporary that is destroyed at the end of this statement, so the file is
        // flushed and closed before its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    velora::test::TempDir dir;
};

TEST_F(CoverFiles, ReadsARegularFileAndNamesItsRevision) {
    const std::string path = write("a.jpg", input("wide.jpg"));
    // The path starts with a slash, so the URI gets three slashes and an empty host.
    const auto first = locate_cover("file://" + path);
    ASSERT_TRUE(first.has_value());
    const auto picture = load_cover(*first, 80);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 64);  // the centred square of 96 x 64, not enlarged
    // An untouched file has to keep its name from one call to the next; otherwise the inequality
    // at the end would prove nothing.
    EXPECT_EQ(locate_cover("file://" + path)->source, first->source);
    // The same file rewritten at the same size (a player that keeps one file for every track)
    // is a new picture.
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Moving the modification time stands in for a rewrite, without waiting for the clock.
    // UTIME_OMIT leaves the access time alone, and ten seconds is a step that even coarse
    // timestamps record. Size and bytes stay the same, so only the times of the file can give the
    // change away.
    const struct timespec later[2] = {{0, UTIME_OMIT}, {st.st_mtim.tv_sec + 10, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
    const auto second = locate_cover("file://" + path);
    ASSERT_TRUE(second.has_value());
    EXPECT_NE(second->source, first->source);
}

TEST_F(CoverFiles, RefusesWhatIsNotARegularFileOfSensibleSize) {
    // Nothing ever writes to this pipe, so a reader that opened it in blocking mode would hang the
    // test instead of failing it.
    const std::string fifo = (dir.path() / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string target = write("real.jpg", input("wide.jpg"));
    const std::string link = (dir.path() / "link.jpg").string();
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const std::string empty = write("empty.jpg", {});
    // One byte above the cap, the smallest size that has to be refused.
    const std::string big = write("big.jpg", std::vector<std::uint8_t>(kMaxCoverBytes + 1, 0xFF));

    // A FIFO would block a reader forever; /dev/zero would feed one forever.
    for (const std::string& path : {fifo, link, empty, big, std::string("/dev/zero"), dir.str(),
                                    (dir.path() / "missing.jpg").string()}) {
        // Each of the three functions is asked on its own, so a refusal by one cannot hide that
        // another would accept the path.
        EXPECT_FALSE(file_revision(path).has_value()) << path;
        EXPECT_FALSE(read_cover_file(path).has_value()) << path;
        EXPECT_FALSE(locate_cover("file://" + path).has_value()) << path;
    }
    // The target of the link is readable under its own path, which shows that link.jpg was refused
    // for being a link and not for its content.
    EXPECT_TRUE(read_cover_file(target).has_value());
}

TEST(CoverSources, InlineDataIsNamedByItsContent) {
    // The two texts decode to "hello" and "hello!", so the names have to differ.
    const auto a = locate_cover("data:image/png;base64,aGVsbG8=");
    const auto b = locate_cover("data:image/png;base64,aGVsbG8h");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->source, b->source);
    // Same data under another media type: the type plays no part in the name.
    EXPECT_EQ(a->source, locate_cover("data:image/jpeg;base64,aGVsbG8=")->source);
    EXPECT_FALSE(load_cover(*a, 80).has_value());  // "hello" is no picture
}

struct DecodeCase {
    const char* what;
    const char* file;
    int edge;                  // 0: refused
    // Zero doubles as the mark for no check, so a fully transparent black centre cannot be
    // expected here.
    std::uint32_t centre = 0;  // expected centre pixel, 0 to skip
};

class CoverDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(CoverDecoding, DecodesSoundPicturesAndRefusesTheRest) {
    const DecodeCase& c = GetParam();
    // The second argument is the longest edge wanted. Larger pictures are brought down to it,
    // smaller ones keep their own size.
    const auto picture = decode_cover(input(c.file), 80);
    ASSERT_EQ(picture.has_value(), c.edge > 0);
    if (!picture) {
        return;
    }
    EXPECT_EQ(picture->width, c.edge);
    EXPECT_EQ(picture->height, c.edge);
    // One 32-bit value for each pixel with no padding between rows: an edge of 64 gives 4096
    // values.
    ASSERT_EQ(picture->pixels.size(), static_cast<std::size_t>(c.edge * c.edge));
    if (c.centre != 0) {
        const std::uint32_t p = picture->at(c.edge / 2, c.edge / 2);
        // Channels are compared one by one because lossy coding and scaling shift them slightly.
        // As whole numbers, 0xFF336699 and 0xFF346699 lie 65536 apart although a single channel is
        // off by one.
        for (int shift : {24, 16, 8, 0}) {
            const int got = static_cast<int>((p >> shift) & 0xFF);
            const int want = static_cast<int>((c.centre >> shift) & 0xFF);
            EXPECT_NEAR(got, want, 3) << "channel at bit " << shift;
        }
    }
}

// An edge below 80 is the shorter side of a picture that is not enlarged; only large.jpg reaches
// 80. In rgba.png the alpha is 0x80 and the next channel is 0x80 too: premultiplied, a full
// channel at half alpha is stored as 0x80, not 0xFF. Rows with edge 0 must yield no picture at
// all, not a partly filled one.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoverDecoding,
    ::testing::Values(DecodeCase{"baseline jpeg", "wide.jpg", 64},
                      DecodeCase{"progressive jpeg", "progressive.jpg", 64, 0xFF336699},
                      DecodeCase{"large jpeg through scaled decoding", "large.jpg", 80, 0xFF204060},
                      DecodeCase{"half transparent png premultiplied", "rgba.png", 40, 0x80800000},
                      DecodeCase{"palette png", "palette.png", 32, 0xFF00FF00},
                      DecodeCase{"grey png", "gray.png", 48},
                      DecodeCase{"interlaced png", "interlaced.png", 64, 0xFFFF8800},
                      DecodeCase{"cmyk jpeg is not taken", "cmyk.jpg", 0},
                      DecodeCase{"truncated jpeg", "truncated.jpg", 0},
                      DecodeCase{"png too wide from its header", "huge.png", 0},
                      DecodeCase{"png with too many pixels from its header", "too_many_pixels.png", 0},
                      DecodeCase{"png whose data ends early", "short_data.png", 0}),
    CaseName{});

TEST(CoverDecoding, RefusesBytesThatAreNoPicture) {
    EXPECT_FALSE(decode_cover({}, 80).has_value());
    // Only the signature of a GIF, with no picture after it.
    const std::vector<std::uint8_t> text = {'G', 'I', 'F', '8', '9', 'a'};
    EXPECT_FALSE(decode_cover(text, 80).has_value());
    auto jpeg = input("wide.jpg");
    // The JPEG is still intact here, so the refusal can only come from the edge of 0. This check
    // has to stay ahead of the damage done below.
    EXPECT_FALSE(decode_cover(jpeg, 0).has_value());
    // A sound header followed by noise.
    for (std::size_t i = jpeg.size() / 3; i < jpeg.size(); i += 7) {
        // The first third stays intact, then every seventh byte changes. XOR with a nonzero value
        // alters each byte it touches, and the damage is the same on every run.
        jpeg[i] ^= 0x5A;
    }
    EXPECT_FALSE(decode_cover(jpeg, 80).has_value());
}

}  // namespace
}  // namespace velora::platform::covers
