#include "engine/core/JsonInput.h"

#include <gtest/gtest.h>

#include <cfloat>

#include <nlohmann/json.hpp>

namespace {

std::string Nested(int depth, const std::string& inside = "") {
    return std::string(size_t(depth), '[') + inside + std::string(size_t(depth), ']');
}

struct DepthCase {
    std::string text;
    bool accepted;
    const char* why;
};

TEST(JsonInput, NestingIsBoundedBeforeAnythingIsParsed) {
    const DepthCase cases[] = {
        {Nested(eng::kMaxJsonDepth), true, "the limit itself"},
        {Nested(eng::kMaxJsonDepth + 1), false, "one level more"},
        {"{\"a\": " + Nested(65000) + "}", false, "65,000 levels, as a hostile remote document has"},
        {"{\"a\": \"" + std::string(100, '[') + "\"}", true, "brackets inside a string are text"},
        {"[\"\\\"[[[\"]", true, "an escaped quote does not end the string"},
        {std::string(70, '[') , false, "unclosed, still too deep"},
    };
    for (const DepthCase& c : cases) {
        nlohmann::json j = "untouched";
        std::string problem;
        EXPECT_EQ(eng::ParseJsonInput(c.text, j, &problem), c.accepted) << c.why;
        if (!c.accepted) {
            EXPECT_TRUE(problem == "nests deeper than 64 levels" || problem == "does not parse") << c.why << ": " << problem;
            EXPECT_EQ(j, "untouched") << c.why;
        }
    }
    // Counting stops past the limit, so a huge document is not walked to its end for nothing.
    EXPECT_EQ(eng::JsonDepth(Nested(100000), 64), 65);
    EXPECT_EQ(eng::JsonDepth(Nested(100000), 200000), 100000);
}

// A number a double cannot hold reads as the largest double of its sign, so a reader's own
// range check refuses that value alone instead of the parser refusing the whole document.
TEST(JsonInput, NumbersTooLargeForADoubleReadAsTheLargest) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"1e400", DBL_MAX},
        {"-1e400", -DBL_MAX},
        {"1E+999", DBL_MAX},
        {"1e-400", 0.0},  // underflow is only imprecise
        {"1e39", 1e39},
        {"12.5", 12.5},
    };
    for (const Case& c : cases) {
        nlohmann::json j;
        std::string text = std::string("{\"v\":[") + c.text + ",1],\"s\":\"1e400\"}";
        ASSERT_TRUE(eng::ParseJsonInput(text, j)) << c.text;
        EXPECT_EQ(j["v"][0].get<double>(), c.value) << c.text;
        EXPECT_EQ(j["v"][1], 1) << c.text;
        EXPECT_EQ(j["s"], "1e400") << c.text << ": text in a string stays as it is";
    }
    nlohmann::json j;
    ASSERT_TRUE(eng::ParseJsonInput("[" + std::string(400, '9') + "]", j));
    EXPECT_EQ(j[0].get<double>(), DBL_MAX) << "four hundred digits";
    EXPECT_FALSE(eng::ParseJsonInput("{\"a\":", j)) << "still not JSON";
}

}  // namespace
