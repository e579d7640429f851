// Runs the built quorvel-soundgen program on real and deliberately broken recipes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the built program on a folder of recipes and judges its exit status, its stderr text and
// the WAV files it writes. Most tests write small recipes into the fixture's own scratch folder,
// render them with runTool and decode the result with parseWav to look at length, peak or samples;
// two render the shipped recipes instead. Status 0 means everything was rendered, 1 that some
// recipe or catalogue line was faulty while the rest were still written, and 2 that the recipe
// folder does not exist.
const fs::path kTool = fs::path(QUORVEL_BUILD_DIR) / "quorvel-soundgen";
const fs::path kRecipes = fs::path(QUORVEL_SOURCE_RESOURCES) / "sounds";

// The zero defaults and empty samples are what parseWav returns for a file whose header it
// rejects.
struct Wav {
    std::uint16_t format = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;
    std::vector<std::int16_t> samples;
};

std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Reads a little-endian number of up to four bytes, starting from the highest byte: 44 AC 00 00
// (hex) gives 0xAC44, which is 44100. The unsigned cast stops bytes above 0x7F from being
// sign-extended into the result, and at() throws instead of reading past the end.
std::uint32_t le(const std::string& s, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s.at(at + i));
    return v;
}

// Our writer emits exactly one fmt and one data chunk, so a fixed 44-byte header is expected.
Wav parseWav(const fs::path& p) {
    const std::string s = readAll(p);
    Wav w;
    // The size test has to come first: compare throws when its start lies beyond the end of a
    // short or missing file's text.
    if (s.size() < 44 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 8, "WAVEfmt ") != 0 ||
        s.compare(36, 4, "data") != 0) {
        // Marks the test as failed without leaving it, so callers go on with an empty Wav.
        ADD_FAILURE() << p << " has no canonical WAV header";
        return w;
    }
    // The RIFF size leaves out the four-byte tag and the size field itself, hence 8 less than the
    // file.
    EXPECT_EQ(le(s, 4, 4), s.size() - 8) << p;
    w.format = static_cast<std::uint16_t>(le(s, 20, 2));
    w.channels = static_cast<std::uint16_t>(le(s, 22, 2));
    w.rate = le(s, 24, 4);
    w.bits = static_cast<std::uint16_t>(le(s, 34, 2));
    const std::uint32_t bytes = le(s, 40, 4);
    EXPECT_EQ(bytes, s.size() - 44) << p;
    // Samples are taken as 16-bit whatever the header says; the bits field is checked separately
    // by the caller. An odd last byte is skipped.
    for (std::size_t i = 44; i + 1 < s.size(); i += 2) {
        // The cast restores the sign: the bytes FF FF read as 65535 and become -1.
        w.samples.push_back(static_cast<std::int16_t>(le(s, i, 2)));
    }
    return w;
}

struct ToolRun {
    int status = -1;
    std::string err;
};

// Stderr goes to a file beside the output folder, such as out.err next to out. The shell opens
// that file before the tool starts, so the parent folder must already exist, though the output
// folder need not. Stdout is not captured.
ToolRun runTool(const fs::path& in, const fs::path& out) {
    const fs::path errFile = out.parent_path() / (out.filename().string() + ".err");
    std::string cmd;
    for (const fs::path& part : {kTool, in, out})
        cmd.append("\"").append(part.string()).append("\" ");
    cmd.append("2> \"").append(errFile.string()).append("\"");
    const int raw = std::system(cmd.c_str());
    ToolRun r;
    // As -1 is never a normal exit status, a crash cannot pass for an expected failure.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = readAll(errFile);
    return r;
}

class SoundgenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name in the path keeps tests of this fixture apart when they run at the same
        // time.
        dir_ = fs::temp_directory_path() / (std::string("quorvel_soundgen_") + info->name());
        // Clears what an interrupted earlier run may have left, so old WAV files cannot satisfy an
        // exists check.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "in");
    }
    // Also runs after a failed ASSERT, since that only returns from the test body.
    void TearDown() override { fs::remove_all(dir_); }

    void writeRecipe(const std::string& name, const std::string& text) {
        // The temporary stream is closed when the statement ends, so the recipe is complete before
        // the tool reads it.
        std::ofstream(dir_ / "in" / (name + ".json")) << text;
    }

    fs::path dir_;
};

// Peak level relative to full scale, 32768: a peak of 16384 gives 20 * log10(0.5), about -6.02.
// Silent or empty input gives minus infinity, which fails the callers' EXPECT_NEAR. Working in int
// leaves room for the magnitude of -32768.
double peakDbfs(const std::vector<std::int16_t>& s) {
    int peak = 0;
    for (std::int16_t x : s) peak = std::max(peak, std::abs(static_cast<int>(x)));
    return 20.0 * std::log10(peak / 32768.0);
}

TEST_F(SoundgenTest, EveryShippedRecipeRendersAShortQuietCleanWav) {
    const ToolRun run = runTool(kRecipes, dir_ / "out");
    ASSERT_EQ(run.status, 0) << run.err;
    int count = 0;
    // Walks the recipes rather than the output, so a recipe that produced no file is noticed.
    for (const auto& e : fs::directory_iterator(kRecipes)) {
        if (e.path().extension() != ".json") continue;
        ++count;
        const fs::path wav = dir_ / "out" / (e.path().stem().string() + ".wav");
        ASSERT_TRUE(fs::exists(wav)) << wav;
        const Wav w = parseWav(wav);
        // Format 1 is uncompressed PCM.
        EXPECT_EQ(w.format, 1) << wav;
        EXPECT_EQ(w.channels, 1) << wav;
        EXPECT_EQ(w.rate, 44100u) << wav;
        EXPECT_EQ(w.bits, 16) << wav;
        ASSERT_FALSE(w.samples.empty()) << wav;
        // -6 dB is a peak of about 16423 out of 32768.
        EXPECT_NEAR(peakDbfs(w.samples), -6.0, 0.05) << wav;
        // The fade leaves both ends at silence, so starting or stopping a clip never clicks.
        EXPECT_LE(std::abs(w.samples.front()), 1) << wav;
        EXPECT_LE(std::abs(w.samples.back()), 1) << wav;
        EXPECT_LT(w.samples.size(), 2u * 44100u) << wav << " is longer than two seconds";
    }
    // Without this an empty recipe folder would pass, as the loop would check nothing.
    EXPECT_GT(count, 0);
}

TEST_F(SoundgenTest, ShipsEverySoundTheGameLoads) {
    // The names the game loads as "Sounds/<name>"; the catalogue (names.txt) makes most of them.
    std::vector<std::string> names = {"sfx_foul",
                                      "sfx2_queenpotted",
                                      "sfx2_queencovered",
                                      "sfx2_won",
                                      "sfx2_levelfail",
                                      "sfx2_levelstart",
                                      "sfx2_gameover",
                                      "cheer_foul",
                                      "cheer_happyword",
                                      "cheer_combo",
                                      "sfx_TimeRunningOut",
                                      "sfx_TurnChange",
                                      "sfx_WinMusic",
                                      "sfx_loseRain",
                                      "sfx_starEarned1",
                                      "sfx_starEarned2",
                                      "sfx_starEarned3",
                                      "sfx2_buttonClick",
                                      "sfx2_button2",
                                      "sfx_cardplace",
                                      "sfx_coinsCollected",
                                      "coin_sfx_1",
                                      "chat_sound",
                                      "sfx_chatOpen",
                                      "MatchMakingStart",
                                      "OpponentFinding",
                                      "OpponentFound",
                                      "mWin",
                                      "sfx_puck_hits_edge_20"};
    // Adds 76 numbered names, 19 for each of the four prefixes. The edge sounds go one further, to
    // 20, which is why that name stands in the list above.
    for (int i = 1; i <= 19; ++i) {
        for (const char* prefix : {"sfx_puck_hits_edge_", "sfx_puck_hits_puck_",
                                   "sfx_striker_hits_puck_", "sfx_puck_pot_"})
            names.push_back(prefix + std::to_string(i));
    }
    for (int i = 1; i <= 4; ++i) names.push_back("sfx_striker_shoot_" + std::to_string(i));
    const ToolRun run = runTool(kRecipes, dir_ / "out");
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string& n : names) {
        const fs::path wav = dir_ / "out" / (n + ".wav");
        ASSERT_TRUE(fs::exists(wav)) << n;
        EXPECT_NEAR(peakDbfs(parseWav(wav).samples), -6.0, 0.5) << n;
    }
}

TEST_F(SoundgenTest, CatalogueLinesWithFaultsAreReportedAndTheRestWritten) {
    writeRecipe("knock",
                R"({"seed": 1, "layers": [{"wave": "sine", "freq": 500, "duration": 0.05}]})");
    {
        // The inner block closes the catalogue before the tool runs; otherwise its text could
        // still sit in the buffer.
        std::ofstream cat(dir_ / "in" / "names.txt");
        // A line gives the output name, the recipe and optionally a pitch or pitch range. The
        // first line expands to knock_1, knock_2 and knock_3 with pitch rising from 0.9 to 1.1.
        // The last three are faulty: a recipe that does not exist, a pitch of 9 and a range that
        // runs backwards.
        cat << "knock_{1..3} knock 0.9..1.1\n"
               "good knock\n"
               "missing nosuchrecipe\n"
               "badpitch knock 9\n"
               "badrange_{3..1} knock\n";
    }
    const ToolRun run = runTool(dir_ / "in", dir_ / "out");
    EXPECT_EQ(run.status, 1);
    for (const char* n : {"knock_1", "knock_2", "knock_3", "good"})
        EXPECT_TRUE(fs::exists(dir_ / "out" / (std::string(n) + ".wav"))) << n;
    EXPECT_NE(run.err.find("line 3"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("line 4"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("line 5"), std::string::npos) << run.err;
    // A higher pitch plays faster: knock_3 is shorter than knock_1.
    EXPECT_LT(parseWav(dir_ / "out" / "knock_3.wav").samples.size(),
              parseWav(dir_ / "out" / "knock_1.wav").samples.size());
}

TEST_F(SoundgenTest, SameRecipesGiveTheSameBytes) {
    // Uses both noise and repeat jitter, the parts of a recipe where chance could make two runs
    // differ.
    writeRecipe("noisy", R"({"seed": 9, "layers": [
        {"wave": "noise", "lowpass": 2000, "envelope": {"type": "decay", "time": 0.02},
         "repeat": {"count": 4, "interval": 0.03, "jitter": 0.01}}]})");
    ASSERT_EQ(runTool(dir_ / "in", dir_ / "a").status, 0);
    // A second folder keeps the first result for comparison.
    ASSERT_EQ(runTool(dir_ / "in", dir_ / "b").status, 0);
    const std::string a = readAll(dir_ / "a" / "noisy.wav");
    // readAll returns an empty string for a file it cannot open, so two missing files would
    // otherwise compare equal.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, readAll(dir_ / "b" / "noisy.wav"));
}

TEST_F(SoundgenTest, ChangingTheSeedChangesTheNoise) {
    // The two recipes differ in their seed alone, so any difference in the samples comes from it.
    writeRecipe("s1", R"({"seed": 1, "layers": [{"wave": "noise", "duration": 0.05}]})");
    writeRecipe("s2", R"({"seed": 2, "layers": [{"wave": "noise", "duration": 0.05}]})");
    ASSERT_EQ(runTool(dir_ / "in", dir_ / "out").status, 0);
    EXPECT_NE(parseWav(dir_ / "out" / "s1.wav").samples, parseWav(dir_ / "out" / "s2.wav").samples);
}

TEST_F(SoundgenTest, LayerTimingFollowsDelayAndDuration) {
    // One 100 ms tone starting at 200 ms: silence before, sound inside, total 300 ms.
    writeRecipe("late", R"({"layers": [{"wave": "sine", "freq": 500, "delay": 0.2,
        "duration": 0.1, "envelope": {"type": "adsr", "attack": 0.0, "decay": 0.0,
        "sustain": 1.0, "release": 0.0}}]})");
    ASSERT_EQ(runTool(dir_ / "in", dir_ / "out").status, 0);
    const Wav w = parseWav(dir_ / "out" / "late.wav");
    // 0.3 s at 44100 samples per second is 13230. The test must stop here on a mismatch, because
    // the loops below index up to sample 12999 unchecked.
    ASSERT_EQ(w.samples.size(), 13230u);
    int before = 0;
    int inside = 0;
    // The tone starts at sample 8820 (0.2 * 44100). The two ranges stop 20 samples before it and
    // begin 80 after it, so rounding or a short fade at the edge does not matter.
    for (std::size_t i = 0; i < 8800; ++i)
        before = std::max(before, std::abs(static_cast<int>(w.samples[i])));
    for (std::size_t i = 8900; i < 13000; ++i)
        inside = std::max(inside, std::abs(static_cast<int>(w.samples[i])));
    EXPECT_EQ(before, 0);
    // Just under the peak of about 16423 that -6 dB gives.
    EXPECT_GT(inside, 16000);
}

TEST_F(SoundgenTest, BadRecipesAreAllReportedAndGoodOnesStillWritten) {
    struct Case {
        const char* name;
        const char* json;
        const char* message;
    };
    // Each recipe carries one fault, paired with a piece of the message expected for it. When a
    // message is reworded in the tool, its fragment here has to follow.
    const Case cases[] = {
        {"not_json", R"({"layers": [)", "not valid JSON"},
        {"no_layers", R"({"seed": 3})", "missing \"layers\""},
        {"empty_layers", R"({"layers": []})", "non-empty array"},
        {"bad_wave", R"({"layers": [{"wave": "sinus"}]})", "\"wave\" is \"sinus\""},
        {"no_wave", R"({"layers": [{"freq": 300}]})", "missing \"wave\""},
        {"typo_key", R"({"layers": [{"wave": "sine", "fre": 300}]})", "unknown key \"fre\""},
        {"wrong_type", R"({"layers": [{"wave": "sine", "freq": "high"}]})", "must be a number"},
        {"out_of_range", R"({"layers": [{"wave": "sine", "freq": 90000}]})", "outside"},
        {"bad_envelope", R"({"layers": [{"wave": "sine", "envelope": {"type": "gate"}}]})",
         "expected \"decay\" or \"adsr\""},
        {"adsr_too_long",
         R"({"layers": [{"wave": "sine", "duration": 0.05, "envelope": {"type": "adsr",
             "attack": 0.1}}]})",
         "shorter than attack + decay + release"},
        {"silent", R"({"layers": [{"wave": "sine", "gain": 0}]})", "silence"},
        {"sweep_without_filter", R"({"layers": [{"wave": "noise", "lowpass_end": 900}]})",
         "needs \"lowpass\""},
    };
    // The good names sort before and after the bad ones, so a tool working in name order, either
    // way, would miss one if it stopped at the first fault.
    writeRecipe("aaa_good", R"({"layers": [{"wave": "triangle", "freq": 300}]})");
    writeRecipe("zzz_good", R"({"layers": [{"wave": "square", "freq": 200, "lowpass": 800}]})");
    for (const Case& c : cases) writeRecipe(c.name, c.json);

    const ToolRun run = runTool(dir_ / "in", dir_ / "out");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(fs::exists(dir_ / "out" / "aaa_good.wav"));
    EXPECT_TRUE(fs::exists(dir_ / "out" / "zzz_good.wav"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A rejected recipe must not leave an output file behind.
        EXPECT_FALSE(fs::exists(dir_ / "out" / (std::string(c.name) + ".wav")));
        // Each complaint is one line naming the file and the fault.
        const std::string file = std::string(c.name) + ".json: ";
        // The search includes the extension and colon, so it finds the start of a complaint rather
        // than a mere mention of the name.
        const auto at = run.err.find(file);
        ASSERT_NE(at, std::string::npos) << run.err;
        // Cuts out this recipe's line alone, so that a message about another recipe cannot satisfy
        // the check. If the last line has no newline, the count becomes huge and substr takes the
        // rest.
        const std::string line = run.err.substr(at, run.err.find('\n', at) - at);
        EXPECT_NE(line.find(c.message), std::string::npos) << line;
    }
}

TEST_F(SoundgenTest, MissingRecipeFolderIsAUsageError) {
    // Only the input is missing: the scratch folder itself exists, so the shell can still create
    // the error file and the status comes from the tool.
    EXPECT_EQ(runTool(dir_ / "nowhere", dir_ / "out").status, 2);
}

}  // namespace
