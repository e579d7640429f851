// Which picture an item is shown with when its stored index or its picture file is damaged.
#include "game/common/item_picture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "tests/support/scratch.h"

namespace {

using quorvel::ItemPictureChooser;

// Points the resource lookup at a scratch folder, so a picture exists only if the test has put it
// there.
class ItemPicture : public ::testing::Test {
  protected:
    void SetUp() override {
        // The roots outlive a single test, so the old ones are kept and put back in TearDown,
        // which runs before dir_ is destroyed.
        saved_ = engine::resources::roots();
        engine::resources::setRoots({dir_.path()});
        // The tests count messages or expect none, so lines left by an earlier test would spoil
        // them.
        engine::log::clearRecent();
    }
    void TearDown() override { engine::resources::setRoots(saved_); }
    void put(const std::string& name, const std::string& text) {
        // Binary mode writes the bytes unchanged, which the PNG signature with its \r\n and zero
        // bytes needs.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    scratch::TempDir dir_{"item-picture"};
    std::vector<std::filesystem::path> saved_;
};

const char* kWhole =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 "
    "100\">\n<circle cx=\"50\" cy=\"50\" r=\"44\" fill=\"#1E1E1E\"/>\n</svg>\n";

TEST_F(ItemPicture, OnlyAWholePictureWithASizeCanBeShown) {
    struct Case {
        const char* name;
        // A std::string because ok.png contains zero bytes. Its length is given as 16 (8 for the
        // signature, 3 zeros, \r, 4 letters); without it the text would end at the first zero,
        // after 8 bytes.
        std::string text;
        bool showable;
    } cases[] = {
        {"whole.svg", kWhole, true},
        {"sized.svg", "<svg width=\"10\" height=\"10\"><rect width=\"4\" height=\"4\"/></svg>",
         true},
        {"prolog.svg", "<?xml version=\"1.0\"?>\n<svg viewBox=\"0 0 9 9\"></svg>\n\n", true},
        {"empty.svg", "", false},
        {"blank.svg", " \n\t", false},
        {"cut.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">\n<circ",
         false},
        {"nosize.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>", false},
        {"onlywidth.svg", "<svg width=\"10\"><rect/></svg>", false},
        {"garbage.svg", "\x01\x02 PK\x03\x04 zipped, not drawn", false},
        {"html.svg", "<html><body>404 Not Found</body></html>", false},
        {"ok.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true},
        {"bad.png", "GIF89a", false},
    };
    // For an SVG, a viewBox alone or width and height together count as a size, width alone does
    // not, and blank lines after the closing tag do no harm.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.name, c.text);
        EXPECT_EQ(ItemPictureChooser::showable(c.name), c.showable);
    }
    EXPECT_FALSE(ItemPictureChooser::showable("gone.svg"));
    EXPECT_FALSE(ItemPictureChooser::showable(""));
}

TEST_F(ItemPicture, AnIndexWithoutAnEntryOrABrokenPictureGivesTheFirstEntryOnceLogged) {
    put("a.svg", kWhole);
    put("b.svg", kWhole);
    put("c.svg", "<svg viewBox=\"0 0 9 9\"><rect");                                   // cut short
    const std::vector<std::string> catalogue = {"a.svg", "b.svg", "c.svg", "d.svg"};  // d: gone
    // One chooser serves the whole table, since what it has already logged is part of the test.
    // Its word "board" reappears in the messages.
    ItemPictureChooser chooser("board");
    struct Case {
        int index;
        // The expected position in the catalogue; 0 is also the fallback for a bad index.
        int shown;
    } cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 0}, {-1, 0}, {1, 1}, {2, 0}, {4, 0}};
    // The table falls back six times, for 2, 3, 4 and -1 and then 2 and 4 again, and the repeats
    // must add no message.
    for (const auto& c : cases) EXPECT_EQ(chooser.choose(catalogue, c.index), c.shown) << c.index;
    const std::string log = engine::log::recent();
    EXPECT_EQ(count(log, "board 2, 'c.svg', is missing or damaged"), 1) << log;
    EXPECT_EQ(count(log, "board 3, 'd.svg', is missing or damaged"), 1) << log;
    EXPECT_EQ(count(log, "there is no board 4 (4 in all)"), 1) << log;
    EXPECT_EQ(count(log, "there is no board -1"), 1) << log;
    // One message for each distinct bad index: 2, 3, 4 and -1.
    EXPECT_EQ(count(log, "looks:"), 4) << log;
    // An empty catalogue has no first entry to fall back to, so the answer is -1.
    EXPECT_EQ(chooser.choose({}, 0), -1);
}

TEST_F(ItemPicture, TheFirstEntryIsShownEvenWhenItsOwnPictureIsBroken) {
    // Nothing better can stand in for it; the renderer draws it blank and says so itself.
    put("b.svg", kWhole);
    ItemPictureChooser chooser("striker");
    EXPECT_EQ(chooser.choose({"a.svg", "b.svg"}, 0), 0);
    // A broken first entry does not affect a whole picture further on.
    EXPECT_EQ(chooser.choose({"a.svg", "b.svg"}, 1), 1);
    // The test above finds "looks:" once per logged fallback, so its absence means the chooser
    // reported none.
    EXPECT_EQ(engine::log::recent().find("looks:"), std::string::npos);
}

}  // namespace
