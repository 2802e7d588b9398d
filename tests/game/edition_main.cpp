// The scenarios' program: run once per Edition, named on its command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string_view>

#include "game_harness.h"

namespace {
const game::Edition* gEdition = &game::kEdition80;
}

const game::Edition& gametest::Ed() { return *gEdition; }

int main(int argc, char** argv) {
    // Takes GoogleTest's own flags out of argv first, so the loop below sees only what is left;
    // otherwise a filter flag would count as unknown and end the program with 2.
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--edition=40") gEdition = &game::kEdition40;
        else if (arg != "--edition=80") {
            std::fprintf(stderr, "unknown argument %s (--edition=80 or --edition=40)\n", argv[i]);
            return 2;
        }
    }
    return RUN_ALL_TESTS();
}
