/*
 * Checks which links the opener accepts, and that a refused link and a missing program both make
 * Open return false.
 */
#include "platform/XdgUrlOpener.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

TEST(XdgUrlOpener, OnlyWebAndMailLinksWithoutControlCharacters) {
    struct Case {
        std::string url;
        bool allowed;
    };
    // Schemes match in either case. The link with a zero byte gives its length, 16, because a
    // plain literal would end at that byte. The last one has 9008 ordinary characters, so its
    // length alone gets it refused.
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.corvane.marrowfen", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"MailTo:support@example.org?subject=Hi%20there", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"", false},
        {"https://x.org/\nrm", false},
        {std::string("https://x.org/\0a", 16), false},
        {"https://x.org/\x7f", false},
        {"httpx://x.org", false},
        {"mailto", false},
        {std::string(9000, 'a').insert(0, "https://"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::XdgUrlOpener::RefusalReason(c.url).empty(), c.allowed) << c.url;
}

TEST(XdgUrlOpener, RefusalIsLoggedAndNothingStarts) {
    eng::LogCapture log;
    platform::XdgUrlOpener opener;
    // Both calls return false with this path, so the log line is what shows that the first was
    // refused for its scheme.
    opener.program = "/nonexistent/never-run";
    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    EXPECT_TRUE(log.Contains("XdgUrlOpener: refused a link (scheme not allowed)"));
    EXPECT_FALSE(opener.Open("https://example.org"));  // the program is missing: reported, no crash
}

}  // namespace
