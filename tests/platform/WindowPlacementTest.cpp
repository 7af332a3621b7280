/*
 * Checks how a remembered window is fitted to the displays present now, and how it survives being
 * written to and read from the data folder. The fitting half is a table of calls to FitToDisplays
 * with made-up displays, so it opens no window. The storage half points the data folder at a fresh
 * temporary directory, fills the window file by hand or through StoreWindowPlacement, and compares
 * what LoadWindowPlacement returns.
 */
#include "platform/WindowPlacement.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/storage/DataFolder.h"

namespace {

using platform::DisplayArea;
using platform::FitToDisplays;
using platform::WindowPlacement;

constexpr int kMinW = 360, kMinH = 600;
const DisplayArea kLaptop{0, 0, 1920, 1050};    // usable: a panel takes the bottom 30 pixels
const DisplayArea kRight{1920, 0, 2560, 1440};  // a second screen to its right
// Lower than kMinH, so here the minimum height has to give way to the screen.
const DisplayArea kSmall{0, 0, 1024, 540};

// Placements read x, y, width, height, positioned, fullscreen. Centring halves the spare room:
// 600x900 on kLaptop gives x (1920 - 600) / 2 = 660 and y (1050 - 900) / 2 = 75. A window across
// two screens goes to the one holding more of it: 450 wide from x 1800, it has 120 pixels on the
// left and 330 on the right, so it moves to 1920.
TEST(WindowPlacement, AWindowComesBackOnAScreenThatIsThereNow) {
    struct Case {
        const char* what;
        WindowPlacement wanted;
        std::vector<DisplayArea> displays;
        WindowPlacement got;
        platform::WindowFrame frame = {};  // the window manager's, around the inside
    };
    // Adds 24 pixels of height and 2 of width in all. Position is the frame's outer corner while
    // size is the inside, so the lowest y for a height of 800 on kLaptop is 1050 - 824 = 226.
    const platform::WindowFrame titled{20, 1, 4, 1};
    const Case cases[] = {
        {"where it was, as it was", {100, 50, 450, 800, true}, {kLaptop}, {100, 50, 450, 800, true}},
        {"full screen stays full screen", {100, 50, 450, 800, true, true}, {kLaptop}, {100, 50, 450, 800, true, true}},
        {"on the second screen", {2500, 200, 600, 900, true}, {kLaptop, kRight}, {2500, 200, 600, 900, true}},
        {"the second screen unplugged: centred on the first", {2500, 200, 600, 900, true}, {kLaptop},
         {660, 75, 600, 900, true}},
        {"hanging past the right edge: moved in", {1700, 100, 450, 800, true}, {kLaptop}, {1470, 100, 450, 800, true}},
        {"above the top: moved down", {100, -300, 450, 800, true}, {kLaptop}, {100, 0, 450, 800, true}},
        {"mostly on the second screen: kept there", {1800, 100, 450, 800, true}, {kLaptop, kRight},
         {1920, 100, 450, 800, true}},
        {"taller than the screen: as tall as it", {100, 0, 450, 1400, true}, {kLaptop}, {100, 0, 450, 1050, true}},
        {"smaller than the layout's minimum: grown to it", {10, 10, 200, 300, true}, {kLaptop}, {10, 10, 360, 600, true}},
        {"a screen smaller than the minimum: the screen's size", {0, 0, 450, 800, true}, {kSmall}, {0, 0, 450, 540, true}},
        {"never placed: centred", {0, 0, 450, 800, false}, {kLaptop}, {735, 125, 450, 800, true}},
        {"no screen reported: sizes kept, left to the system", {5000, 5000, 450, 800, true}, {}, {5000, 5000, 450, 800, false}},
        {"framed, with room for its frame: as it was", {100, 50, 450, 800, true}, {kLaptop}, {100, 50, 450, 800, true}, titled},
        {"framed, the display's size: the inside gives way to the frame", {0, 0, 1920, 1050, true}, {kLaptop},
         {0, 0, 1918, 1026, true}, titled},
        {"framed, its bottom edge past the panel: moved up", {100, 240, 450, 800, true}, {kLaptop}, {100, 226, 450, 800, true}, titled},
        {"framed, never placed: centred with its frame", {0, 0, 450, 800, false}, {kLaptop}, {734, 113, 450, 800, true}, titled},
        {"framed, the minimum on a small screen: the screen's size, frame included", {0, 0, 450, 800, true}, {kSmall},
         {0, 0, 450, 516, true}, titled},
    };
    for (const Case& c : cases) EXPECT_EQ(FitToDisplays(c.wanted, c.displays, kMinW, kMinH, c.frame), c.got) << c.what;
}

// A data folder of its own for each test, removed afterwards.
struct Folder {
    // Stays empty when the directory or the data root could not be set up, which ok() reports.
    std::string root;
    Folder() {
        // mkdtemp replaces the X's in this buffer, so afterwards tmpl holds the real path.
        std::string tmpl = (std::filesystem::temp_directory_path() / "marrowfen-window-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) && eng::DataFolder::SetRoot(tmpl)) root = tmpl;
    }
    ~Folder() {
        // Taking an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!root.empty()) std::filesystem::remove_all(root, ec);
    }
    bool ok() const { return !root.empty(); }
    std::string Path(const std::string& name) const { return root + "/" + name; }
};

class StoredWindow : public ::testing::Test {
protected:
    Folder folder;
    // The temporary stream closes at the end of the statement, so the text is complete before the
    // next load.
    void Write(const std::string& text) { std::ofstream(folder.Path(platform::kWindowFile)) << text; }
    nlohmann::json Read() {
        std::ifstream in(folder.Path(platform::kWindowFile));
        std::stringstream ss;
        ss << in.rdbuf();
        // With exceptions off, text that does not parse comes back as a discarded value.
        return nlohmann::json::parse(ss.str(), nullptr, false);
    }
};

TEST_F(StoredWindow, IsKeptWithTheFieldsItDoesNotKnow) {
    ASSERT_TRUE(folder.ok());
    EXPECT_FALSE(platform::LoadWindowPlacement());
    Write(R"({"width": 600, "height": 900, "x": 40, "y": 30, "fullscreen": false, "monitor": "DP-1"})");
    auto p = platform::LoadWindowPlacement();
    ASSERT_TRUE(p);
    // The file has no field for positioned: true follows from its usable x and y.
    EXPECT_EQ(*p, (WindowPlacement{40, 30, 600, 900, true, false}));
    ASSERT_TRUE(platform::StoreWindowPlacement({70, 80, 500, 850, true, true}));
    nlohmann::json j = Read();
    // A placement has no monitor, so this field survives only if storing keeps what the file
    // already held.
    EXPECT_EQ(j["monitor"], "DP-1");
    EXPECT_EQ(j["width"], 500);
    EXPECT_EQ(j["fullscreen"], true);
    EXPECT_EQ(*platform::LoadWindowPlacement(), (WindowPlacement{70, 80, 500, 850, true, true}));
}

TEST_F(StoredWindow, ADamagedFileIsKeptAsideAndTheWindowOpensAsNew) {
    ASSERT_TRUE(folder.ok());
    Write("{\"width\": 600, \"hei");
    EXPECT_FALSE(platform::LoadWindowPlacement());
    EXPECT_TRUE(eng::DataFolder::Exists(std::string(platform::kWindowFile) + ".corrupt"));
    EXPECT_FALSE(eng::DataFolder::Exists(platform::kWindowFile));
    // A bad place is not a bad size: the window keeps its size and is centred.
    Write(R"({"width": 600, "height": 900, "x": "left", "y": 30})");
    auto p = platform::LoadWindowPlacement();
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->positioned);
    EXPECT_EQ(p->width, 600);
    // A width that cannot be used rejects the whole placement, unlike the bad position above.
    Write(R"({"width": -5, "height": 900})");
    EXPECT_FALSE(platform::LoadWindowPlacement());
}

}  // namespace
