// Renders named states of the dock, its panels and pages to PNG files, through the same core the
// program runs, so that the pictures are what a user sees.
//
//   render_states <output folder> [state name ...]
//   render_states --list
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "platform/cairo/cairo_canvas.h"
#include "scenes.h"

int main(int argc, char** argv) {
    using velora::tools::all_scenes;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder> [state ...] | --list\n", argv[0]);
        return 2;
    }
    const std::string first = argv[1];
    const auto scenes = all_scenes();
    // Handled before the folder is created, or a folder named --list would appear.
    if (first == "--list") {
        for (const auto& scene : scenes) {
            std::printf("%s\n", scene.name.c_str());
        }
        return 0;
    }
    std::set<std::string> wanted;
    for (int i = 2; i < argc; ++i) {
        // A set, so a name given twice counts once in the check against wanted.size() at the end.
        wanted.insert(argv[i]);
    }
    std::error_code ec;
    // A folder that is already there is no error, so pictures can be written into it again.
    std::filesystem::create_directories(first, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", first.c_str(), ec.message().c_str());
        return 1;
    }
    int failures = 0;
    std::size_t drawn = 0;
    for (const auto& scene : scenes) {
        // With no names given, every scene is drawn.
        if (!wanted.empty() && wanted.count(scene.name) == 0) {
            continue;
        }
        // Built only once selected, so skipped scenes cost nothing, and each scene starts from its
        // own harness.
        const auto harness = scene.build();
        for (const std::string& problem : harness->problems) {
            std::fprintf(stderr, "%s: did not reach %s\n", scene.name.c_str(), problem.c_str());
        }
        // No picture is written for a scene that missed its state, but the remaining scenes still
        // run.
        if (!harness->problems.empty()) {
            ++failures;
            continue;
        }
        const velora::platform::Bitmap picture = harness->picture();
        const std::string path = (std::filesystem::path(first) / (scene.name + ".png")).string();
        if (picture.empty() || !velora::platform::cairo::write_png(picture, path.c_str())) {
            std::fprintf(stderr, "%s: nothing drawn or not written\n", scene.name.c_str());
            ++failures;
            continue;
        }
        ++drawn;
        std::printf("%s (%d x %d)\n", path.c_str(), picture.width, picture.height);
    }
    // Each known name ends up either drawn or failed. Three names with one drawn and one failed
    // make 2, less than 3, so one was unknown; this gives status 2 even when there were failures
    // too.
    if (!wanted.empty() && drawn + static_cast<std::size_t>(failures) < wanted.size()) {
        std::fprintf(stderr, "unknown state name given; --list shows them\n");
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
