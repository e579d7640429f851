// The last shot replayed from the board's button: the record starts from the board at the release,
// plays at normal then half speed on stand-ins while the match's time stands still, and leaves the
// match exactly as it was: pieces and their bodies, tallies, turn, clock and stored data.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_snapshot.h"
#include "game/board/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/match/player_manager.h"
#include "game/match/shot_replay.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/striker/striker_controller.h"
#include "tests/support/game_fixture.h"

namespace {
using quorvel::CoinController;
using quorvel::GAME_MODE;
using quorvel::ShotReplay;
using quorvel::TURN;

// Compares bytes and not values, so there is no tolerance and even 0.0 and -0.0 differ. It suits
// types made up of floats only, as padding bytes would be compared too.
bool sameBits(const void* a, const void* b, std::size_t n) {
    return std::memcmp(a, b, n) == 0;
}

// Everything a replay must leave as it found it.
struct MatchPicture {
    // This vector and the next two run in parallel, in the order of pieces(): the pucks as coins()
    // lists them, then the strikers of players 1 and 2.
    std::vector<glm::vec3> positions;
    std::vector<glm::quat> rotations;
    std::vector<bool> active;
    engine::PhysicsSnapshot bodies;
    int p1Blacks, p1Whites, p2Blacks, p2Whites;
    TURN turn;
    quorvel::TurnPhase phase;
    float clock;
    // Path to full content, so a file that was added, removed or rewritten makes the maps differ.
    std::map<std::string, std::string> files;
};

class ShotReplayTest : public game_test::GameFixture {
  protected:
    ShotReplay& replay() { return *find("ShotReplay")->getComponent<ShotReplay>(); }
    // The pucks must come first: the test compares atRelease.positions[i] with the record by puck
    // index.
    std::vector<engine::Object*> pieces() {
        std::vector<engine::Object*> out;
        for (CoinController* c : coins()) out.push_back(&c->object());
        out.push_back(&strikerBody(1));
        out.push_back(&strikerBody(2));
        return out;
    }
    // Only reads, so it can be taken in the middle of a replay and compared with one from before
    // it.
    MatchPicture picture() {
        MatchPicture p;
        for (engine::Object* o : pieces()) {
            p.positions.push_back(o->transform().position());
            p.rotations.push_back(o->transform().rotation());
            p.active.push_back(o->activeInHierarchy());
        }
        p.bodies = engine::captureWorld(*engine::Runtime::instance().physics);
        p.p1Blacks = gm().state().tally[0].blacks;
        p.p1Whites = gm().state().tally[0].whites;
        p.p2Blacks = gm().state().tally[1].blacks;
        p.p2Whites = gm().state().tally[1].whites;
        p.turn = gm().currentPlayerTurn();
        p.phase = gm().turnPhase();
        p.clock = pm().timeLeft;
        for (const auto& f : std::filesystem::recursive_directory_iterator(dataDir())) {
            if (!f.is_regular_file()) continue;
            std::ifstream in(f.path(), std::ios::binary);
            p.files[f.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        return p;
    }
    // An ASSERT in here leaves only this helper, not the test that called it. The size checks come
    // before the loops because the loops index both pictures with one counter.
    void expectSame(const MatchPicture& a, const MatchPicture& b, const char* when) {
        ASSERT_EQ(a.positions.size(), b.positions.size());
        for (std::size_t i = 0; i < a.positions.size(); ++i) {
            EXPECT_TRUE(sameBits(&a.positions[i], &b.positions[i], sizeof(glm::vec3)))
                << when << ": piece " << i << " moved";
            EXPECT_TRUE(sameBits(&a.rotations[i], &b.rotations[i], sizeof(glm::quat)))
                << when << ": piece " << i << " turned";
            EXPECT_EQ(a.active[i], b.active[i]) << when << ": piece " << i;
        }
        ASSERT_EQ(a.bodies.bodies.size(), b.bodies.bodies.size());
        for (std::size_t i = 0; i < a.bodies.bodies.size(); ++i) {
            const auto& x = a.bodies.bodies[i].motion;
            const auto& y = b.bodies.bodies[i].motion;
            // Covers what positions alone can't show: a body woken, disabled, made a trigger or
            // given speed by the replay would change how the match goes on.
            EXPECT_TRUE(x.transform == y.transform && x.activation == y.activation &&
                        x.enabled == y.enabled && x.trigger == y.trigger &&
                        sameBits(&x.velocity, &y.velocity, sizeof(glm::vec3)))
                << when << ": body " << i << " changed";
        }
        EXPECT_EQ(a.p1Blacks, b.p1Blacks) << when;
        EXPECT_EQ(a.p1Whites, b.p1Whites) << when;
        EXPECT_EQ(a.p2Blacks, b.p2Blacks) << when;
        EXPECT_EQ(a.p2Whites, b.p2Whites) << when;
        EXPECT_EQ(a.turn, b.turn) << when;
        EXPECT_EQ(a.phase, b.phase) << when;
        // Exact equality of floats is meant here: a stopped clock keeps the very same value, and a
        // single frame's tick should fail.
        EXPECT_EQ(a.clock, b.clock) << when << ": the turn clock ran";
        EXPECT_EQ(a.files, b.files) << when << ": the stored data changed";
    }
};

struct ModeCase {
    const char* name;
    GAME_MODE mode;
    bool local;  // a two-player match: player 2 waits to shoot when the replay is asked for
};

// Adds the mode parameter on top of the plain fixture, which stays free for the TEST_F cases
// further down.
class ShotReplayModes : public ShotReplayTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ShotReplayModes, TheReplayStartsFromTheReleaseAndLeavesTheMatchExactlyAsItWas) {
    const ModeCase& m = GetParam();
    if (m.local) {
        launchLocal("OppositeNoRotationButton");
    } else {
        launch({.mode = m.mode});
    }
    ASSERT_TRUE(waitStrikerReady(1));
    engine::Object* button = replay().button;
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->activeInHierarchy()) << "nothing to replay before the first shot";

    // Played by hand instead of through shoot(), because the picture has to be taken between the
    // last pull and the release.
    const glm::vec2 at = pressStriker(1);
    pullTo(1, at, 0.7f, 0.1f);
    pullTo(1, at, 1.4f, 0.2f);
    const MatchPicture atRelease = picture();
    // Pulls to the same point as the step before, so the aim doesn't change after the picture; the
    // call is repeated for the pointer position to let go at.
    pointerUp(pullTo(1, at, 1.4f, 0.2f));
    // The shot is expected to pot nothing, so in a local match the turn passes to player 2, while
    // practice stays with player 1.
    const int shooter = m.local ? 2 : 1;
    ASSERT_TRUE(waitStrikerReady(shooter, 20.0f));
    stepFrames(2);
    ASSERT_TRUE(button->activeInHierarchy()) << m.name << ": no replay offered";

    // Held by reference and read again during the replay. Each frame lists the pucks first, in the
    // order of coins().
    const std::vector<ShotReplay::Frame>& record = replay().lastShot();
    // The steps below need a long enough record: they look at frame n / 2 and frame 10.
    ASSERT_GT(record.size(), 60u);
    // The record's first frame is the board as it lay at the release.
    for (std::size_t i = 0; i < coins().size(); ++i)
        EXPECT_TRUE(sameBits(&record[0][i].position, &atRelease.positions[i], sizeof(glm::vec3)))
            << m.name << ": puck " << i;

    tap(*button);
    ASSERT_TRUE(replay().isReplaying());
    // From the tap's release on, the match stands still.
    const MatchPicture before = picture();
    // Once at normal speed takes n frames and once at half speed 2n. A record of 101 frames has n
    // = 100 steps, so 300 frames are announced.
    const int frames = replay().replayFrames(true);
    EXPECT_EQ(frames, 3 * (static_cast<int>(record.size()) - 1));
    engine::Object* stand = find("ReplayPiece1");
    ASSERT_NE(stand, nullptr);
    // Normal speed: one recorded frame a frame; then half speed, one every two.
    const int n = static_cast<int>(record.size()) - 1;
    stepFrames(n / 2 - 1);  // the tap's frame played the first
    EXPECT_EQ(stand->transform().position(), record[static_cast<std::size_t>(n / 2)][0].position);
    EXPECT_TRUE(textVisible("Replay"));
    EXPECT_FALSE(striker(shooter).glowCircleObject->activeInHierarchy())
        << "the waiting striker's glow shows through the replay";
    expectSame(before, picture(), "during the replay");
    // Finishes the normal run and goes 20 frames into the slow one, which shows recorded frame 10.
    // With n = 100 these are 50 + 20 steps, 120 frames in all since the tap.
    stepFrames(n - n / 2 + 2 * 10);
    EXPECT_EQ(stand->transform().position(), record[10][0].position) << "half speed";
    EXPECT_TRUE(textVisible("Replay at half speed"));
    int left = 0;
    // The second condition ends the loop even if the replay doesn't stop.
    while (replay().isReplaying() && left < frames) {
        stepFrames(1);
        ++left;
    }
    // With n = 100, 300 - 120 = 180 frames are left.
    EXPECT_EQ(left, frames - (n + 20)) << "the replay lasts the frames it announced";
    EXPECT_FALSE(replay().isReplaying());
    EXPECT_EQ(find("ReplayPiece1"), nullptr) << "a stand-in stayed";
    EXPECT_FALSE(textVisible("Replay at half speed"));
    EXPECT_FALSE(textVisible("Replay"));
    EXPECT_TRUE(striker(shooter).glowCircleObject->activeInHierarchy()) << "the glow came back";
    // Compared with the same picture as during the replay, so cleaning up must not disturb the
    // match either.
    expectSame(before, picture(), "after the replay");
    EXPECT_TRUE(button->activeInHierarchy()) << "it can be replayed again";

    // The match goes on: the waiting shooter shoots.
    shoot(shooter, 1.0f);
    ASSERT_TRUE(waitShotOver(shooter));
}

INSTANTIATE_TEST_SUITE_P(Modes, ShotReplayModes,
                         ::testing::Values(ModeCase{"practice", GAME_MODE::PRACTICE, false},
                                           ModeCase{"local", GAME_MODE::LOCAL, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShotReplayTest, AShotTakenBackByUndoIsNotReplayed) {
    launchLocal("SameSideButton");
    ASSERT_TRUE(waitStrikerReady(1));
    shoot(1, 1.2f);
    ASSERT_TRUE(waitStrikerReady(2, 20.0f));
    stepFrames(2);
    ASSERT_TRUE(replay().canReplay()) << "player 1's shot can be replayed";
    // Pressed while player 2 waits to shoot, which is when player 1's shot can be taken back.
    tap(*gm().undoButton);
    ASSERT_TRUE(waitStrikerReady(1, 5.0f)) << "the undo gives player 1 the shot again";
    stepFrames(2);
    EXPECT_FALSE(replay().canReplay()) << "the shot taken back is gone";
    EXPECT_FALSE(replay().button->activeInHierarchy());
    // The first replay() is the fixture's accessor, the second the component's own method. With
    // nothing to play it must refuse and return false, even when it is called without the button.
    EXPECT_FALSE(replay().replay());
    // The next shot is recorded and replayed as before.
    shoot(1, 1.2f);
    ASSERT_TRUE(waitStrikerReady(2, 20.0f));
    stepFrames(2);
    EXPECT_TRUE(replay().canReplay());
}

TEST_F(ShotReplayTest, OneSpeedAtATimeAndNeverWhileTheComputerOrAnOnlineMatchWaits) {
    launch({.mode = GAME_MODE::CPU});
    ASSERT_TRUE(waitStrikerReady(1));
    shoot(1, 1.2f);
    // The computer's turn: no replay while it aims.
    ASSERT_TRUE(stepUntil([&] { return striker(2).isAiFinalPhase(); }, 20.0f));
    EXPECT_FALSE(replay().canReplay());
    EXPECT_FALSE(replay().button->activeInHierarchy());
    // The computer has had its turn and player 1 is up again, so the latest recorded shot is the
    // computer's.
    ASSERT_TRUE(waitStrikerReady(1, 20.0f));
    stepFrames(2);
    // Player 1's turn again: the computer's shot is the one replayed.
    ASSERT_TRUE(replay().canReplay());
    const int n = replay().recordedFrames() - 1;
    // Given a speed, it plays a single run at that speed. At half speed that takes 2n frames: with
    // n = 100 it still runs after 199 and is over after 201.
    ASSERT_TRUE(replay().replay(0.5f));
    stepFrames(2 * n - 1);
    EXPECT_TRUE(replay().isReplaying());
    stepFrames(2);
    EXPECT_FALSE(replay().isReplaying());
    ASSERT_TRUE(replay().replay(1.0f));
    stepFrames(n + 1);
    EXPECT_FALSE(replay().isReplaying());

    // Set by hand in a match that could be replayed a moment ago, so the flag alone must be the
    // reason for refusing. The checks are EXPECTs, so the line that puts it back is reached even
    // if they fail.
    quorvel::crossScene().localStorage().isOnlineMatch = true;
    EXPECT_FALSE(replay().canReplay()) << "an online match is never replayed";
    EXPECT_FALSE(replay().replay());
    quorvel::crossScene().localStorage().isOnlineMatch = false;
}

}  // namespace
