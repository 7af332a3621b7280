#include <gtest/gtest.h>

#include "engine/core/Utf8.h"

namespace {
using eng::ValidUtf8;

TEST(ValidUtf8, InvalidSequencesBecomeReplacementCharacters) {
    struct Case {
        std::string in, out;
    };
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"plain", "plain"},
        {"Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80", "Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a\xFF" "b", "a" + r + "b"},
        {"\xC3", r},                                  // cut short at the end
        {"\xC3\x28", r + "("},                         // a continuation byte missing
        {"\xC0\xAF", r + r},                           // overlong
        {"\xED\xA0\x80", r + r + r},                    // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},             // above U+10FFFF
        {std::string("a\0b", 3), std::string("a\0b", 3)},  // NUL is valid UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(ValidUtf8(c.in), c.out) << c.in;
}

}  // namespace
