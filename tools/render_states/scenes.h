// The named states the renderer tool draws: each sets up the core the way a user would get there
// (settings, items, pointer, panels) and leaves the harness showing that state.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"

namespace velora::tools {

struct Scene {
    std::string name;
    std::function<std::unique_ptr<Harness>()> build;
};

std::vector<Scene> all_scenes();

}  // namespace velora::tools
