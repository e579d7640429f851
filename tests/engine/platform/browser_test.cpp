/*
 * Checks which addresses may be opened and what happens to the rest. In the table test each
 * address is judged twice, by isOpenableUrl() and by openUrl(), and the two must agree. Results
 * show in the return value, in the list kept by the recording browser, and in the recent log,
 * which is cleared before the call whose message is checked.
 */
#include "engine/platform/browser.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"

using namespace engine;

TEST(Browser, OpensOnlyPlainHttpAndHttpsAddresses) {
    struct Case {
        // A std::string and not a pointer, because one address holds a zero byte: the length 22
        // counts 20 characters, the zero and the x. The last address has 3020 permitted characters
        // and is refused for its length alone.
        std::string url;
        bool opens;
    } cases[] = {
        {"https://example.com/x?y=1", true},
        {"http://example.com", true},
        {"HTTPS://Example.COM/Path#frag", true},
        {"https://play.example.com/store/apps/details?id=com.example.game&hl=en", true},
        {"http://[::1]:8080/", true},
        {"https://example.com:443/a%20b", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"http://a b", false},
        {"https://example.com/a b", false},
        {"https://example.com/?q=a+b c", false},
        {"", false},
        {"http://", false},
        {"https:///path", false},
        {"https://user:pw@example.com/", false},
        {"ftp://example.com/", false},
        {"mailto:someone@example.com", false},
        {" https://example.com", false},
        {"https://example.com/\n", false},
        {"https://example.com/\t", false},
        {"https://example.com/\x7f", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://exa\xc3\xa9mple.com/", false},
        {"https://example.com/\"quoted\"", false},
        {"https://example.com/<script>", false},
        {"http://-oops.example.com", false},
        {"http://example.com:/", false},
        {"http://example.com:123456/", false},
        {"http://example.com:8o/", false},
        {"http://[::1/", false},
        {"https://example.com/" + std::string(3000, 'a'), false},
    };
    // One browser serves the whole table, so its list must match the accepted addresses in order
    // at the end.
    RecordingBrowser browser;
    std::vector<std::string> expectedOpened;
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.url << '"');
        EXPECT_EQ(isOpenableUrl(c.url), c.opens);
        log::clearRecent();
        EXPECT_EQ(browser.openUrl(c.url), c.opens);
        if (c.opens) {
            expectedOpened.push_back(c.url);
        } else {
            EXPECT_NE(log::recent().find("browser: refusing"), std::string::npos);
        }
    }
    // Refused addresses never reach the launcher.
    EXPECT_EQ(browser.opened(), expectedOpened);
}

TEST(Browser, RefusedAddressIsLoggedWithoutItsControlCharacters) {
    RecordingBrowser browser;
    log::clearRecent();
    browser.openUrl("javascript:\x1b[2Jalert(1)\r\nforged line");
    const std::string recent = log::recent();
    EXPECT_EQ(recent.find('\x1b'), std::string::npos);
    EXPECT_EQ(recent.find("\r"), std::string::npos);
    // Escape, carriage return and line feed each turn into one question mark, so the line end
    // gives two and the text stays on one log line.
    EXPECT_NE(recent.find("javascript:?[2Jalert(1)??forged line"), std::string::npos) << recent;
}

TEST(DesktopBrowser, AMissingLauncherIsALoggedFailure) {
    DesktopBrowser browser("quorvel-test-no-such-launcher");
    log::clearRecent();
    EXPECT_FALSE(browser.openUrl("javascript:alert(1)"));
    EXPECT_EQ(log::recent().find("cannot start"), std::string::npos);  // refused before any launch
    // Passes the address rules, so this call gets as far as starting the launcher. It comes after
    // the log check above because the log is not cleared in between.
    EXPECT_FALSE(browser.openUrl("https://example.com/"));
    EXPECT_NE(log::recent().find("cannot start quorvel-test-no-such-launcher"), std::string::npos);
}
