// The About panel's share and link buttons on recording share and browser services: the exact
// text handed over, what opens, the toast, and the ticker.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/platform/platform.h"
#include "engine/render/input.h"
#include "engine/render/renderer.h"
#include "engine/render/text_cache.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/links/links.h"
#include "tests/game/menus/menus_test_support.h"

namespace {

// A phone or desktop where no browser can be started.
class NoBrowser : public engine::Browser {
  protected:
    // Refuses each address it is given, so code that asks for a page sees the launch fail, which
    // the last test needs to bring up the message.
    bool launch(const std::string&) override { return false; }
};

// Tests reach the services through two raw pointers set by openAbout, while the platform owns the
// objects. A test that installs its own browser does not call openAbout, and both pointers then
// stay null.
class Links : public menus_test::MenusFixture {
  protected:
    // Puts new recording services in place through the callback given to openHome, then goes to
    // the About panel by its button as a player would. Each call makes new recorders, so their
    // lists start empty.
    void openAbout(const game_test::AppOptions& o = {}) {
        openHome(o, [&] {
            auto share = std::make_unique<engine::RecordingShare>();
            // The raw pointer has to be taken before the move on the next line, which leaves the
            // unique_ptr empty.
            share_ = share.get();
            app().platform().setShare(std::move(share));
            auto browser = std::make_unique<engine::RecordingBrowser>();
            browser_ = browser.get();
            app().platform().setBrowser(std::move(browser));
        });
        tapOn("AboutButton");
        // A failed ASSERT returns from this helper only, and the calling test carries on after it.
        ASSERT_TRUE(shown("AboutPanel"));
    }
    // Platform and input are both told of the change, then one frame runs so that components can
    // react to it before the test checks them.
    void setFocus(bool on) {
        app().platform().setFocused(on);
        app().input().focusChanged(on);
        stepFrames(1);
    }
    engine::RecordingShare* share_ = nullptr;
    engine::RecordingBrowser* browser_ = nullptr;
};

TEST_F(Links, ShareHandsOverTheExactChallengeAndShowsCopiedBriefly) {
    openAbout();
    tapOn("ShareButton");
    // Stops the test on an empty list, because the next line takes the first entry.
    ASSERT_EQ(share_->shared().size(), 1u);
    const auto& sent = share_->shared()[0];
    // The comparison is exact, so the spacing and the line breaks are part of what is checked.
    EXPECT_EQ(sent.text,
              "I challenge you to beat my high score in Quorvel.Get the game from the link below. "
              "\nCheers\n\nhttps://quorvel.example/store");
    EXPECT_EQ(sent.subject, "I challenge you to beat my high score in Quorvel");
    EXPECT_EQ(sent.chooserTitle, "Share your high score");
    EXPECT_TRUE(shown("ShareToast"));
    EXPECT_TRUE(textVisible("Copied"));
    // The toast was just seen showing, so its absence after 1.6 s means it hid by itself.
    stepSeconds(1.6f);
    EXPECT_FALSE(shown("ShareToast")) << "the toast is short";
    EXPECT_TRUE(browser_->opened().empty());
}

TEST_F(Links, OneShareAtATimeUntilTheAppHasFocusAgain) {
    openAbout();
    auto* share = hub().aboutUs->getComponent<quorvel::ShareDialogAndroid>();
    ASSERT_NE(share, nullptr);
    // Called directly, not by taps, so that no frame passes between the two calls and only the
    // component's own state can hold back the second.
    share->ShareText();
    share->ShareText();  // a second press in the same frame
    EXPECT_EQ(share_->shared().size(), 1u);
    // The share sheet takes the focus; presses meanwhile start nothing.
    setFocus(false);
    // Frames going by without focus must not end the wait: the tap that follows still adds no
    // share, and isProcessing stays set until focus returns.
    stepFrames(5);
    tapOn("ShareButton");
    EXPECT_EQ(share_->shared().size(), 1u);
    EXPECT_TRUE(share->isProcessing);
    setFocus(true);
    stepFrames(2);
    EXPECT_FALSE(share->isProcessing);
    tapOn("ShareButton");
    EXPECT_EQ(share_->shared().size(), 2u);
}

TEST_F(Links, OnlyWebAddressesAreEverOpened) {
    openAbout();
    tapOn("PrivacyButton");
    stepSeconds(0.4f);
    EXPECT_FALSE(shown("MessagePopup")) << "an opened page needs no word";
    tapOn("MoreGamesButton");
    stepSeconds(0.4f);
    ASSERT_TRUE(shown("PromoPopup"));
    tapOn("PromoInstallButton");
    EXPECT_FALSE(shown("PromoPopup"));
    // One page from the privacy button and one from the promo's install button, listed in the
    // order they were opened. Tapping MoreGamesButton alone only brings up the popup.
    ASSERT_EQ(browser_->opened().size(), 2u);
    EXPECT_EQ(browser_->opened()[0], "https://quorvel.example/privacy");
    EXPECT_EQ(browser_->opened()[1], "https://quorvel.example/more-games");
    tapOn("MoreGamesButton");
    stepSeconds(0.4f);
    tapOn("PromoCloseButton");
    EXPECT_FALSE(shown("PromoPopup"));
    EXPECT_EQ(browser_->opened().size(), 2u) << "closing opens nothing";

    // A link button with its own address, none, or one of another kind.
    auto& button = hub().aboutUs->addComponent<quorvel::OpenUrl>();
    // Accepted are http and https, with the scheme in either letter case. An empty address,
    // another scheme, or a user name in front of the host opens nothing.
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {{"", false},
                 {"http://quorvel.example/news", true},
                 {"HTTPS://quorvel.example/a?b=c", true},
                 {"javascript:alert(1)", false},
                 {"file:///etc/passwd", false},
                 {"market://details?id=quorvel", false},
                 {"https://user@quorvel.example/", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The list keeps growing over the whole test, so each case is judged by its own growth.
        // With two pages open already, the empty address leaves 2, the http one makes 3, the
        // upper-case HTTPS one makes 4, and the rest leave it at 4.
        const std::size_t before = browser_->opened().size();
        button.url = c.url;
        button.openUrl();
        EXPECT_EQ(browser_->opened().size(), before + (c.opens ? 1 : 0));
        if (c.opens) {
            // The address arrives as written, with its capitals and its query kept.
            EXPECT_EQ(browser_->opened().back(), c.url);
        }
    }
}

TEST_F(Links, TheTickerScrollsLeftAtTwoHundredUnitsASecondAndWrapsWithoutAGap) {
    openAbout();
    engine::Object* line = find("AboutPanel/Ticker/TickerText");
    engine::Object* copy = find("AboutPanel/Ticker/TickerText/TickerCopy");
    ASSERT_TRUE(line && copy);
    auto* marquee = find("AboutPanel/Ticker")->getComponent<quorvel::MarqueController>();
    const float width = marquee->textWidth;
    EXPECT_EQ(copy->getComponent<engine::Text>()->text, line->getComponent<engine::Text>()->text);
    // The copy is a child of the line, so its position is relative to it and moving the line
    // carries both.
    EXPECT_EQ(copy->getComponent<engine::RectTransform>()->anchoredPosition.x, width)
        << "the copy trails by one line width";
    // scrollPosition counts the whole distance and does not wrap: 5 s must add 1000 units, even
    // where the line itself has jumped back meanwhile.
    for (float seconds : {1.0f, 5.0f, 4.0f}) {
        const float before = marquee->scrollPosition();
        stepSeconds(seconds);
        EXPECT_NEAR(marquee->scrollPosition() - before, 200.0f * seconds, 0.5f);
        const float x = line->getComponent<engine::RectTransform>()->anchoredPosition.x;
        EXPECT_LE(x, 0.0f);
        // At minus one width the copy would stand exactly where the line began, so going back to 0
        // there leaves the picture unchanged.
        EXPECT_GT(x, -width) << "it wraps within one line width";
    }
}

// The copy follows the line by exactly the width the line is drawn with, its trailing spaces
// included, so where they meet reads "friend  •  Daily" with the line's own spacing; at any
// window size.
TEST_F(Links, TheTickerCopyStartsWhereTheDrawnLineEnds) {
    // Portrait and landscape sizes give different canvas scales, and with them different rounded
    // font sizes. Each size is a run of its own, closed by endRun before the next one opens.
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{1280, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        openAbout({w, h, 1, true});
        stepFrames(2);
        engine::Object* line = find("AboutPanel/Ticker/TickerText");
        engine::Object* copy = find("AboutPanel/Ticker/TickerText/TickerCopy");
        ASSERT_TRUE(line && copy);
        auto* t = line->getComponent<engine::Text>();
        // The three escaped bytes are the bullet in UTF-8. The two spaces after it must still be
        // in the text, or the width below would be measured without them.
        ASSERT_NE(t->text.find("friend  \xE2\x80\xA2  "), std::string::npos);
        const float scale = engine::Canvas::frame().scale;
        // The text is measured at a whole pixel size, so the font size is scaled and rounded
        // first.
        const int px = static_cast<int>(std::lround(t->fontSize * scale));
        const float drawn =
            static_cast<float>(app().renderer().text().measure(t->text, t->font, px).x);
        const float lineLeft = line->getComponent<engine::RectTransform>()->rect().x;
        const float copyLeft = copy->getComponent<engine::RectTransform>()->rect().x;
        // One pixel of slack allows for rounding between layout and measured text.
        EXPECT_NEAR(copyLeft - lineLeft, drawn, 1.0f)
            << "the copy starts " << copyLeft - lineLeft << " px after the line, which is " << drawn
            << " px wide";
        endRun();
    }
}

// With no browser to start, the privacy button shows the page's address instead of nothing;
// the message closes with its button and the About panel is still there.
TEST_F(Links, WithoutABrowserThePrivacyButtonShowsTheAddress) {
    // Installs the refusing browser itself, since openAbout would put a recording one in its
    // place.
    openHome({}, [&] { app().platform().setBrowser(std::make_unique<NoBrowser>()); });
    tapOn("AboutButton");
    tapOn("PrivacyButton");
    stepSeconds(0.4f);
    ASSERT_TRUE(shown("MessagePopup"));
    bool address = false;
    // Looks for the address inside each visible text, as the message may have other words around
    // it.
    for (const std::string& t : visibleTexts())
        address = address || t.find("https://quorvel.example/privacy") != std::string::npos;
    EXPECT_TRUE(address) << "the player can read where the policy is";
    tapOn("MessageButton");
    stepSeconds(0.4f);
    EXPECT_FALSE(shown("MessagePopup"));
    EXPECT_TRUE(shown("AboutPanel"));
}

}  // namespace
