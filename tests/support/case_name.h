// Names parameterised cases after their `what` text, so a failure names the case in words:
// INSTANTIATE_TEST_SUITE_P(Cases, Suite, values, velora::test::CaseName{}).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace velora::test {

struct CaseName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        std::string name;
        bool gap = false;
        for (const char c : std::string(info.param.what)) {
            if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
                if (gap && !name.empty()) {
                    name += '_';
                }
                name += c;
                gap = false;
            } else {
                gap = true;
            }
        }
        // Index suffix keeps names unique even when two `what` texts reduce to the same name.
        return name + "_" + std::to_string(info.index);
    }
};

// Prints a case as its `what` text instead of a byte dump. Bring it next to the case structs
// with `using velora::test::PrintTo;` so that argument-dependent lookup finds it.
template <typename Param>
requires requires(const Param& p) {
    std::string(p.what);
}
void PrintTo(const Param& param, std::ostream* out) {
    *out << param.what;
}

}  // namespace velora::test
