// scripts/jobs.sh, which make asks how many jobs a build may run: the cores it may use, no more
// than the free memory holds at the given megabytes a job, and at least one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Answer {
    int exit = -1;
    std::string out;  // standard output and error together
};

Answer jobs(const std::string& prefix, const std::string& args) {
    const auto script =
        std::filesystem::path(QUORVEL_SOURCE_RESOURCES).parent_path() / "scripts" / "jobs.sh";
    const std::string cmd = prefix + " bash '" + script.string() + "' " + args + " 2>&1";
    Answer a;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return a;
    std::array<char, 256> buf{};
    while (fgets(buf.data(), buf.size(), p)) a.out += buf.data();
    const int status = pclose(p);
    a.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return a;
}

std::string cores(const std::string& prefix = "") {
    std::string out;
    FILE* p = popen((prefix + " nproc").c_str(), "r");
    std::array<char, 64> buf{};
    while (p && fgets(buf.data(), buf.size(), p)) out += buf.data();
    if (p) pclose(p);
    return out;
}

TEST(BuildJobs, AsManyAsTheCoresWhenMemoryIsPlenty) {
    // A megabyte a job: the memory never binds.
    const Answer a = jobs("", "1");
    EXPECT_EQ(a.exit, 0);
    EXPECT_EQ(a.out, cores());
}

TEST(BuildJobs, ACoreSetLimitsThem) {
    const Answer a = jobs("taskset -c 0", "1");
    EXPECT_EQ(a.exit, 0);
    EXPECT_EQ(a.out, "1\n");
}

TEST(BuildJobs, MemoryLimitsThemButNeverBelowOne) {
    if (cores() == "1\n") GTEST_SKIP() << "one core: the memory cannot be seen to bind";
    // Ten terabytes a job: no machine holds two, so the cap is the memory's.
    const Answer a = jobs("", "10000000");
    EXPECT_EQ(a.exit, 0);
    EXPECT_EQ(a.out, "1\n");
}

TEST(BuildJobs, AFigureThatIsNotAPositiveWholeNumberIsRefused) {
    for (const char* bad : {"abc", "0", "-5", "1.5"}) {
        SCOPED_TRACE(bad);
        const Answer a = jobs("", bad);
        EXPECT_EQ(a.exit, 2);
        EXPECT_EQ(a.out,
                  std::string("jobs: megabytes a job must be a positive whole number, not '") +
                      bad + "'\n");
    }
}

}  // namespace
