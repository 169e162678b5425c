/*
 * Gives a test a randomly named folder of its own and reads input files byte for byte; throws when
 * it cannot create or open one.
 */
#include "support/temp_dir.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace velora::test {

TempDir::TempDir() {
    std::random_device rd;
    std::mt19937_64 rng(rd());
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() / ("velora-test-" + std::to_string(rng()));
        std::error_code ec;
        // The call returns false when the folder already exists, so a taken name leads to another
        // draw.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string read_input(const std::string& inputs_dir, const std::string& name) {
    std::ifstream in(std::filesystem::path(inputs_dir) / name, std::ios::binary);
    if (!in) {
        throw std::runtime_error("missing test input " + name);
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace velora::test
