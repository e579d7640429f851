#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "engine/app/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

int main(int argc, char** argv) {
    CLI::App cli{"Quorvel: a carrom game"};
    bool headless = false;
    int frames = -1;
    std::string dataDir;
    cli.add_flag("--headless", headless, "Run without a window, stepping 1/60 s per frame");
    cli.add_option("--frames", frames, "Stop after this many frames");
    cli.add_option("--data-dir", dataDir, "Folder for saved data");
    CLI11_PARSE(cli, argc, argv);

    engine::Runtime runtime;
    engine::FrameLoop loop(runtime);
    for (int i = 0; frames < 0 || i < frames; ++i) loop.runFrame(1.0f / 60.0f);
    return 0;
}
