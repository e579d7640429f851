// The star bar on its own: a filled picture and three star icons in a headless scene.
#include "game/board/starbar_loader.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/storage/pref_store.h"
#include "engine/ui/image.h"
#include "game/player/cross_scene.h"

namespace {

using quorvel::StarbarLoader;

// Builds the bar by hand in a headless app: one filled image, three star objects and the loader
// wired to them. SetUp ends on a reset, so each test starts from an empty bar and drives it with
// updateStarBar and app steps.
class StarBar : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::AppConfig config;
        config.headless = true;
        // The process id keeps test processes running side by side out of each other's folder.
        // TearDown builds the same name again, so the two must match.
        config.dataDir = std::filesystem::temp_directory_path() /
                         ("quorvel-starbar-" + std::to_string(::getpid()));
        config.audio = false;
        app_ = std::make_unique<engine::App>(config);
        auto& scene = app_->runtime().activeScene();
        engine::Object& o = scene.create("StarBar");
        fill_ = &o.addComponent<engine::Image>();
        fill_->fillMethod = engine::FillMethod::Horizontal;
        bar_ = &o.addComponent<StarbarLoader>();
        bar_->starbarValueBar = fill_;
        bar_->starMain1 = &scene.create("Star1", &o);
        bar_->starMain2 = &scene.create("Star2", &o);
        bar_->starMain3 = &scene.create("Star3", &o);
        app_->step(1);
        // Comes after the first frame, so the tests see the reset state whatever that frame did to
        // the bar.
        bar_->resetStarBar();
    }
    void TearDown() override {
        // The app goes first, before the shared state is reset and its data folder is deleted.
        // Deleting reports through ec, so a failure there does not throw.
        app_.reset();
        quorvel::CrossScene::reset();
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                        ("quorvel-starbar-" + std::to_string(::getpid())),
                                    ec);
    }
    float starScale(engine::Object* s) { return s->transform().localScale().x; }

    std::unique_ptr<engine::App> app_;
    // fill_ and bar_ point into the app's scene and must not be used once app_ is reset.
    engine::Image* fill_ = nullptr;
    StarbarLoader* bar_ = nullptr;
};

TEST_F(StarBar, ResetEmptiesTheBarAndHidesTheStars) {
    EXPECT_EQ(fill_->fillAmount, 0.0f);
    for (auto* s : {bar_->starMain1, bar_->starMain2, bar_->starMain3})
        EXPECT_EQ(starScale(s), 0.0f);
}

TEST_F(StarBar, NothingPottedLeavesTheBarEmpty) {
    // Four left of four is a share of zero; -1 is passed while the level still runs.
    bar_->updateStarBar(4, 4, -1);
    app_->step(30);
    EXPECT_EQ(fill_->fillAmount, 0.0f);
}

TEST_F(StarBar, RisesOnePerSecondTowardItsTarget) {
    // 3 of 4 potted while the level runs: heading for 0.3, reached after 0.3 s and held.
    bar_->updateStarBar(1, 4, -1);
    bar_->updateStarBar(1, 4, -1);  // a second call while it rises must not speed it up
    // Six frames are 0.1 s, so the bar stands near 0.1. Had the second call doubled the speed it
    // would be near 0.2, outside the tolerance.
    app_->step(6);
    EXPECT_NEAR(fill_->fillAmount, 0.1f, 0.02f);
    // 36 frames in all are 0.6 s, twice what 0.3 needs, so the exact comparison also shows that
    // the bar stops at its target.
    app_->step(30);
    EXPECT_FLOAT_EQ(fill_->fillAmount, 0.3f);
    EXPECT_FALSE(bar_->star1Earned) << "no star lights while the level runs";
}

TEST_F(StarBar, TheWinLightsExactlyTheStarsEarned) {
    struct Case {
        int stars;
        float fill;
        bool lit[3];
    };
    for (const Case& c : {Case{1, 0.4f, {true, false, false}}, Case{2, 0.66f, {true, true, false}},
                          Case{3, 1.0f, {true, true, true}}}) {
        SCOPED_TRACE(c.stars);
        // Cleared by hand because the cases share one bar: a star earned in the case before would
        // otherwise be able to pass for one earned now.
        bar_->star1Earned = bar_->star2Earned = bar_->star3Earned = false;
        bar_->resetStarBar();
        bar_->updateStarBar(0, 4, c.stars);
        // 90 frames are 1.5 s: the fullest bar needs 1 s to rise, which leaves half a second for
        // the last star's pop.
        app_->step(90);
        EXPECT_FLOAT_EQ(fill_->fillAmount, c.fill);
        EXPECT_EQ(bar_->star1Earned, c.lit[0]);
        EXPECT_EQ(bar_->star2Earned, c.lit[1]);
        EXPECT_EQ(bar_->star3Earned, c.lit[2]);
        // A lit star has popped back to full size.
        EXPECT_FLOAT_EQ(starScale(bar_->starMain2), c.lit[1] ? 1.0f : 0.0f);
    }
}

}  // namespace
