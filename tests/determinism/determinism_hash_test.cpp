// A committed fingerprint of the simulation: one seeded computer-against-computer match played
// headless to its end, the final places of every puck and both strikers hashed bit for bit
// (FNV-1a over the floats' bits). Physics, rules, the computer's search and the frame order all
// feed it, so an unintended change anywhere shows here even when every other test passes.
//
// The record is tests/data/determinism_hash.txt. After an intended change to the simulation:
//   scripts/determinism_hash.sh --update
// (it runs this test with QUORVEL_UPDATE_DETERMINISM=1, which writes the record instead).
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/board/coin_controller.h"
#include "game/match/game_manager.h"
#include "support/game_fixture.h"

namespace {

// The record holds the outcome of this one seed, so another value here needs a new record too.
constexpr std::uint64_t kSeed = 7;
// This bounds a match that never finishes; play() otherwise stops as soon as the match is over,
// long before 216000 frames if all goes well.
constexpr int kMaxFrames = 60 * 60 * 60;  // an hour of game time

// The macro must name its folder without a trailing slash: parent_path() of "a/res" is "a", but of
// "a/res/" it is "a/res", and the record would be looked for one level too deep.
std::filesystem::path recordPath() {
    return std::filesystem::path(QUORVEL_SOURCE_RESOURCES).parent_path() / "tests" / "data" /
           "determinism_hash.txt";
}

// Copying the bytes gives the exact representation, 0x3f800000 for 1.0f. It is stricter than
// comparing floats: 0.0f and -0.0f are equal as numbers but differ here.
std::uint32_t bits(float v) {
    std::uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Equality compares the name and the raw bits, so there is no tolerance, and a NaN equals another
// with the same bits.
struct Piece {
    std::string name;
    std::uint32_t x = 0, y = 0, z = 0;  // the float bits
    bool operator==(const Piece&) const = default;
};

// Filled either by play() from a finished match or by read() from the record, so the test can
// compare the two field by field.
struct Board {
    std::uint64_t hash = 0;
    int frames = 0;  // the match's length
    int shots = 0;
    std::vector<Piece> pieces;
};

// Folds in the coordinates in vector order and leaves the names out. Renaming a piece keeps the
// hash, while listing the same pieces in another order changes it.
std::uint64_t fnv1a(const std::vector<Piece>& pieces) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint32_t v) {
        // Bytes go in from the lowest up, taken by shifting, so the result does not depend on the
        // machine's byte order: 0x3f800000 feeds 00, 00, 80, 3f.
        for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 0xffu)) * 1099511628211ull;
    };
    for (const Piece& p : pieces) {
        mix(p.x);
        mix(p.y);
        mix(p.z);
    }
    return h;
}

// The inverse of bits(), used for readable text; comparisons stay on the stored bits.
float value(std::uint32_t b) {
    float v = 0;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// Nine significant digits are enough to tell any two different floats apart, so even a change in
// the last bit shows in the decimals as well as in the hex.
std::string describe(const Piece& p) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "(%.9g, %.9g, %.9g) bits %08" PRIx32 " %08" PRIx32 " %08" PRIx32, value(p.x),
                  value(p.y), value(p.z), p.x, p.y, p.z);
    return text;
}

// The record: "hash", "frames" and "shots" lines, then one "piece" line per piece in hash order.
std::string write(const Board& b) {
    std::ostringstream out;
    out << "# The final board of the seeded match of tests/determinism/determinism_hash_test.cpp.\n"
        << "# After an intended change to the simulation: scripts/determinism_hash.sh --update\n";
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, b.hash);
    out << "hash " << hash << "\nframes " << b.frames << "\nshots " << b.shots << "\n";
    // The pieces must be written in the order they were hashed, and read() splits lines at
    // whitespace, so a name has to be free of spaces to come back whole. The decimals after '#'
    // are rounded and serve the human reader; the hex words carry the exact values.
    for (const Piece& p : b.pieces) {
        char line[96];
        std::snprintf(line, sizeof line, " %08" PRIx32 " %08" PRIx32 " %08" PRIx32, p.x, p.y, p.z);
        out << "piece " << p.name << line << "   # " << value(p.x) << " " << value(p.y) << " "
            << value(p.z) << "\n";
    }
    return out.str();
}

// A damaged or missing record is named in `problem`; what could be read is kept.
Board read(const std::filesystem::path& path, std::string& problem) {
    Board b;
    std::ifstream in(path);
    if (!in) {
        problem = "no record at " + path.string();
        return b;
    }
    std::string line;
    bool sawHash = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        // Blank lines and comments are skipped here; a line with an unknown key falls through the
        // chain below without effect.
        if (!(words >> key) || key[0] == '#') continue;
        if (key == "hash") {
            std::string h;
            words >> h;
            char* end = nullptr;
            b.hash = std::strtoull(h.c_str(), &end, 16);
            // The whole word must be hexadecimal. For "12g" the parse stops at 'g', so the line
            // does not count as a readable hash.
            sawHash = !h.empty() && end && *end == '\0';
        } else if (key == "frames") {
            words >> b.frames;
        } else if (key == "shots") {
            words >> b.shots;
        } else if (key == "piece") {
            Piece p;
            // The hex mode ends with this line's stream, so "frames" and "shots" are still read as
            // decimal. A piece line with a missing or malformed field puts the stream in a failed
            // state and is dropped; the trailing '#' text is not reached.
            words >> p.name >> std::hex >> p.x >> p.y >> p.z;
            if (words) b.pieces.push_back(p);
        }
    }
    // A hash is the one thing the record must have. Without their lines, frames and shots stay 0
    // and the piece list stays empty, which affects just the explanation of a mismatch.
    if (!sawHash) problem = "the record " + path.string() + " has no readable hash line";
    return b;
}

class DeterminismHash : public game_test::GameFixture {
  protected:
    Board play() {
        launch({.mode = quorvel::GAME_MODE::CPU, .autoplay = true}, {.seed = kSeed});
        Board b;
        // Stepping one frame at a time and asking after each makes b.frames the exact length of
        // the match.
        while (b.frames < kMaxFrames && !gm().isMatchOver()) {
            stepFrames(1);
            ++b.frames;
        }
        // ASSERT_TRUE returns without a value and would not compile in a function that returns a
        // Board, so a match that runs out of frames is reported and its board still returned.
        EXPECT_TRUE(gm().isMatchOver()) << "the seeded match did not end within an hour";
        b.shots = gm().shotsPlayed();
        auto add = [&b](const std::string& name, glm::vec3 p) {
            b.pieces.push_back({name, bits(p.x), bits(p.y), bits(p.z)});
        };
        // The order of coins(), followed by the two strikers, fixes the hash order, so a change in
        // that order alone gives a different hash.
        for (quorvel::CoinController* c : coins())
            add(c->object().name(), c->transform().position());
        add("Striker1", strikerBody(1).transform().position());
        add("Striker2", strikerBody(2).transform().position());
        b.hash = fnv1a(b.pieces);
        return b;
    }
};

TEST_F(DeterminismHash, SeededComputerMatchEndsOnTheCommittedBoard) {
    const Board now = play();
    std::printf("determinism hash: %016" PRIx64 " (%d frames, %d shots)\n", now.hash, now.frames,
                now.shots);
    // The property holds the hash in decimal, while the line printed above and the record use
    // hexadecimal.
    RecordProperty("hash", std::to_string(now.hash));

    // Updating returns before any comparison, so such a run passes whatever the old record held.
    if (const char* update = std::getenv("QUORVEL_UPDATE_DETERMINISM"); update && *update == '1') {
        std::ofstream out(recordPath(), std::ios::trunc);
        out << write(now);
        ASSERT_TRUE(out.good()) << "could not write " << recordPath();
        std::printf("determinism hash: wrote %s\n", recordPath().c_str());
        return;
    }

    std::string problem;
    const Board was = read(recordPath(), problem);
    ASSERT_TRUE(problem.empty()) << problem
                                 << "\nWrite it with: scripts/determinism_hash.sh --update";
    // The hash alone decides. Frames, shots and names are looked at after a mismatch, to explain
    // it.
    if (now.hash == was.hash) return;

    std::ostringstream why;
    why << "the seeded match (cpu, autoplay, seed " << kSeed << ") no longer ends on the committed "
        << "board: hash " << std::hex << now.hash << ", committed " << was.hash << std::dec << "\n";
    if (now.frames != was.frames || now.shots != was.shots)
        why << "  the match now lasts " << now.frames << " frames and " << now.shots
            << " shots (was " << was.frames << " frames, " << was.shots << " shots)\n";
    // Matching by name rather than by position keeps one added or missing piece from making all
    // the later ones look moved.
    std::map<std::string, Piece> before;
    for (const Piece& p : was.pieces) before[p.name] = p;
    int moved = 0;
    for (const Piece& p : now.pieces) {
        auto it = before.find(p.name);
        if (it == before.end()) {
            why << "  " << p.name << " is new, at " << describe(p) << "\n";
        } else if (!(it->second == p)) {
            // The count goes on past the eight pieces that are described: with 11 moved, eight are
            // listed and the line below reports 3 more.
            if (++moved <= 8)
                why << "  " << p.name << " ends at " << describe(p) << "\n    was "
                    << describe(it->second) << "\n";
        }
    }
    if (moved > 8) why << "  ... " << moved - 8 << " more pieces ended elsewhere\n";
    // A recorded piece that is gone now is not named by the loop above; it shows as a difference
    // in these counts.
    if (now.pieces.size() != was.pieces.size())
        why << "  " << now.pieces.size() << " pieces now, " << was.pieces.size() << " recorded\n";
    why << "If the simulation was meant to change (physics, rules, the computer's search, the "
           "frame order), record the new board with: scripts/determinism_hash.sh --update";
    ADD_FAILURE() << why.str();
}

}  // namespace
