/*
 * Runs the game once for every pairing of level and seed and boils the outcomes down to one report
 * row per level. Worker threads draw job numbers from a shared atomic counter, and each job starts
 * the game through a shell, reads its output and parses the last line. Outcomes are merged under a
 * mutex into a table indexed by level, so the report keeps level order whichever run finishes
 * first. The scratch folder must be ready before the workers start, and it is removed only after
 * they have been joined.
 */
#include "tools/levelgen/solve.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

namespace quorvel::levelgen {
namespace {

// A whole number field of the game's result line, or -1.
int field(const std::string& line, const std::string& key) {
    // The closing quote and colon belong to the search text, so "lives" cannot match inside
    // "livesLeft". The first match in the line wins.
    const std::string k = "\"" + key + "\":";
    const std::size_t at = line.find(k);
    if (at == std::string::npos) return -1;
    return std::atoi(line.c_str() + at + k.size());
}

// Wraps a string for the shell in single quotes, where nothing is expanded. A quote inside closes
// the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// One game's outcome. The numbers mean something only when ok is set, which happens once a result
// line was found; -1 stands for a number that line did not give.
struct Run {
    bool won = false;
    int shots = -1;
    int livesLeft = -1;
    int lives = -1;
    int targets = -1;
    bool ok = false;
};

Run play(const SolveOptions& o, int level, int seed, const std::filesystem::path& scratch,
         const std::string& resourceDir) {
    // Each job has a data folder of its own, such as l7s2 for level 7 and seed 2, so parallel
    // games do not share saved state.
    const std::filesystem::path dir =
        scratch / ("l" + std::to_string(level) + "s" + std::to_string(seed));
    std::filesystem::create_directories(dir);
    std::string cmd = quoted(o.game) + " --headless --mode challenge --autoplay" +
                      " --autoplay-difficulty " + o.difficulty + " --level " +
                      std::to_string(level) + " --seed " + std::to_string(seed) + " --data-dir " +
                      quoted(dir.string());
    if (!resourceDir.empty()) cmd += " --resource-dir " + quoted(resourceDir);
    // The game gets no input to wait for, and its error output is dropped so that it cannot break
    // up the progress bar.
    cmd += " </dev/null 2>/dev/null";
    Run r;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        std::string last, line;
        char buf[4096];
        while (std::fgets(buf, sizeof buf, p)) {
            // A line longer than the buffer arrives in pieces, so pieces are gathered until one
            // ends in a newline.
            line += buf;
            if (!line.empty() && line.back() == '\n') {
                last = line;
                line.clear();
            }
        }
        // A final line without a newline still counts as the last one.
        if (!line.empty()) last = line;
        ::pclose(p);
        // Success is judged by this line alone; the exit status from pclose is not looked at.
        if (last.find("\"result\"") != std::string::npos) {
            r.ok = true;
            r.won = last.find("\"wonIndex\":\"PLAYER_1\"") != std::string::npos;
            // The match's own count; the players' scored shots come inside p1Shots and p2Shots.
            const std::size_t after = last.rfind("\"shots\":");
            r.shots = after == std::string::npos ? -1 : std::atoi(last.c_str() + after + 8);
            r.livesLeft = field(last, "livesLeft");
            r.lives = field(last, "lives");
            r.targets = field(last, "targets");
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return r;
}

int levelsIn(const std::string& file) {
    std::ifstream in(file);
    int n = 0;
    std::string line;
    while (std::getline(in, line))
        if (line.find_first_not_of(" \t\r") != std::string::npos) ++n;
    // Blank lines are not counted: 31 filled lines give 30 levels, and an empty or unreadable file
    // gives 0.
    return n > 0 ? n - 1 : 0;  // layout 0 is no level
}

}  // namespace

int runSolve(const SolveOptions& o) {
    const std::string file = o.layouts;
    int last = o.lastLevel;
    if (last <= 0) last = levelsIn(file);
    if (last < o.firstLevel) {
        std::cerr << "levelgen: no levels to solve in " << file << "\n";
        return 1;
    }
    if (!std::filesystem::exists(o.game)) {
        std::cerr << "levelgen: no game program at " << o.game << "\n";
        return 1;
    }
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("quorvel-solve-" + std::to_string(::getpid()));
    // Another layout file is handed to the game as the shipped one, in a resource folder of its own
    // that the game searches first.
    std::string resourceDir;
    if (!o.playOwnLayouts) {
        const std::filesystem::path res = scratch / "resources";
        std::error_code ec;
        std::filesystem::create_directories(res / "layouts", ec);
        // If the folder could not be made, this copy fails too and sets ec, so one check covers
        // both steps.
        std::filesystem::copy_file(file, res / "layouts" / "D11AUG2019_CARROM.txt",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            std::cerr << "levelgen: cannot copy " << file << ": " << ec.message() << "\n";
            return 1;
        }
        resourceDir = res.string();
    }
    const int levels = last - o.firstLevel + 1;
    const int total = levels * o.seeds;
    // Sized before the threads start and never resized, so references to its elements stay valid.
    std::vector<LevelProof> proofs(static_cast<std::size_t>(levels));
    std::atomic<int> next{0}, done{0};
    std::mutex m;
    const bool bar = ::isatty(2) != 0;
    auto worker = [&] {
        for (;;) {
            // The atomic increment gives each job to exactly one worker. Jobs count through the
            // seeds of a level first: with firstLevel 5 and 3 seeds, job 7 is level 5 + 7 / 3 = 7
            // and seed 1 + 7 % 3 = 2.
            const int k = next++;
            if (k >= total) return;
            const int level = o.firstLevel + k / o.seeds;
            const int seed = 1 + k % o.seeds;
            const Run r = play(o, level, seed, scratch, resourceDir);
            {
                // The game has already been played by now, so the lock covers just the merge and
                // the bar, and games still run side by side.
                std::lock_guard<std::mutex> lock(m);
                LevelProof& p = proofs[static_cast<std::size_t>(level - o.firstLevel)];
                p.level = level;
                if (r.ok) {
                    p.targets = r.targets;
                    p.lives = r.lives;
                }
                if (r.won) {
                    ++p.seedsWon;
                    if (p.bestShots < 0 || r.shots < p.bestShots) p.bestShots = r.shots;
                    // Starting from -1 lets a win with 0 lives left register as a margin of 0.
                    if (r.livesLeft > p.bestMargin) p.bestMargin = r.livesLeft;
                }
                const int d = ++done;
                if (bar) {
                    const int width = 40;
                    // Integer division rounds down, so the bar is full only at the last job: 7 of
                    // 30 fills 40 * 7 / 30 = 9 cells.
                    const int filled = width * d / total;
                    std::cerr << "\rsolving [" << std::string(static_cast<std::size_t>(filled), '#')
                              << std::string(static_cast<std::size_t>(width - filled), '.') << "] "
                              << d << "/" << total << std::flush;
                }
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; at least one worker must run.
    const int jobs = o.jobs > 0 ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (int i = 0; i < jobs; ++i) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    if (bar) std::cerr << "\n";
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);

    std::ostringstream out;
    out << "level\ttargets\tlives\tseeds_won\tshots\tmargin\n";
    int proven = 0;
    for (const LevelProof& p : proofs) {
        out << p.level << '\t' << p.targets << '\t' << p.lives << '\t' << p.seedsWon << '/'
            << o.seeds << '\t' << p.bestShots << '\t' << p.bestMargin << '\n';
        // One won seed is enough. Levels without a win lower this count but do not change the
        // return value.
        if (p.seedsWon > 0) ++proven;
    }
    if (o.report.empty()) {
        std::cout << out.str();
    } else {
        std::ofstream f(o.report, std::ios::trunc);
        f << out.str();
        if (!f) {
            std::cerr << "levelgen: cannot write " << o.report << "\n";
            return 1;
        }
    }
    std::cerr << "levelgen: the " << o.difficulty << " computer proved " << proven << " of "
              << levels << " levels winnable within their "
              << "lives (won on at least one of " << o.seeds << " seeds)\n";
    return 0;
}

}  // namespace quorvel::levelgen
