// The quorvel program's command line as a player or a script meets it: what it refuses says so on
// one line of standard error and exits non-zero; a failed screenshot is a failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/resources.h"
#include "game/levels/level_manager.h"
#include "support/scratch.h"

namespace {
namespace fs = std::filesystem;

// exit stays -1 if the command could not be started or was ended by a signal, a value that matches
// none of the codes the tests expect.
struct Outcome {
    int exit = -1;
    std::string errors;  // standard error without the log's "[level] ..." lines
    std::string log;     // the log's lines on standard error
};

// Runs a command line; standard output is dropped.
Outcome runCommand(const std::string& commandLine) {
    // The order of the redirections matters: standard error is pointed at the pipe first, and
    // standard output is dropped afterwards. The other way round both would be dropped.
    const std::string cmd = commandLine + " 2>&1 >/dev/null";
    Outcome r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::string all;
    while (fgets(buf.data(), buf.size(), p)) all += buf.data();
    const int status = pclose(p);
    r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Each line keeps its newline, so tests can compare whole messages exactly. For "a\nb\n" the
    // first pass takes "a\n" and moves to index 2. A last line without a newline is still taken
    // and ends the loop.
    std::size_t at = 0;
    while (at < all.size()) {
        const auto end = all.find('\n', at);
        const std::string line = all.substr(at, end == std::string::npos ? end : end - at + 1);
        // The first character alone decides, so a refusal that began with '[' would be counted as
        // log and missed by the checks on errors.
        if (line.empty() || line[0] != '[')
            r.errors += line;
        else
            r.log += line;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return r;
}

// The game headless on a scratch data folder; one that was meant to be refused but started
// anyway is ended after two minutes (exit 124) instead of running on.
Outcome runQuorvel(const std::string& args, const fs::path& dataDir) {
    // args goes into the shell command as it stands, so a case has to quote its own values, as the
    // empty log level does with ''.
    return runCommand(std::string("timeout 120 '") + QUORVEL_BINARY + "' --headless --data-dir '" +
                      dataDir.string() + "' " + args);
}

// Here standard error is kept whole, log lines included, so tests search err for a message instead
// of comparing it.
struct Limited {
    int exit = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// The game headless on `dataDir` with no file allowed to grow past `fileBytes` (a disk that
// fills up: every write beyond that fails with EFBIG instead of the signal that would end the
// process), `input` on its standard input. Its output goes through pipes, which have no size.
Limited runWithFileLimit(const std::string& args, const fs::path& dataDir, rlim_t fileBytes,
                         const std::string& input = "") {
    // The input is written by the test process, which has no limit, and beside the data folder,
    // not in it. Reading it from a file also spares the loop below from feeding a third pipe.
    const fs::path in = dataDir.parent_path() / "limited.in";
    scratch::writeFile(in, input);
    // exec makes the shell become the game, so the process waited for below is the game itself and
    // the exit code is its own.
    const std::string cmd = std::string("exec '") + QUORVEL_BINARY + "' --headless --data-dir '" +
                            dataDir.string() + "' " + args;
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    const pid_t pid = ::fork();
    // The child leaves through _exit, so it does not flush buffers or run exit handlers copied
    // from the test process. 126 means the setup failed and 127 that the shell could not be
    // started; no test takes either for an answer of the game.
    if (pid == 0) {
        const int fdIn = ::open(in.c_str(), O_RDONLY);
        if (fdIn < 0) ::_exit(126);
        ::dup2(fdIn, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        // Limits and ignored signals survive execl, so both settings reach the game. Lowering the
        // hard limit along with the soft one keeps an unprivileged process from raising it again.
        const rlimit limit{fileBytes, fileBytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // The parent's write ends had to be closed first: a pipe reports its end only once no process
    // holds it open for writing, so the loop would otherwise wait for an end that does not come.
    Limited r;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&r.out, &r.err};
    // Counts the pipes that have not reached their end yet.
    int open = 2;
    // Both pipes are read in turn as data arrives, because a game blocked on one full pipe could
    // not finish the other. Two minutes without anything on either ends the loop.
    while (open > 0 && ::poll(fds, 2, 120'000) > 0) {
        for (int k = 0; k < 2; ++k) {
            // A hang-up can arrive while data is still in the pipe, so it leads to a read like any
            // other event; the pipe counts as finished when read returns 0.
            if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            const ssize_t n = ::read(fds[k].fd, buf, sizeof buf);
            if (n > 0) {
                into[k]->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[k].fd);
                // poll skips negative descriptors, so the finished pipe stays in the array without
                // waking the loop again.
                fds[k].fd = -1;
                --open;
            }
        }
    }
    // Closes what is still open when the loop ended on a timeout or an error.
    for (const pollfd& f : fds)
        if (f.fd >= 0) ::close(f.fd);
    int status = 0;
    // If fork failed, pid is -1, and waitpid would take that as any child; the check prevents it.
    // An end by signal leaves exit at -1.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        r.exit = WEXITSTATUS(status);
    return r;
}

// The names in `dir` other than `keep`.
std::vector<std::string> namesBeside(const fs::path& dir, const std::vector<std::string>& keep) {
    std::vector<std::string> names;
    // The iterator lists names that begin with a dot too, so a hidden temporary file is found as
    // well. Its order is unspecified, which does not matter to tests that expect one name at most.
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        if (std::find(keep.begin(), keep.end(), n) == keep.end()) names.push_back(n);
    }
    return names;
}

// Counts the levels from the layouts themselves, so expected messages follow the data when levels
// are added. The manager's state is static and outlives the call; it is reset before the load to
// start from nothing, and after it so that other tests do not inherit these layouts.
int shippedLevels() {
    quorvel::LevelManager::resetForTests();
    quorvel::LevelManager::loadLayouts();
    const int n = quorvel::LevelManager::levelCount();
    quorvel::LevelManager::resetForTests();
    return n;
}

// googletest builds a new fixture for each test, so each one gets a scratch folder of its own.
class CommandLine : public ::testing::Test {
  protected:
    scratch::TempDir dir_{"cli"};
};

// Deleting the data folder before a run turns its existence afterwards into evidence: if it is
// back, the app had started before the value was refused.
TEST_F(CommandLine, BadValuesGetOneLineAndANonZeroExit) {
    const fs::path folder = dir_.path() / "a-folder";
    fs::create_directories(folder);
    const int levels = shippedLevels();
    ASSERT_GT(levels, 0);
    struct Case {
        std::string args;
        std::string message;
        // Set to false for the two cases that need loaded data to be judged: the level count and
        // the stored server address.
        bool startsNothing = true;  // refused before the app is made: no data folder
    };
    // Several values are wrong in one respect only. K7PX0M has the right length and fails on its
    // 0, while 12 is too short. K7PX3M is well formed, so the cases with it get as far as the
    // rules on which options go together. A side of 100 is a number, but below the minimum of 160.
    const Case cases[] = {
        {"--mode challenge --level 0", "quorvel: --level must be a level number from 1, not '0'"},
        {"--mode challenge --level -1", "quorvel: --level must be a level number from 1, not '-1'"},
        {"--mode challenge --level abc",
         "quorvel: --level must be a level number from 1, not 'abc'"},
        {"--mode challenge --level 99999",
         "quorvel: there is no level 99999; there are " + std::to_string(levels) +
             " levels (1 to " + std::to_string(levels) + ")",
         false},
        {"--frames -5", "quorvel: --frames must be a whole number of frames from 0, not '-5'"},
        {"--frames 1e3", "quorvel: --frames must be a whole number of frames from 0, not '1e3'"},
        {"--size 540x960x3",
         "quorvel: --size must look like 540x960 (each side 160 to 8192), not '540x960x3'"},
        {"--size 100x960",
         "quorvel: --size must look like 540x960 (each side 160 to 8192), not '100x960'"},
        {"--script '" + folder.string() + "'",
         "quorvel: cannot read the script " + folder.string() + " (it must be a file or a pipe)"},
        {"--script /dev/zero",
         "quorvel: cannot read the script /dev/zero (it must be a file or a pipe)"},
        {"--server 127.0.0.1:2567",
         "quorvel: --server: the server address must start with ws://, wss://, http:// or "
         "https://"},
        {"--server ws://127.0.0.1:99999",
         "quorvel: --server: the port '99999' is not a port number"},
        {"--server ws://:2567", "quorvel: --server: the server address names no host"},
        {"--launch-url 'javascript:alert(1)'",
         "quorvel: --launch-url must be a web address (http:// or https://), not "
         "'javascript:alert(1)'"},
        {"--log-level loud",
         "quorvel: --log-level must be debug, info, warning or error, not 'loud'"},
        {"--log-level DEBUG",
         "quorvel: --log-level must be debug, info, warning or error, not 'DEBUG'"},
        {"--log-level ''", "quorvel: --log-level must be debug, info, warning or error, not ''"},
        {"--resource-dir /dev/null", "quorvel: --resource-dir must be a folder, not '/dev/null'"},
        // The referee takes no window, but a value that is wrong is still refused.
        {"--referee --size 100x960",
         "quorvel: --size must look like 540x960 (each side 160 to 8192), not '100x960'"},
        // The headless client's private rooms: the code checked before anything starts.
        {"--mode online --autoplay --server ws://127.0.0.1:9 --private join --code 12",
         "quorvel: --code must be a friend's code of 6 letters and digits (no 0, O, 1 or I), not "
         "'12'"},
        {"--mode online --autoplay --server ws://127.0.0.1:9 --private join --code K7PX0M",
         "quorvel: --code must be a friend's code of 6 letters and digits (no 0, O, 1 or I), not "
         "'K7PX0M'"},
        {"--mode online --autoplay --server ws://127.0.0.1:9 --private join",
         "quorvel: --private join needs --code with the friend's code"},
        {"--mode online --autoplay --server ws://127.0.0.1:9 --code K7PX3M",
         "quorvel: --code goes with --private join"},
        {"--mode online --autoplay --server ws://127.0.0.1:9 --private create --code K7PX3M",
         "quorvel: --code goes with --private join"},
        {"--mode cpu --server ws://127.0.0.1:9 --private create",
         "quorvel: --private plays a headless match: use it with --mode online --autoplay "
         "--headless"},
        // Only the store can say there is no server at all: the app has started by then.
        {"--mode online --autoplay --private create",
         "quorvel: --private needs a game server (--server URL, or the stored ONLINE_SERVER)",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const fs::path data = dir_.path() / "data";
        fs::remove_all(data);
        const Outcome r = runQuorvel(c.args, data);
        EXPECT_EQ(r.exit, 2);
        // Exact equality also proves that nothing else was printed outside the log.
        EXPECT_EQ(r.errors, c.message + "\n");
        if (c.startsNothing) {
            EXPECT_FALSE(fs::exists(data)) << "the app started before refusing";
        }
    }
}

// Here the wording and the exact code are left open: the run must fail, say something and create
// no data folder.
TEST_F(CommandLine, ValuesItsOwnParserCannotReadEndTheRunBeforeAnythingStarts) {
    // The bare --log-level and --private stand last on the command line, so they are options with
    // their value missing.
    const char* cases[] = {
        "--mode bogus", "--difficulty brutal", "--room 5", "--network wifi", "--no-such-option",
        "--log-level",  "--private sometimes", "--private"};
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        const fs::path data = dir_.path() / "data";
        fs::remove_all(data);
        const Outcome r = runQuorvel(args, data);
        EXPECT_NE(r.exit, 0);
        EXPECT_NE(r.errors, "");
        EXPECT_FALSE(fs::exists(data));
    }
}

// The lines of a computer match in which player 1 first pulls too little, then shoots, and the
// computer answers; a stored server address that is not one adds a warning at the start.
TEST_F(CommandLine, TheLogLevelChoosesWhichLinesAreWritten) {
    // The first drag moves 13 units and the second 100, which puts one below and one above the
    // thrust a shot needs. The long wait at the end leaves time for the computer's turn.
    const fs::path script = dir_.path() / "shots.jsonl";
    scratch::writeFile(
        script,
        "{\"cmd\": \"wait\", \"seconds\": 3}\n"
        "{\"cmd\": \"drag\", \"from\": [270, 642], \"to\": [270, 655], \"frames\": 10}\n"
        "{\"cmd\": \"wait\", \"seconds\": 1}\n"
        "{\"cmd\": \"drag\", \"from\": [270, 642], \"to\": [270, 742], \"frames\": 20}\n"
        "{\"cmd\": \"wait\", \"seconds\": 15}\n");
    // The bad address has to be in the store before the measured run starts, so a separate short
    // run puts it there.
    const fs::path setServer = dir_.path() / "server.jsonl";
    scratch::writeFile(setServer,
                       "{\"cmd\": \"prefs_set\", \"key\": \"ONLINE_SERVER\", \"type\": "
                       "\"string\", \"value\": \"not-a-server\"}\n");
    // Lines that carry a measured value are given up to that value, and the search finds them
    // anywhere in the log.
    const std::string debugLines[] = {"[debug] Not Enough Thrust\n",
                                      "[debug] Thrust Value :", "[debug] DISTANCE : "};
    const std::string infoLine = "[info] scene: 'Game2' loaded";
    const std::string warningLine = "[warning] the stored ONLINE_SERVER 'not-a-server'";
    struct Case {
        std::string option;
        bool debug, info, warning;
    };
    // The three flags say whether the debug, info and warning lines must appear. Leaving the
    // option out has to give the same result as info, and error silences all three.
    const Case cases[] = {{"", false, true, true},
                          {"--log-level debug", true, true, true},
                          {"--log-level info", false, true, true},
                          {"--log-level warning", false, false, true},
                          {"--log-level error", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option.empty() ? "no --log-level" : c.option);
        const fs::path data = dir_.path() / "data";
        fs::remove_all(data);
        ASSERT_EQ(runQuorvel("--frames 0 --script '" + setServer.string() + "'", data).exit, 0);
        // The preparing run may have logged as well; removing its file leaves only the measured
        // run's lines to check.
        fs::remove(data / "quorvel.log");
        const Outcome r =
            runQuorvel("--mode cpu --seed 7 --script '" + script.string() + "' " + c.option, data);
        ASSERT_EQ(r.exit, 0) << r.errors;
        std::string file;
        {
            std::ifstream in(data / "quorvel.log");
            file.assign(std::istreambuf_iterator<char>(in), {});
        }
        // The level has to hold for both destinations, so the same checks run on the captured log
        // lines and on the file.
        for (const std::string& text :
             {std::string("standard error"), std::string("the log file")}) {
            SCOPED_TRACE(text);
            const std::string& log = text == "the log file" ? file : r.log;
            // Comparing two booleans checks presence and absence at once: at level warning c.debug
            // is false, so a debug line that is found fails the test.
            for (const std::string& line : debugLines)
                EXPECT_EQ(log.find(line) != std::string::npos, c.debug) << line << "\n" << log;
            EXPECT_EQ(log.find(infoLine) != std::string::npos, c.info) << log;
            EXPECT_EQ(log.find(warningLine) != std::string::npos, c.warning) << log;
        }
    }
}

// Levels count from 1, so the count is itself the last valid number. This is the accepted side of
// the limit whose refused side is tested with 99999.
TEST_F(CommandLine, ALastLevelNumberThatExistsStillStarts) {
    const int levels = shippedLevels();
    const Outcome r = runQuorvel("--mode challenge --frames 2 --level " + std::to_string(levels),
                                 dir_.path() / "data");
    EXPECT_EQ(r.exit, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
}

// Tries targets that fail in different ways and expects the same exit code and message from them,
// then repeats the command with a good path to show that the path was the cause.
TEST_F(CommandLine, AScreenshotThatCannotBeWrittenFailsTheRun) {
    const fs::path readOnly = dir_.path() / "read-only";
    fs::create_directories(readOnly);
    ::chmod(readOnly.c_str(), 0555);
    // A plain file where the picture's folder should be.
    scratch::writeFile(dir_.path() / "shot.png", "x");
    // A link to the full device: the picture goes where the link points, which takes no file.
    const fs::path link = dir_.path() / "linked.png";
    // /dev/full can be opened, but writing to it fails for lack of space, so the failure comes at
    // the write and not at the opening.
    fs::create_symlink("/dev/full", link);
    // The second path treats the plain file shot.png as a folder, so nothing can be created under
    // it.
    std::vector<std::string> paths = {"/dev/full", (dir_.path() / "shot.png/inside.png").string(),
                                      link.string()};
    // Root writes into a read-only folder all the same.
    if (::geteuid() != 0) paths.push_back((readOnly / "x.png").string());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const Outcome r =
            runQuorvel("--frames 2 --screenshot '" + path + "'", dir_.path() / "data");
        EXPECT_EQ(r.exit, 1);
        EXPECT_EQ(r.errors, "quorvel: could not write " + path + "\n");
    }
    // A program that writes a temporary file and renames it over the target would replace a device
    // or a link with a plain file; these two checks rule that out.
    EXPECT_TRUE(fs::is_character_file("/dev/full")) << "the device is never replaced by a file";
    EXPECT_TRUE(fs::is_symlink(link)) << "nor the link";
    ::chmod(readOnly.c_str(), 0755);
    const Outcome ok =
        runQuorvel("--frames 2 --screenshot '" + (dir_.path() / "ok.png").string() + "'",
                   dir_.path() / "data");
    EXPECT_EQ(ok.exit, 0) << ok.errors;
    // The size rules out a file that was created but left empty or nearly so.
    EXPECT_GT(fs::file_size(dir_.path() / "ok.png"), 1000u);
}

// A disk that fills up part way through the picture (or before its first byte): the run fails
// with its one line, no file is left under the name (neither empty nor cut off), nothing is left
// beside it, and a picture already under the name stays whole.
TEST_F(CommandLine, AScreenshotOnAFullDiskFailsAndLeavesNoPartOfAPicture) {
    // The pictures get a folder apart from the data folder, so an unexpected name in it must come
    // from the screenshot.
    const fs::path shots = dir_.path() / "shots";
    fs::create_directories(shots);
    const fs::path data = dir_.path() / "data";
    // A run without a limit makes the data folder and says how large the picture is.
    const fs::path whole = shots / "whole.png";
    ASSERT_EQ(runQuorvel("--frames 2 --screenshot '" + whole.string() + "'", data).exit, 0);
    const auto size = static_cast<rlim_t>(fs::file_size(whole));
    // The picture must be larger than 4096 bytes, or the middle limit below would not cut it off.
    ASSERT_GT(size, 4096u);
    // Removed so that it is not mistaken for a leftover when the folder is listed.
    fs::remove(whole);
    const fs::path old = shots / "old.png";
    // The limits stop the write before the first byte, part way, and one byte before the end. The
    // last one works because the same command gives a picture of the same size: one of 50000 bytes
    // would meet a limit of 49999.
    for (const rlim_t limit : {rlim_t{0}, rlim_t{4096}, size - 1}) {
        for (const bool hadOne : {false, true}) {
            SCOPED_TRACE("file limit " + std::to_string(limit) +
                         (hadOne ? ", an old picture" : ""));
            const fs::path target = hadOne ? old : shots / "new.png";
            // Written afresh by the test process, which is not limited, so the check does not
            // depend on the pass before.
            if (hadOne) scratch::writeFile(old, "the picture of an earlier run");
            const Limited r =
                runWithFileLimit("--frames 2 --screenshot '" + target.string() + "'", data, limit);
            EXPECT_EQ(r.exit, 1) << r.err;
            EXPECT_NE(r.err.find("quorvel: could not write " + target.string() + "\n"),
                      std::string::npos)
                << r.err;
            // This is the system's text for EFBIG, which shows that the size limit caused the
            // failure and not, say, a wrong path.
            EXPECT_NE(r.err.find("File too large"), std::string::npos) << "the log says why";
            if (hadOne)
                EXPECT_EQ(scratch::readFile(old), "the picture of an earlier run");
            else
                EXPECT_FALSE(fs::exists(target)) << fs::file_size(target) << " bytes were left";
            // old.png is excepted in both passes because it remains from the previous limit when
            // the next one starts. new.png is not, so a partial picture under that name would be
            // reported here too.
            EXPECT_EQ(namesBeside(shots, {"old.png"}), std::vector<std::string>{});
        }
    }
}

// The driver's screenshot command on the same full disk answers an error that says why, leaves no
// file, and the session goes on: a picture on a disk with room is written whole.
TEST_F(CommandLine, TheDriversScreenshotOnAFullDiskAnswersAnError) {
    const fs::path shots = dir_.path() / "shots";
    fs::create_directories(shots);
    const fs::path data = dir_.path() / "data";
    // Creates the data folder while there is no limit, so the runs below start from an existing
    // one.
    ASSERT_EQ(runQuorvel("--frames 0", data).exit, 0);
    const fs::path target = shots / "board.png";
    // Three commands give three answers, and the screenshot's is the second. The step after it
    // shows whether the session survived the failure.
    const std::string script =
        "{\"cmd\": \"step\", \"frames\": 60}\n"
        "{\"cmd\": \"screenshot\", \"path\": \"" +
        target.string() +
        "\"}\n"
        "{\"cmd\": \"step\", \"frames\": 1}\n";
    for (const rlim_t limit : {rlim_t{0}, rlim_t{4096}}) {
        SCOPED_TRACE("file limit " + std::to_string(limit));
        const Limited r = runWithFileLimit("--script -", data, limit, script);
        // Unlike the --screenshot option, a failed screenshot command does not fail the run; the
        // error is in its answer.
        EXPECT_EQ(r.exit, 0) << r.err;
        std::vector<nlohmann::json> answers;
        std::size_t at = 0;
        while (at < r.out.size()) {
            const std::size_t end = r.out.find('\n', at);
            // With exceptions off, a line that is not JSON becomes a discarded value and still
            // counts, so stray output breaks the count below. For a last line without a newline
            // the length is too large, and substr stops at the end of the text.
            answers.push_back(nlohmann::json::parse(r.out.substr(at, end - at), nullptr, false));
            if (end == std::string::npos) break;
            at = end + 1;
        }
        // Has to stop the test on a wrong count, since the checks below index into the answers.
        ASSERT_EQ(answers.size(), 3u) << r.out;
        EXPECT_EQ(answers[1]["ok"], false) << answers[1];
        EXPECT_EQ(answers[1].value("error", ""),
                  "could not write " + target.string() + ": writing failed: File too large")
            << answers[1];
        EXPECT_EQ(answers[2]["ok"], true) << "the session goes on";
        EXPECT_EQ(namesBeside(shots, {}), std::vector<std::string>{});
    }
    // Same helper and same script without a limit, so the size limit is the one thing that differs
    // from the failing runs.
    const Limited r = runWithFileLimit("--script -", data, RLIM_INFINITY, script);
    EXPECT_NE(r.out.find("{\"ok\":true,\"path\":"), std::string::npos) << r.out;
    // Nothing is excepted this time: the picture must be there, and with no temporary file beside
    // it.
    EXPECT_EQ(namesBeside(shots, {}), std::vector<std::string>{"board.png"});
    // Confirms that the limit of 4096 above really was smaller than this picture.
    EXPECT_GT(fs::file_size(target), 4096u);
}

// Asks for layouts outside the file's range and expects a message naming the valid range, then
// previews the last valid one.
TEST_F(CommandLine, TheLevelToolsPreviewNamesTheLayoutsThereAre) {
    const std::string tool = std::string("'") + QUORVEL_BUILD_DIR + "/quorvel-levelgen'";
    const fs::path empty = dir_.path() / "empty.txt", two = dir_.path() / "two.txt";
    scratch::writeFile(empty, "");
    // The blank line between the layouts is not counted: the second layout is on the file's third
    // line, yet its number is 1.
    scratch::writeFile(two, "0:3.6:0:1\n\n1:3.6:1:0\n");
    const fs::path png = dir_.path() / "p.png";
    struct Case {
        fs::path file;
        int line;
        std::string message;
    };
    // With two layouts, 2 is the first number past the end and -1 the first below the start. An
    // empty file has no range to name and gets a message of its own.
    const Case cases[] = {{empty, 0, "levelgen: " + empty.string() + " has no layouts\n"},
                          {two, 2, "levelgen: " + two.string() + " has layouts 0 to 1\n"},
                          {two, -1, "levelgen: " + two.string() + " has layouts 0 to 1\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string() + " " + std::to_string(c.line));
        const Outcome r = runCommand(tool + " preview --file '" + c.file.string() + "' --line " +
                                     std::to_string(c.line) + " --png '" + png.string() + "'");
        EXPECT_EQ(r.exit, 1);
        EXPECT_EQ(r.errors, c.message);
    }
    // The highest valid number must work, which guards against a range check that is off by one.
    const Outcome ok = runCommand(tool + " preview --file '" + two.string() + "' --line 1 --png '" +
                                  png.string() + "'");
    EXPECT_EQ(ok.exit, 0) << ok.errors;
    EXPECT_TRUE(fs::exists(png));
}

}  // namespace
