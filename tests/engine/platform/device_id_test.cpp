/*
 * Exercises the id that is kept in a file: generated when there is no usable one, read back by
 * later instances, and renewed when the file is damaged. A second FileDeviceId on the same path
 * stands for the next run of the program. Two failures are kept apart by their outcome: bad
 * content is renamed to a numbered copy and replaced, while a file that cannot be read stays in
 * place. In both the caller still gets a valid id.
 */
#include "engine/platform/device_id.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "platform_test_util.h"

using namespace engine;
using namespace platformtest;

namespace {
// Stricter than isUuidText(), which accepts capitals. Positions 14 and 19 start the third and
// fourth groups (8+1+4+1, then 5 more), where a random UUID has its version digit 4 and its
// variant digit 8, 9, a or b. The ASSERT keeps short text from being indexed, but it leaves just
// this helper, not the calling test.
void expectVersion4(const std::string& id) {
    ASSERT_TRUE(isUuidText(id)) << id;
    EXPECT_EQ(id[14], '4') << id;
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
    for (char c : id)
        EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << id;
}
}  // namespace

TEST(DeviceId, GeneratedIdsAreVersion4AndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string id = generateUuidV4();
        expectVersion4(id);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
    // Capitals are accepted. The fourth text has the full 36 characters but lacks the first
    // hyphen, so length alone does not decide.
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"0f8fad5b-d9cb-469f-a165-70867728950e", true},
                 {"0F8FAD5B-D9CB-469F-A165-70867728950E", true},
                 {"0f8fad5b-d9cb-469f-a165-70867728950", false},
                 {"0f8fad5bd9cb-469f-a165-70867728950e0", false},
                 {"0f8fad5b-d9cb-469f-a165-70867728950g", false},
                 {"", false}};
    for (auto& c : cases) EXPECT_EQ(isUuidText(c.text), c.ok) << c.text;
}

TEST(FileDeviceId, TheIdPersistsAcrossInstances) {
    TempDir dir;
    FileDeviceId first(dir / "device_id");
    expectVersion4(first.deviceId());
    EXPECT_EQ(readFile(dir / "device_id"), first.deviceId() + "\n");
    FileDeviceId second(dir / "device_id");
    EXPECT_EQ(second.deviceId(), first.deviceId());
}

TEST(FileDeviceId, AnIdWrittenWithSurroundingWhitespaceIsKept) {
    TempDir dir;
    writeFile(dir / "device_id", "  0f8fad5b-d9cb-469f-a165-70867728950e\r\n\n");
    EXPECT_EQ(FileDeviceId(dir / "device_id").deviceId(), "0f8fad5b-d9cb-469f-a165-70867728950e");
}

TEST(FileDeviceId, ADamagedFileIsMovedAsideAndReplaced) {
    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"garbage", "garbage"},
        {"almost", "0f8fad5b-d9cb-469f-a165-70867728950e-and-more"},
        {"binary", std::string("\0\xff\x01\x02", 4)},
        {"huge", std::string(100000, '7')},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the damaged copy gets the number 1 every time.
        TempDir dir;
        writeFile(dir / "device_id", c.content);
        log::clearRecent();
        FileDeviceId id(dir / "device_id");
        expectVersion4(id.deviceId());
        EXPECT_EQ(readFile(dir / "device_id.damaged-1"), c.content);
        EXPECT_NE(log::recent().find("is damaged, moved aside"), std::string::npos)
            << log::recent();
        // The replacement was saved as well: a new instance reads the same id.
        EXPECT_EQ(FileDeviceId(dir / "device_id").deviceId(), id.deviceId());
    }
}

TEST(FileDeviceId, EarlierDamagedCopiesAreNeverOverwritten) {
    TempDir dir;
    writeFile(dir / "device_id.damaged-1", "first");
    writeFile(dir / "device_id", "second");
    // No deviceId() call comes before the checks, so building the object is enough to move the
    // file. Number 1 is taken, so the copy gets 2.
    FileDeviceId id(dir / "device_id");
    EXPECT_EQ(readFile(dir / "device_id.damaged-1"), "first");
    EXPECT_EQ(readFile(dir / "device_id.damaged-2"), "second");
}

TEST(FileDeviceId, AFolderInTheWayOrAnUnwritableFolderStillGivesAnId) {
    TempDir dir;
    std::filesystem::create_directories(dir / "device_id" / "inside");
    FileDeviceId overFolder(dir / "device_id");
    expectVersion4(overFolder.deviceId());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "device_id.damaged-1" / "inside"));

    writeFile(dir / "blocker", "x");
    log::clearRecent();
    FileDeviceId nowhere(dir / "blocker" / "device_id");
    expectVersion4(nowhere.deviceId());
    EXPECT_NE(log::recent().find("for this run only"), std::string::npos) << log::recent();
}

// A file that is there but cannot be read is not damage: it stays where it is, untouched, and the
// run uses an id of its own without writing over it.
TEST(FileDeviceId, AnUnreadableFileIsKeptNotMovedAside) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
    };
    std::vector<Case> cases = {
        // Reading this process's own memory at offset 0 fails with an I/O error, even for root.
        {"read error",
         [](const std::filesystem::path& p) {
             std::filesystem::create_symlink("/proc/self/mem", p);
         }},
    };
    // Root reads files whatever their permission bits say, so this case would not fail to read
    // there.
    if (::geteuid() != 0) {
        cases.push_back({"no permission", [](const std::filesystem::path& p) {
                             writeFile(p, "0f8fad5b-d9cb-469f-a165-70867728950e\n");
                             std::filesystem::permissions(p, std::filesystem::perms::none);
                         }});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto file = dir / "device_id";
        c.make(file);
        log::clearRecent();
        FileDeviceId id(file);
        expectVersion4(id.deviceId());
        EXPECT_NE(log::recent().find("cannot read"), std::string::npos) << log::recent();
        EXPECT_EQ(log::recent().find("damaged"), std::string::npos) << log::recent();
        EXPECT_FALSE(std::filesystem::exists(dir / "device_id.damaged-1"));
        std::error_code ec;
        // symlink_status() looks at the link itself; following it would test the target in /proc
        // instead.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(file, ec)))
            << "the file is where it was";
        // For the symlink this call follows the link, and ec takes up a refusal that would
        // otherwise throw.
        std::filesystem::permissions(file, std::filesystem::perms::owner_all, ec);
    }
}
