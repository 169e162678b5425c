#include "text/case.h"

#include "text/unicode_tables.h"
#include "text/utf.h"

namespace velora {
namespace {

constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kSmallSigma = 0x03C3;
constexpr char32_t kFinalSigma = 0x03C2;

void append_mapping(std::string& out, const ucd::CaseMapping& m) {
    for (std::uint8_t i = 0; i < m.length; ++i) {
        append_utf8(out, m.cps[i]);
    }
}

// Final_Sigma's look-ahead half: is the sigma, ending at `pos`, followed by a cased letter with
// only case-ignorable code points in between?
bool cased_letter_follows(std::string_view s, std::size_t pos) {
    while (pos < s.size()) {
        const char32_t cp = decode_utf8(s, pos);
        if (ucd::cased(cp)) {
            return true;
        }
        if (!ucd::case_ignorable(cp)) {
            return false;
        }
    }
    return false;
}

}  // namespace

std::string to_lower(std::string_view utf8) {
    // Paths, ids and most titles are plain ASCII, and the monitor lower-cases them for every
    // window of every poll: without a non-ASCII byte no context rule can apply.
    if (is_ascii(utf8)) {
        return ascii_lower(utf8);
    }
    std::string out;
    out.reserve(utf8.size());
    // Final_Sigma's look-behind half, kept as we go: a cased letter came before with only
    // case-ignorable code points after it.
    bool after_cased = false;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        if (byte < 0x80) {
            ++pos;
            out.push_back(ascii_lower(static_cast<char>(byte)));
            after_cased = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                          (after_cased && ucd::case_ignorable(byte));
            continue;
        }
        const char32_t cp = decode_utf8(utf8, pos);
        if (cp == kCapitalSigma) {
            append_utf8(out, after_cased && !cased_letter_follows(utf8, pos) ? kFinalSigma : kSmallSigma);
        } else {
            append_mapping(out, ucd::lower_mapping(cp));
        }
        if (ucd::cased(cp)) {
            after_cased = true;
        } else if (!ucd::case_ignorable(cp)) {
            after_cased = false;
        }
    }
    return out;
}

std::string to_upper(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[pos]);
        if (byte < 0x80) {
            ++pos;
            out.push_back(byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A')
                                                     : static_cast<char>(byte));
            continue;
        }
        append_mapping(out, ucd::upper_mapping(decode_utf8(utf8, pos)));
    }
    return out;
}

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = ascii_lower(c);
    }
    return out;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool ascii_istarts_with(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && ascii_iequals(s.substr(0, prefix.size()), prefix);
}

bool ascii_iends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && ascii_iequals(s.substr(s.size() - suffix.size()), suffix);
}

}  // namespace velora
