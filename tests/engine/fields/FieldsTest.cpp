/*
 * Checks reading and writing component fields by name. A component lists its members in
 * DeclareFields as names and pointers, some with a range, and lookups by name go through that
 * list. Values travel in a variant, so the tables cover which types each member takes and what it
 * holds afterwards. Each table row uses a new component, so a refused write must leave the default
 * in place.
 */
#include "engine/fields/Fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "engine/scene/Component.h"

namespace {
using namespace eng;

struct Tunable : Component {
    int speed = 1;
    float delay = 0.5f;
    bool muted = false;
    std::string label = "start";
    // The order of these calls is the order Names returns. The pointers lead into this instance,
    // so the list is of use only while the component lives.
    void DeclareFields(FieldList& f) override {
        f.Add("Speed", &speed);
        f.Add("Delay", &delay);
        f.Add("Muted", &muted);
        f.Add("Label", &label);
    }
};

// Puts the numeric type into the text, so 2 as an integer and 2 as a double compare as different.
// The last std::get relies on string being the one alternative left and would throw for a further
// type.
std::string Show(const FieldValue& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i) + " (int)";
    if (auto* d = std::get_if<double>(&v)) {
        std::ostringstream os;
        os << *d << " (double)";
        return os.str();
    }
    return '"' + std::get<std::string>(v) + '"';
}

struct SetCase {
    const char* field;
    FieldValue value;
    bool accepted;
    FieldValue after;  // what Get returns afterwards
};
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// A whole double such as 7.0 fits an int field, while 7.5 is refused rather than rounded.
// 30000000000 is refused because it does not fit a 32-bit int.
const SetCase kSets[] = {
    {"Speed", int64_t(5), true, int64_t(5)},
    {"Speed", 7.0, true, int64_t(7)},  // remote values arrive as doubles
    {"Speed", 7.5, false, int64_t(1)},
    {"Speed", std::string("8"), false, int64_t(1)},
    {"Speed", true, false, int64_t(1)},
    {"Speed", int64_t(30000000000), false, int64_t(1)},
    {"Speed", kNaN, false, int64_t(1)},
    {"Delay", 0.25, true, 0.25},
    {"Delay", int64_t(2), true, 2.0},
    {"Delay", std::string("0.1"), false, 0.5},
    {"Delay", kNaN, false, 0.5},
    {"Delay", 1e300, false, 0.5},  // beyond float range
    {"Muted", true, true, true},
    {"Muted", int64_t(1), false, false},
    {"Label", std::string("go"), true, std::string("go")},
    {"Label", int64_t(3), false, std::string("start")},
};

TEST(Fields, SetByNameChecksTypes) {
    for (const auto& c : kSets) {
        Tunable t;
        std::string what = std::string(c.field) + " = " + Show(c.value);
        EXPECT_EQ(Fields::Set(t, c.field, c.value), c.accepted) << what;
        auto got = Fields::Get(t, c.field);
        ASSERT_TRUE(got) << what;
        EXPECT_EQ(Show(*got), Show(c.after)) << what;
    }
}

TEST(Fields, UnknownNamesAndListing) {
    Tunable t;
    EXPECT_FALSE(Fields::Set(t, "Missing", int64_t(1)));
    EXPECT_FALSE(Fields::Get(t, "Missing"));
    EXPECT_FALSE(Fields::Set(t, "speed", int64_t(1))) << "names are case-sensitive";
    EXPECT_EQ(Fields::Names(t), (std::vector<std::string>{"Speed", "Delay", "Muted", "Label"}));
}

// Both bounds belong to the range: Count takes 0 and 10 but not 11.
struct Ranged : Component {
    int count = 3;
    float chance = 0.5f;
    void DeclareFields(FieldList& f) override {
        f.Add("Count", &count, 0, 10);
        f.Add("Chance", &chance, 0.0f, 1.0f);
    }
};

TEST(Fields, RangesBoundWritesAndCheckWritesNothing) {
    struct Case {
        const char* field;
        FieldValue value;
        const char* why;  // what Check says; "" when Set writes it
    };
    // The type is judged before the range: 2.5 lies between 0 and 10 but is not whole, so it is
    // the wrong type, while -1.0 converts to an int and then fails the range.
    const Case cases[] = {
        {"Count", int64_t(10), ""},           {"Count", int64_t(0), ""},
        {"Count", int64_t(11), "out of range"}, {"Count", -1.0, "out of range"},
        {"Count", 2.5, "wrong type"},         {"Chance", 1.0, ""},
        {"Chance", 1.0001, "out of range"},   {"Chance", int64_t(-1), "out of range"},
        {"Chance", kNaN, "wrong type"},       {"Chance", std::string("0.3"), "wrong type"},
        {"Nope", int64_t(1), "no such field"},
    };
    for (const auto& c : cases) {
        Ranged r;
        FieldList l;
        r.DeclareFields(l);
        std::string what = std::string(c.field) + " = " + Show(c.value);
        EXPECT_EQ(l.Check(c.field, c.value), c.why) << what;
        // Must come before Set, since an accepted value changes the member and would hide a write
        // made by Check.
        EXPECT_EQ(r.count, 3) << what << ": Check wrote";
        EXPECT_EQ(r.chance, 0.5f) << what << ": Check wrote";
        EXPECT_EQ(l.Set(c.field, c.value), std::string(c.why).empty()) << what;
    }
}

}  // namespace
