// Every item of the shop has a picture of its own, on its shop card and on the board once it is
// equipped; a missing or damaged picture shows the first item's picture and says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/ui/image.h"
#include "game/board/coin_controller.h"
#include "game/player/constants.h"
#include "game/scenes/item_art.h"
#include "game/shop/shop_manager.h"
#include "tests/game/menus/menus_test_support.h"

namespace {

namespace fs = std::filesystem;
namespace art = quorvel::item_art;
using quorvel::CoinController;
using quorvel::Constants;
using quorvel::GAME_MODE;
using quorvel::ShopManager;

// Reads in binary so the comparison is of the exact bytes. A file that cannot be opened gives an
// empty string, not an error.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The helpers follow the path of an equipped item: the shop's card, the stored prefs, then the
// match that reads them. The expected pictures come from item_art, so a test says which item
// should show, and the path follows from its index.
class ItemArt : public menus_test::MenusFixture {
  protected:
    // Both the developer switch and the resource roots outlive a test, so they are put back here.
    // The roots are restored after the base has torn down, so whatever that still loads comes from
    // the folder the test ran on. Empty savedRoots_ means breakPictures was not used.
    void TearDown() override {
        ShopManager::developerEntry = false;
        MenusFixture::TearDown();
        if (!savedRoots_.empty()) engine::resources::setRoots(savedRoots_);
    }

    // ---- the resource folder ----
    // The game's resources as they are, except `broken`: left out (`content` null) or replaced.
    void breakPictures(const std::vector<std::string>& broken, const char* content) {
        // Call this at most once in a test: a second call would save the mirror as the original
        // roots, and TearDown would then leave later tests pointing at it.
        savedRoots_ = engine::resources::roots();
        // The first folder the game finds its resources in holds every one of them.
        fs::path real;
        for (const fs::path& r : savedRoots_)
            if (real.empty() && fs::is_directory(r / "art")) real = r;
        ASSERT_FALSE(real.empty());
        const fs::path mirror = dataDir() / "res";
        // The names are matched as relative paths with forward slashes, the form item_art uses,
        // such as art/boards/board_1.svg.
        const std::set<std::string> out(broken.begin(), broken.end());
        // The iterator reaches a folder before its contents, so the mirrored folder exists by the
        // time links and files are put into it.
        for (const auto& e : fs::recursive_directory_iterator(real)) {
            const fs::path rel = fs::relative(e.path(), real);
            if (e.is_directory()) {
                fs::create_directories(mirror / rel);
            } else if (!out.count(rel.generic_string())) {
                // Whole files are linked, not copied. A damaged one is written as a new file in
                // the mirror and never through a link, so the real resources stay untouched.
                fs::create_symlink(e.path(), mirror / rel);
            } else if (content) {
                // An empty string still creates the file, with nothing in it. A null content
                // reaches neither this nor the link, so the picture is simply absent from the
                // mirror.
                std::ofstream(mirror / rel, std::ios::binary) << content;
            }
        }
        // The mirror becomes the sole root. If the old roots stayed in the list, a picture left
        // out here could still be found in one of them.
        engine::resources::setRoots({mirror});
    }

    // ---- the shop ----
    void openShop() {
        ShopManager::developerEntry = true;
        openHome();
        tapOn("ShopButton");
        ASSERT_TRUE(shown("ShopPanel"));
    }
    // Turns an index counted from 0 into a tier of six and a place in it, both counted from 1.
    // Index 8 gives 8 / 6 + 1 = 2 and 8 % 6 + 1 = 3, so Tier2/Item3; index 20 gives Tier4/Item3.
    static std::string cell(const char* scroll, int index) {
        return std::string("ShopPanel/") + scroll + "/Tier" + std::to_string(index / 6 + 1) +
               "/Item" + std::to_string(index % 6 + 1);
    }
    // A missing object fails the test at once and names the path. An object without an Image gives
    // an empty string, which the caller's comparison then has to catch.
    std::string imageOf(const std::string& path) {
        engine::Object* o = find(path);
        EXPECT_NE(o, nullptr) << path;
        auto* img = o ? o->getComponent<engine::Image>() : nullptr;
        return img ? img->sprite : "";
    }
    // What the shop's card of item `index` shows, one picture per piece it shows.
    std::vector<std::string> cardPictures(const std::string& kind, int index) {
        if (kind == "board") return {imageOf(cell("BoardsScroll", index) + "/Picture")};
        if (kind == "striker") return {imageOf(cell("StrikerScroll", index) + "/Picture")};
        // Any kind other than board and striker is read as a puck set. Its pictures come in the
        // order black, white, queen, and callers compare against that order.
        const std::string p = cell("PucksScroll", index) + "/Preview/";
        return {imageOf(p + "Black1"), imageOf(p + "White1"), imageOf(p + "Queen")};
    }

    // ---- the board ----
    void equip(int board, int puck, int striker) {
        // Writes the prefs directly, without the shop and without a range check, so a test can
        // store an index that has no item. Call it before playMatch, which starts a match on what
        // is stored.
        prefs().setInt(Constants::ITEM_BOARD_EQUIPED_KEY, board);
        prefs().setInt(Constants::ITEM_PUCK_EQUIPED_KEY, puck);
        prefs().setInt(Constants::ITEM_STRIKER_EQUIPED_KEY, striker);
    }
    // A match against the computer on the stored equipment, dressed once it has started.
    void playMatch(GAME_MODE mode = GAME_MODE::CPU) {
        quorvel::launchMatch({.mode = mode});
        // A failed ASSERT leaves just this helper, and the calling test goes on. If the scene
        // never comes up, the failures that follow in the caller are a consequence of this one.
        ASSERT_TRUE(waitScene("Game2"));
        stepSeconds(0.5f);
    }
    // The counterpart of imageOf for pieces on the board, which are drawn by a SpriteRenderer and
    // not by a UI Image.
    std::string spriteOf(const std::string& path) {
        engine::Object* o = find(path);
        EXPECT_NE(o, nullptr) << path;
        auto* r = o ? o->getComponent<engine::SpriteRenderer>() : nullptr;
        return r ? r->sprite : "";
    }
    // Every puck picture of one kind on the board, one entry per distinct picture.
    std::set<std::string> puckPictures(int type) {
        const char* child = type == CoinController::COIN_BLACK   ? "BlackCoinImg"
                            : type == CoinController::COIN_WHITE ? "WhiteCoinImg"
                                                                 : "QueenCoinImg";
        // Comparing with a set of one picture checks the whole kind: a single puck dressed
        // differently adds a second entry, and a board without such pucks gives an empty set. Both
        // fail.
        std::set<std::string> seen;
        for (CoinController* c : coinsOfType(type))
            seen.insert(spriteOf(c->object().name() + "/" + child));
        return seen;
    }
    // The picture of a player's striker, shown or not (only the shooter's is on the board).
    std::string strikerPicture(int player) {
        engine::Object* img = strikerBody(player).findChild("StrikerImg" + std::to_string(player));
        EXPECT_NE(img, nullptr);
        return img ? img->getComponent<engine::SpriteRenderer>()->sprite : "";
    }
    bool loads(const std::string& path) {
        return app().renderer().textures().get(path, {128, 128}) != nullptr;
    }

    std::vector<fs::path> savedRoots_;
};

// ---- the shop's cards ----

struct KindCase {
    const char* kind;
    int count;
};
// GoogleTest finds this by argument type and uses it to print the parameter. Without it the raw
// bytes of the struct would be printed, pointer included.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.kind;
}

class ShopCards : public ItemArt, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ShopCards, EveryItemShowsAPictureOfItsOwnThatLoads) {
    const KindCase& c = GetParam();
    openShop();
    std::map<std::string, int> byPath;     // each picture path, and the item that showed it
    std::map<std::string, int> byContent;  // each picture's text, and the item that showed it
    for (int i = 0; i < c.count; ++i) {
        for (const std::string& path : cardPictures(c.kind, i)) {
            SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(i) + ": " + path);
            ASSERT_FALSE(path.empty());
            EXPECT_TRUE(loads(path)) << "the picture does not load";
            // emplace leaves an existing entry alone and returns it, so the message can name the
            // item that had the picture first. The pieces of one puck set share the map, so they
            // must differ from each other too.
            const auto [was, fresh] = byPath.emplace(path, i);
            EXPECT_TRUE(fresh) << "item " << was->second << " shows the same picture";
            const auto file = engine::resources::locate(path);
            ASSERT_TRUE(file);
            // Compares the file contents, which catches one drawing saved under two names; the
            // check on paths would let that pass.
            const auto [same, looksNew] = byContent.emplace(readAll(*file), i);
            EXPECT_TRUE(looksNew) << "item " << same->second << "'s picture is the same drawing";
        }
    }
    // A card for every item the shop sells, and no more.
    EXPECT_EQ(find(cell(c.kind == std::string("board")     ? "BoardsScroll"
                        : c.kind == std::string("striker") ? "StrikerScroll"
                                                           : "PucksScroll",
                        c.count)),
              nullptr);
}

// The counts come from item_art, so an item added there is covered without a change here. The kind
// also ends the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shop, ShopCards,
                         ::testing::Values(KindCase{"board", art::kBoards},
                                           KindCase{"puck", art::kPuckSets},
                                           KindCase{"striker", art::kStrikers}),
                         [](const auto& info) { return std::string(info.param.kind); });

// ---- the board ----

struct Equipped {
    const char* name;
    int board, puck, striker;
};
void PrintTo(const Equipped& c, std::ostream* os) {
    *os << c.name;
}

class EquippedLooks : public ItemArt, public ::testing::WithParamInterface<Equipped> {};

TEST_P(EquippedLooks, TheBoardShowsWhatTheStoredPrefsEquip) {
    const Equipped& c = GetParam();
    openHome();
    equip(c.board, c.puck, c.striker);
    playMatch();
    EXPECT_EQ(spriteOf("Board"), art::board(c.board));
    EXPECT_EQ(puckPictures(CoinController::COIN_BLACK), std::set{art::blackPuck(c.puck)});
    EXPECT_EQ(puckPictures(CoinController::COIN_WHITE), std::set{art::whitePuck(c.puck)});
    EXPECT_EQ(puckPictures(CoinController::COIN_QUEEN), std::set{art::queen(c.puck)});
    EXPECT_EQ(strikerPicture(1), art::striker(c.striker));
    // The other player wears the next striker, so the two can be told apart.
    EXPECT_EQ(strikerPicture(2), art::striker(c.striker + 1 < art::kStrikers ? c.striker + 1 : 0));
    // The players' trays show the same pucks as the board.
    for (const std::string p : {"P1", "P2"}) {
        const std::string panel = "MainPanel/TopBarLocal/" + p + "Panel/" + p;
        EXPECT_EQ(imageOf(panel + "Black"), art::blackPuck(c.puck)) << p;
        EXPECT_EQ(imageOf(panel + "White"), art::whitePuck(c.puck)) << p;
        EXPECT_EQ(imageOf(panel + "Queen"), art::queen(c.puck)) << p;
    }
    // The backdrop goes with the board.
    const auto backdrop = engine::Color::parse("#" + art::boardBackdrops()[c.board]);
    // The backdrops are stored without the leading #, so it is added before parsing. The result is
    // an optional and must be checked before it is read below.
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(find("Bg")->getComponent<engine::SpriteRenderer>()->color, *backdrop);
    for (const std::string& p :
         {art::board(c.board), art::striker(c.striker), art::blackPuck(c.puck),
          art::whitePuck(c.puck), art::queen(c.puck)})
        EXPECT_TRUE(loads(p)) << p;
    // Valid equipment must be dressed without a "looks:" line in the log, so a fallback that
    // happens to show the right picture still fails.
    EXPECT_EQ(engine::log::recent().find("looks:"), std::string::npos) << engine::log::recent();
}

// Indices count from 0. In LastOfEach the striker's index plus one reaches kStrikers, so the other
// player wraps round to striker 0; in SecondTiers striker 29 is Tier5/Item6.
const Equipped kEquipped[] = {
    {"Defaults", 0, 0, 0},
    {"SecondOfEach", 1, 1, 1},
    {"PastTheOldPictures", 4, 5, 12},
    {"SecondTiers", 7, 9, 29},
    {"LastOfEach", art::kBoards - 1, art::kPuckSets - 1, art::kStrikers - 1},
};

INSTANTIATE_TEST_SUITE_P(Board, EquippedLooks, ::testing::ValuesIn(kEquipped),
                         [](const auto& info) { return std::string(info.param.name); });

// The paths are written out here and not taken from item_art, so a change in how it numbers files
// is noticed. Index 0 belongs to the file ending in _1.
TEST_F(ItemArt, NothingStoredShowsTheFirstItemOfEachKind) {
    openHome();
    playMatch(GAME_MODE::PRACTICE);
    EXPECT_EQ(spriteOf("Board"), "art/boards/board_1.svg");
    EXPECT_EQ(puckPictures(CoinController::COIN_BLACK),
              std::set<std::string>{"art/pucks/black_1.svg"});
    EXPECT_EQ(puckPictures(CoinController::COIN_WHITE),
              std::set<std::string>{"art/pucks/white_1.svg"});
    EXPECT_EQ(puckPictures(CoinController::COIN_QUEEN),
              std::set<std::string>{"art/pucks/queen_1.svg"});
    EXPECT_EQ(strikerPicture(1), "art/strikers/striker_1.svg");
}

TEST_F(ItemArt, AnItemBoughtAndEquippedInTheShopIsTheOneTheNextMatchPlaysOn) {
    openShop();
    prefs().setFloat(Constants::KEY_PLAYER_COIN, 100000.0f);
    tapOn("BoardsTab");
    // One turn is enough for index 8, which lies in the second tier. Index 20 lies in the fourth,
    // hence the three turns further down.
    tapOn("ShopPanel/BoardsScroll/NextTierButton");
    const std::string board = cell("BoardsScroll", 8);
    tapOn(board);  // buys it
    tapOn(board);  // equips it
    ASSERT_EQ(prefs().getInt(Constants::ITEM_BOARD_EQUIPED_KEY, -1), 8);
    tapOn("StrikersTab");
    for (int i = 0; i < 3; ++i) tapOn("ShopPanel/StrikerScroll/NextTierButton");
    const std::string striker = cell("StrikerScroll", 20);
    tapOn(striker);
    tapOn(striker);
    ASSERT_EQ(prefs().getInt(Constants::ITEM_STRIKER_EQUIPED_KEY, -1), 20);
    // Read while the shop is still open, because the match replaces its scene. The comparison then
    // uses what the card really showed.
    const std::string seen = imageOf(board + "/Picture");
    playMatch();
    EXPECT_EQ(spriteOf("Board"), seen) << "the board plays as its card showed it";
    EXPECT_EQ(spriteOf("Board"), art::board(8));
    EXPECT_EQ(strikerPicture(1), art::striker(20));
}

// ---- damaged prefs and pictures ----

TEST_F(ItemArt, AStoredIndexWithoutAnItemShowsTheFirstItemAndSaysSo) {
    // The cases cover both sides of the range: the count itself is the first index without an
    // item, -1 is the last one below zero, and -7 and 999 lie further out.
    struct Case {
        int board, puck, striker;
    } cases[] = {{art::kBoards, -1, 999}, {-7, art::kPuckSets, art::kStrikers}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.board) + " " + std::to_string(c.puck) + " " +
                     std::to_string(c.striker));
        // Without this, messages from the first round could satisfy the search in the second.
        engine::log::clearRecent();
        openHome();
        equip(c.board, c.puck, c.striker);
        playMatch();
        EXPECT_EQ(spriteOf("Board"), art::board(0));
        EXPECT_EQ(puckPictures(CoinController::COIN_BLACK), std::set{art::blackPuck(0)});
        EXPECT_EQ(puckPictures(CoinController::COIN_QUEEN), std::set{art::queen(0)});
        EXPECT_EQ(strikerPicture(1), art::striker(0));
        EXPECT_EQ(strikerPicture(2), art::striker(1));
        const std::string log = engine::log::recent();
        for (const std::string& what :
             {"no board " + std::to_string(c.board), "no black puck " + std::to_string(c.puck),
              "no striker " + std::to_string(c.striker)})
            EXPECT_NE(log.find(what), std::string::npos) << what << "\n" << log;
        // Closes the run so the next round opens home afresh.
        endRun();
    }
}

struct Damage {
    const char* name;
    const char* content;  // null: the file is gone
};
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class DamagedPicture : public ItemArt, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedPicture, ShowsTheFirstItemsPictureOnTheCardAndTheBoardAndSaysSo) {
    const Damage& d = GetParam();
    // One picture of each kind is broken, and of puck set 3 just the white one, to show that the
    // pieces of a set fall back separately.
    const std::vector<std::string> broken = {art::board(4), art::striker(7), art::whitePuck(3)};
    openHome({.draw = true}, [&] { breakPictures(broken, d.content); });
    // The shop's cards.
    ShopManager::developerEntry = true;
    // openShop() is not used because it would open home again, without drawing and without the
    // broken pictures.
    tapOn("ShopButton");
    EXPECT_EQ(cardPictures("board", 4), std::vector{art::board(0)});
    EXPECT_EQ(cardPictures("striker", 7), std::vector{art::striker(0)});
    EXPECT_EQ(cardPictures("puck", 3),
              (std::vector{art::blackPuck(3), art::whitePuck(0), art::queen(3)}));
    EXPECT_EQ(cardPictures("board", 5), std::vector{art::board(5)}) << "its neighbour is whole";
    // The board, drawn frame by frame.
    equip(4, 3, 7);
    playMatch();
    stepFrames(10);
    EXPECT_EQ(spriteOf("Board"), art::board(0));
    // The stored striker 7 falls back to 0, and the other player's is counted from that 0, which
    // gives 1 and not 8.
    EXPECT_EQ(strikerPicture(1), art::striker(0));
    // The other player's look follows the striker on show, so the two still differ.
    EXPECT_EQ(strikerPicture(2), art::striker(1));
    EXPECT_EQ(puckPictures(CoinController::COIN_WHITE), std::set{art::whitePuck(0)});
    EXPECT_EQ(puckPictures(CoinController::COIN_BLACK), std::set{art::blackPuck(3)});
    EXPECT_EQ(imageOf("MainPanel/TopBarLocal/P1Panel/P1White"), art::whitePuck(0));
    // The backdrop goes with the board on show.
    EXPECT_EQ(find("Bg")->getComponent<engine::SpriteRenderer>()->color,
              *engine::Color::parse("#" + art::boardBackdrops()[0]));
    const std::string log = engine::log::recent(200);
    for (const std::string& path : broken) {
        // The search includes the path and the wording around it, so a message about one picture
        // cannot stand in for another. Rewording the log line means changing this too.
        const std::string line = "'" + path + "', is missing or damaged";
        EXPECT_NE(log.find(line), std::string::npos) << path << "\n" << log;
    }
}

// Missing and Empty differ: null leaves the file out, while "" creates one without content.
// CutShort breaks off inside an attribute, and NoSize is well-formed but gives neither a size nor
// a viewBox.
const Damage kDamage[] = {
    {"Missing", nullptr},
    {"Empty", ""},
    {"CutShort",
     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\" "
     "viewBox=\"0 0 1000 1000\">\n<rect x=\"0\" y=\"0\" width=\"1000\" heig"},
    {"Garbage", "\x89\x01\x7f not a picture at all \xff\xfe"},
    {"NoSize", "<svg xmlns=\"http://www.w3.org/2000/svg\"><circle r=\"4\"/></svg>\n"},
};

INSTANTIATE_TEST_SUITE_P(Pictures, DamagedPicture, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// Challenge levels dress the board at random; a broken picture among the boards it may draw
// still leaves a whole board on screen.
TEST_F(ItemArt, TheRandomThemeOfAChallengeLevelNeverShowsABrokenBoard) {
    std::vector<std::string> broken;
    // Starts at 1, so board 0 is the one whole board left. Whatever the level draws, the expected
    // picture is then the same and the test needs no fixed seed.
    for (int i = 1; i < art::kBoards; ++i) broken.push_back(art::board(i));
    openHome({.draw = true}, [&] { breakPictures(broken, "<svg>cut"); });
    playMatch(GAME_MODE::CHALLENGE);
    stepFrames(5);
    EXPECT_EQ(spriteOf("Board"), art::board(0));
    // No path is named, since which board was drawn is left to chance.
    EXPECT_NE(engine::log::recent(200).find("is missing or damaged"), std::string::npos);
}

}  // namespace
