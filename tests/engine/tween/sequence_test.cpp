/*
 * Runs sequences of tweens, intervals and callbacks frame by frame and checks when each item fires
 * and where the objects end up. Callbacks made by mark write their name and the current frame to
 * the fixture's log, so one comparison covers both order and timing. The expected frames follow
 * from 60 steps to the second: an item ending at 0.5 s logs "@30". Sequences are built first and
 * advance only through step, apart from complete, which runs the remaining items at once.
 */
#include "engine/tween/sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tween_test_support.h"

using namespace engine;
using tweentest::TweenFixture;

struct SequenceTest : TweenFixture {
    std::vector<std::string> log;
    // The frame number is read when the callback runs, not when it is made. The name is copied
    // into the callback, but the log is reached through this, so the callback must not run after
    // the fixture is gone.
    std::function<void()> mark(std::string what) {
        return [this, what] { log.push_back(what + "@" + std::to_string(frame())); };
    }
};

TEST_F(SequenceTest, ItemsRunInOrderWithIntervalsAndCallbacksOnTheirFrames) {
    Object& panel = make("ComboPanel");
    Sequence::create()
        .append(tweenMove(panel.transform(), {100, 0, 0}, 0.5f).onComplete(mark("in")))
        .appendInterval(0.25f)
        .appendCallback(mark("wait over"))
        .append(tweenScale(panel.transform(), glm::vec3(0.0f), 0.25f).onComplete(mark("out")))
        .appendCallback(mark("hide"))
        .onComplete(mark("sequence"));
    // Frame 40 lies inside the wait, which lasts from frame 30 to frame 45.
    step(40);
    // During the wait something else resizes the panel: the scale step starts from there.
    panel.transform().setLocalScale(glm::vec3(2.0f));
    step(4);
    EXPECT_EQ(panel.transform().localScale(), glm::vec3(2.0f));
    step();  // 0.75 s: the scale step starts from 2, not from the 1 it had when it was made
    EXPECT_NEAR(panel.transform().localScale().x, 2.0f, 1e-4f);
    step(30);
    // The last three entries share frame 60, so this also fixes their order: the tween's own
    // completion, the callback after it, then the sequence's completion.
    EXPECT_EQ(log, (std::vector<std::string>{"in@30", "wait over@45", "out@60", "hide@60",
                                             "sequence@60"}));
    EXPECT_EQ(panel.transform().position(), glm::vec3(100, 0, 0));
    EXPECT_EQ(panel.transform().localScale(), glm::vec3(0.0f));
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(SequenceTest, EachTweenStartsWhereThePreviousOneLeftOff) {
    Object& coin = make("Coin");
    Sequence::create()
        .append(tweenMove(coin.transform(), {10, 0, 0}, 0.5f).setEase(Ease::Linear))
        .append(tweenMove(coin.transform(), {10, 20, 0}, 0.5f).setEase(Ease::Linear));
    // Frame 45 is 15 of 30 frames into the second move, so y is halfway to 20. Had that move taken
    // its start when it was made, at x = 0, x would now be 5 instead of 10.
    step(45);
    EXPECT_NEAR(coin.transform().position().x, 10.0f, 1e-5f);
    EXPECT_NEAR(coin.transform().position().y, 10.0f, 1e-3f);
    step(15);
    EXPECT_EQ(coin.transform().position(), glm::vec3(10, 20, 0));
}

TEST_F(SequenceTest, JoinAndInsertPlaceItemsAlongsideOthers) {
    Object& a = make("Title");
    Object& b = make("Rays");
    Sequence::create()
        .append(tweenScale(a.transform(), glm::vec3(2.0f), 0.5f).onComplete(mark("title")))
        .join(tweenScale(b.transform(), glm::vec3(2.0f), 0.25f).onComplete(mark("rays")))
        .insertCallback(0.1f, mark("sound"))
        .insert(0.6f, tweenMove(a.transform(), {1, 0, 0}, 0.1f).onComplete(mark("slide")))
        .onComplete(mark("end"));
    step(60);
    // The log follows time, not the order of the calls. The joined item starts together with the
    // title and ends at frame 15; the slide starts at 0.6 s, frame 36, and takes 6 frames. The
    // sequence ends with its latest item, at 42, not with the appended one at 30.
    EXPECT_EQ(log,
              (std::vector<std::string>{"sound@6", "rays@15", "title@30", "slide@42", "end@42"}));
}

TEST_F(SequenceTest, KillStopsTheWholeTimelineAndCompleteRunsTheRestInOrder) {
    Object& card = make("Card");
    Sequence killed = Sequence::create()
                          .append(tweenScale(card.transform(), glm::vec3(1.0f), 0.3f))
                          .appendCallback(mark("star"))
                          .onComplete(mark("killed end"));
    Sequence completed =
        Sequence::create()
            .appendInterval(0.2f)
            .appendCallback(mark("show"))
            .append(tweenMove(card.transform(), {0, 5, 0}, 0.3f).onComplete(mark("moved")))
            .appendCallback(mark("crown"))
            .onComplete(mark("completed end"));
    step(5);
    killed.kill();
    // Only 5 of the interval's 12 frames have passed, so everything left runs within this call and
    // is logged at frame 5.
    completed.complete();
    EXPECT_EQ(log, (std::vector<std::string>{"show@5", "moved@5", "crown@5", "completed end@5"}));
    EXPECT_EQ(card.transform().position(), glm::vec3(0, 5, 0));
    EXPECT_TRUE(completed.isComplete());
    EXPECT_FALSE(killed.isActive());
    // Runs well past both original end times to show that neither sequence logs anything more,
    // neither the killed one's callbacks nor a second round of the completed one's.
    step(60);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(SequenceTest, KillTweensOnAnObjectOfAnyItemKillsTheSequence) {
    Object& a = make("LeftCard");
    Object& b = make("RightCard");
    Sequence s = Sequence::create()
                     .append(tweenMove(a.transform(), {1, 0, 0}, 0.2f))
                     .append(tweenMove(b.transform(), {2, 0, 0}, 0.2f))
                     .appendCallback(mark("done"));
    step(3);
    // At frame 3 only the first move, 12 frames long, is under way. Killing by the object of an
    // item that hasn't started still stops everything, leaving the first card partway and the
    // second unmoved.
    killTweens(b.ref());
    step(60);
    EXPECT_FALSE(s.isActive());
    EXPECT_TRUE(log.empty());
    EXPECT_NE(a.transform().position(), glm::vec3(1, 0, 0));
    EXPECT_EQ(b.transform().position(), glm::vec3(0, 0, 0));
}

TEST_F(SequenceTest, ADestroyedTargetDropsTheWholeSequenceSilently) {
    Object& panel = make("FoulPanel");
    Object& other = make("Other");
    // A callback-only sequence tied to its object, and one through its tween's object.
    Sequence tied =
        Sequence::create()
            .appendInterval(0.5f)
            .appendCallback([&panel, this] { log.push_back("touched " + panel.name()); })
            .setTarget(panel.ref());
    Sequence viaTween = Sequence::create()
                            .append(tweenMove(panel.transform(), {3, 0, 0}, 0.2f))
                            .append(tweenMove(other.transform(), {3, 0, 0}, 0.5f))
                            .appendCallback(mark("after"));
    step(20);
    // At frame 20 the panel's own move has been over since frame 12 and the other object's is
    // running, yet that sequence must go too. The tied one has 10 frames of waiting left, and its
    // callback holds a reference to the panel, so it must not run after this.
    runtime.destroy(panel);
    step(60);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(tied.isActive());
    EXPECT_FALSE(viaTween.isActive());
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(SequenceTest, DelayAndTimeBaseOfTheSequenceGovernItsItems) {
    Object& view = make("View");
    // With scaled time standing still, only what runs on unscaled time can advance.
    runtime.time().timeScale = 0.0f;
    Sequence::create()
        .append(tweenScale(view.transform(), glm::vec3(0.95f), 0.1f))
        .append(tweenMove(view.transform(), {50, 0, 0}, 0.5f))
        .setDelay(0.5f)
        .setUnscaled(true)
        .onComplete(mark("hidden"));
    Sequence::create().appendCallback(mark("scaled")).setDelay(0.1f);
    step(90);
    // The delay takes 30 frames and the two tweens 6 and 30, which gives 66. The tweens were not
    // set unscaled themselves, so they take their clock from the sequence. The second sequence
    // never gets through its delay.
    EXPECT_EQ(log, std::vector<std::string>{"hidden@66"});
    EXPECT_EQ(view.transform().position(), glm::vec3(50, 0, 0));
}

TEST_F(SequenceTest, ItemsCannotBeAddedOnceTheSequenceHasStarted) {
    Sequence s = Sequence::create().appendInterval(1.0f);
    // One step is enough to start the sequence, and from then on appendCallback leaves it
    // unchanged.
    step();
    s.appendCallback(mark("late"));
    step(70);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(s.isComplete());
}

TEST_F(SequenceTest, ASequenceMadeInACallbackStartsNextFrame) {
    Object& o = make("Chat");
    tweenScale(o.transform(), glm::vec3(1.0f), 0.1f).onComplete([&] {
        Sequence::create().appendCallback(mark("bubble"));
    });
    step(10);
    // The tween ends on frame 6 and its callback makes the sequence there. Having no length, that
    // sequence fires its callback on its first update, one frame later.
    EXPECT_EQ(log, std::vector<std::string>{"bubble@7"});
}
