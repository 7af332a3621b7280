/*
 * Checks that a game is repeatable and that a new driver starts clean. PlayGame plays random legal
 * moves and returns the state hash with a board picture, so two runs compare as plain strings.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/core/Random.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/ServiceLocator.h"
#include "framework/economy/CurrencyManager.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/Tween.h"
#include "game/board/GameController.h"
#include "game/screens/ScreenManager.h"
#include "game/screens/UIPop.h"
#include "game/services/Global.h"
#include "tests/engine/storage/TempDataFolder.h"
#include "tools/GameDriver.h"
#include "tools/Moves.h"

namespace {

// Plays `moves` random legal moves from a seed, answering every screen on the way.
std::string PlayGame(uint64_t seed, int moves) {
    tools::GameDriver d({.seed = seed});
    EXPECT_TRUE(d.ok());
    EXPECT_TRUE(d.LoadGame(nullptr));
    // The move picker has its own generator, derived from the game's seed: 42 gives 42 * 31 + 7 =
    // 1309.
    eng::Rng choose(seed * 31 + 7);
    int played = 0;
    // Answering a screen uses up a pass without counting as a move, so 200 moves get at most 800
    // passes.
    for (int guard = 0; played < moves && guard < moves * 4; ++guard) {
        GameController* gc = d.game();
        if (gc->CURRENT_STATE != GAME_EVENT_TYPE::PLAY) {
            // The answer alternates with the number of moves played: true after an even count,
            // false after an odd one.
            if (!tools::AnswerScreens(d, played % 2 == 0)) {
                ADD_FAILURE() << "stuck in " << ToString(gc->CURRENT_STATE) << " " << d.State().dump() << "\n" << d.BoardPicture();
                break;
            }
            continue;
        }
        auto legal = tools::LegalMoves(d.game()->model().board);
        // Running out of moves ends the loop early, and the count check below then fails.
        if (legal.empty()) break;
        EXPECT_TRUE(tools::PlayMove(d, legal[size_t(choose.Range(0, int(legal.size())))]));
        ++played;
    }
    EXPECT_EQ(played, moves);
    return d.Hash() + "\n" + d.BoardPicture();
}

}  // namespace

TEST(GameDriver, SameSeedSameGameByteForByte) {
    std::string a = PlayGame(42, 200);
    std::string b = PlayGame(42, 200);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, PlayGame(43, 200));
}

// What one run (or test) leaves in the process does not reach the next: a stand-in "Play"
// scene, a service that is not a scene object.
TEST(GameDriver, EachRunStartsFromAFreshProcess) {
    eng::SceneManager::Register("Play", [] { eng::GameObject::Create("Board"); });
    struct Loose {
    } loose;
    // Binds a local object, which the driver created next must no longer find.
    Corvane::ServiceLocator::Bind(&loose);
    tools::GameDriver d({.seed = 1});
    ASSERT_TRUE(d.LoadGame(nullptr));
    EXPECT_NE(d.game(), nullptr) << "the game's own Play scene was built";
    EXPECT_EQ(Corvane::ServiceLocator::Get<Loose>(true), nullptr);
}

