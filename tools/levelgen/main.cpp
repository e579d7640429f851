// quorvel-levelgen: the challenge layout authoring tool.
//
//   quorvel-levelgen generate tamsel --seed 20190811 --out DIR
//       runs a generator series and appends its lines to DIR/TamselLevelsV3.txt
//       (series: tamsel 2203 lines, auto1000 60, auto1000v2 200, auto300 300)
//   quorvel-levelgen filter --in FILE --out FILE [--min-levels N]
//       keeps the playable lines (see game/levels/layout_filter.h) in their order; the first
//       kept line becomes layout 0, which no level plays
//   quorvel-levelgen preview --file FILE --line K --png OUT.png [--size 768] [--generator-colours]
//       draws layout K (blank lines do not count) on the board
//   quorvel-levelgen solve [--game build/quorvel] [--from A] [--to B] [--seeds 3] [--jobs N]
//                          [--report FILE] [--layouts FILE] [--difficulty easy|normal|hard]
//       plays the game's levels A to B (or those of another layout file) with the hard computer
//       (or the one named) and reports which are proven winnable within their lives, with the
//       shots needed and the lives left (solve.h)
#include <CLI/CLI.hpp>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "engine/core/random.h"
#include "game/levels/layout_filter.h"
#include "game/levels/layout_parser.h"
#include "game/levels/level_generator.h"
#include "tools/levelgen/board_preview.h"
#include "tools/levelgen/solve.h"

namespace {

using namespace quorvel;

// Fails only when the file cannot be opened. An empty file counts as read and gives empty text, so
// callers deal with having no lines themselves.
bool readWhole(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

// Returns the exit code: 0 when the series was written, 1 when the generator reports failure. The
// folder is taken by value because it is changed below.
int runGenerate(const std::string& series, std::uint64_t seed, std::string folder) {
    std::error_code ec;
    // With ec a failed creation does not throw; the run goes on and is judged by the generator's
    // own result.
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    // Adds the slash that separates folder and file name, so "out" becomes "out/". An empty folder
    // stays empty, since a lone slash would mean the root.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    engine::Random random(seed);
    LevelGenerator generator(random);
    // The folder is set on the class, not on this generator, and must be in place before a series
    // runs.
    LevelGenerator::setDataFolder(folder);
    bool ok = false;
    // The command line admits just four series names, so the last branch can only be auto300.
    if (series == "tamsel")
        ok = generator.generateTamselLevels();
    else if (series == "auto1000")
        ok = generator.generate1000LevelsAuto();
    else if (series == "auto1000v2")
        ok = generator.generate1000LevelsAuto_v2();
    else
        ok = generator.generate300LevelsAuto();
    if (!ok) {
        std::cerr << "levelgen: could not write " << LevelGenerator::getPath() << "\n";
        return 1;
    }
    std::cout << "levelgen: appended " << generator.challengeRowData.size() << " lines to "
              << LevelGenerator::getPath() << "\n";
    return 0;
}

// Reads everything, judges each line, prints the tally and only then opens the output. A run with
// too few levels therefore leaves an existing output file untouched, and input and output may be
// the same path.
int runFilter(const std::string& in, const std::string& out, int minLevels) {
    std::string text;
    if (!readWhole(in, text)) {
        std::cerr << "levelgen: cannot read " << in << "\n";
        return 1;
    }
    const auto lines = LayoutParser::layoutLines(text);
    std::string kept;
    int keptCount = 0;
    std::map<std::string, int> rejected;
    for (const std::string_view line : lines) {
        const LayoutVerdict v = LayoutFilter::check(line);
        if (v.playable) {
            kept.append(line);
            kept += '\n';
            ++keptCount;
        } else {
            // Group reasons by rule, without the puck numbers.
            std::string rule = v.reason;
            // Puck numbers would make nearly every reason unique. A reason that starts with "pucks
            // " is counted as an overlap; one that starts with "puck " loses its first two words,
            // so "puck 12 off the board" would count under "off the board". Should there be no
            // second space, npos + 1 wraps to 0 and the text stays whole.
            if (rule.rfind("pucks ", 0) == 0)
                rule = "pucks overlap";
            else if (rule.rfind("puck ", 0) == 0)
                rule = rule.substr(rule.find(' ', 5) + 1);
            ++rejected[rule];
        }
    }
    // The first kept line is layout 0 and is not played: 301 kept lines make 300 levels. The test
    // for zero keeps an empty result from giving -1.
    const int levels = keptCount > 0 ? keptCount - 1 : 0;
    std::cout << "levelgen: kept " << keptCount << " of " << lines.size() << " lines (" << levels
              << " playable levels after layout 0)\n";
    for (const auto& [rule, count] : rejected)
        std::cout << "  rejected " << count << ": " << rule << "\n";
    if (levels < minLevels) {
        std::cerr << "levelgen: only " << levels << " levels, " << minLevels << " needed\n";
        return 1;
    }
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o << kept;
    // Closing flushes the buffered text, so a write that fails late, as on a full disk, shows in
    // the test that follows.
    o.close();
    if (!o) {
        std::cerr << "levelgen: cannot write " << out << "\n";
        return 1;
    }
    return 0;
}

// Draws one layout and reports on it. Entries the parser could not use are named on the error
// stream and left out, and the rest is still drawn.
int runPreview(const std::string& file, int line, const std::string& png, int size,
               bool generatorColours) {
    std::string text;
    if (!readWhole(file, text)) {
        std::cerr << "levelgen: cannot read " << file << "\n";
        return 1;
    }
    const auto lines = LayoutParser::layoutLines(text);
    // Has to come before the range check, whose message computes size() - 1; with no lines that
    // unsigned value would wrap to a huge number.
    if (lines.empty()) {
        std::cerr << "levelgen: " << file << " has no layouts\n";
        return 1;
    }
    // The index starts at 0, as layouts do, so with 5 layouts 4 is the last one accepted.
    if (line < 0 || line >= static_cast<int>(lines.size())) {
        std::cerr << "levelgen: " << file << " has layouts 0 to " << lines.size() - 1 << "\n";
        return 1;
    }
    const ParsedLayoutLine parsed = LayoutParser::parseLine(lines[static_cast<std::size_t>(line)]);
    for (const LayoutProblem& p : parsed.problems)
        std::cerr << "levelgen: entry " << p.entry << " '" << p.text << "' skipped: " << p.reason
                  << "\n";
    std::vector<levelgen::PreviewPiece> pieces;
    for (const LayoutEntry& e : parsed.entries) {
        // Starts as the queen, the one type that passes through the tests below without setting a
        // colour.
        levelgen::PreviewPuck kind = levelgen::PreviewPuck::Queen;
        // The game reads type 1 as black; the generator's own preview shows it white.
        const bool one = e.type == LayoutType::BLACK;
        if (e.type == LayoutType::BLACK || e.type == LayoutType::WHITE) {
            // The inequality swaps the two colours when the flag is set: type 1 is black without
            // it and white with it, and the other colour does the reverse.
            kind = (one != generatorColours) ? levelgen::PreviewPuck::Black
                                             : levelgen::PreviewPuck::White;
        } else if (e.type != LayoutType::QUEEN) {
            // A type that is neither colour nor queen is not drawn, so it is also missing from the
            // puck count printed at the end.
            continue;
        }
        pieces.push_back({e.x, e.z, kind});
    }
    std::string error;
    if (!levelgen::writeBoardPreview(pieces, size, png, error)) {
        std::cerr << "levelgen: cannot write " << png << ": " << error << "\n";
        return 1;
    }
    // The verdict covers the parsed entries only and does not affect the exit code: an unplayable
    // layout is still drawn and returns 0, with the reason in the message.
    const LayoutVerdict v = LayoutFilter::check(parsed.entries);
    std::cout << "levelgen: layout " << line << " (" << pieces.size() << " pucks, "
              << (v.playable ? "playable" : "not playable: " + v.reason) << ") -> " << png << "\n";
    return 0;
}

}  // namespace

// Declares the options, parses once and hands over to a single run function. CLI11 keeps
// references to the variables given to add_option, so they must live until parsing is done.
int main(int argc, char** argv) {
    CLI::App app{"Quorvel challenge layout generator"};
    // Exactly one subcommand must be given, which the dispatch at the end relies on.
    app.require_subcommand(1);

    // The series is not marked as required, so generate with only --out runs tamsel with the
    // shipped seed.
    std::string series = "tamsel";
    std::uint64_t seed = LevelGenerator::SHIPPED_LAYOUT_SEED;
    std::string folder;
    auto* gen = app.add_subcommand("generate", "run a series and append it to TamselLevelsV3.txt");
    gen->add_option("series", series, "tamsel, auto1000, auto1000v2 or auto300")
        ->check(CLI::IsMember({"tamsel", "auto1000", "auto1000v2", "auto300"}));
    gen->add_option("--seed", seed, "seed of the random draws");
    gen->add_option("--out", folder, "folder of TamselLevelsV3.txt")->required();

    std::string in;
    std::string out;
    // With 0 the level check in runFilter cannot fail, so by default any number of levels is
    // accepted.
    int minLevels = 0;
    auto* filter = app.add_subcommand("filter", "keep the playable lines of a layout file");
    // A path that does not exist is refused during parsing, before runFilter starts; its own check
    // is left for files that exist but cannot be opened.
    filter->add_option("--in", in, "generated layout file")->required()->check(CLI::ExistingFile);
    filter->add_option("--out", out, "file to write")->required();
    filter->add_option("--min-levels", minLevels, "fail when fewer levels remain");

    std::string file;
    int line = 0;
    std::string png;
    int size = 768;
    bool generatorColours = false;
    auto* preview = app.add_subcommand("preview", "draw one layout on the board as a PNG");
    preview->add_option("--file", file, "layout file")->required()->check(CLI::ExistingFile);
    preview->add_option("--line", line, "layout index (blank lines do not count)")->required();
    preview->add_option("--png", png, "PNG to write")->required();
    preview->add_option("--size", size, "picture side in pixels");
    preview->add_flag("--generator-colours", generatorColours,
                      "show type 1 white, as the generator names it");

    levelgen::SolveOptions solveOptions;
    // The game and its layouts are looked for beside this program: started as
    // build/quorvel-levelgen, it takes build/quorvel. These defaults must be set before parsing so
    // that --game can replace them.
    solveOptions.game = (std::filesystem::path(argv[0]).parent_path() / "quorvel").string();
    solveOptions.layouts = (std::filesystem::path(argv[0]).parent_path() / "resources" / "layouts" /
                            "D11AUG2019_CARROM.txt")
                               .string();
    auto* solve = app.add_subcommand("solve", "prove levels winnable by playing them");
    solve->add_option("--game", solveOptions.game, "the game's program");
    // Levels count from 1 because layout 0 is not played, so 0 and negative numbers are refused
    // here.
    solve->add_option("--from", solveOptions.firstLevel, "first level")->check(CLI::PositiveNumber);
    solve->add_option("--to", solveOptions.lastLevel, "last level (default: the last one)");
    solve->add_option("--seeds", solveOptions.seeds, "seeds per level")->check(CLI::Range(1, 16));
    solve->add_option("--jobs", solveOptions.jobs, "levels played at once (default: the cores)");
    solve->add_option("--report", solveOptions.report, "TSV report (default: standard output)");
    // Kept apart from solveOptions.layouts, which already holds the default path, so that an empty
    // value shows the option was not given.
    std::string solveLayouts;
    solve
        ->add_option("--layouts", solveLayouts,
                     "layout file to play in place of the game's own (default: the shipped one)")
        ->check(CLI::ExistingFile);
    solve
        ->add_option("--difficulty", solveOptions.difficulty,
                     "the computer playing: easy, normal or hard (default: hard)")
        ->check(CLI::IsMember({"easy", "normal", "hard"}));

    // On a bad option or a request for help this macro returns from main with CLI11's own exit
    // code, so the code below sees only values that passed their checks.
    CLI11_PARSE(app, argc, argv);
    if (*solve) {
        // Both fields must change together: the path names the other file, and playOwnLayouts
        // tells runSolve that the game's own layouts are not the ones to play.
        if (!solveLayouts.empty()) {
            solveOptions.layouts = solveLayouts;
            solveOptions.playOwnLayouts = false;
        }
        return levelgen::runSolve(solveOptions);
    }
    if (*gen) return runGenerate(series, seed, folder);
    if (*filter) return runFilter(in, out, minLevels);
    // Only preview is left, since one subcommand is certain and the other three have been ruled
    // out.
    return runPreview(file, line, png, size, generatorColours);
}
