#pragma once
#include <cstdint>
#include <string>

// What the player may do at each moment of the game, as one table: GameFlow consults it for
// every button, key, drag, back key, ad answer and countdown end, and the README shows it as a
// grid (FlowTable::Markdown, checked by a test so the two cannot drift). A new screen or button
// adds its moment or action here, with one answer per cell.

// The moments of the game, as the player meets them. A popup or an overlay on top is the
// moment; what lies beneath it is still known (GameFlow::beneath()).
enum class Moment : uint8_t {
    Title,     // the title cover, closed
    Result,    // a result panel on the closed cover
    Cover,     // the cover opens or closes, or is about to (the 0.4 s before it moves)
    Opening,   // the cover is open and a game's first rows rise
    Playing,   // the board waits for a move
    Tutorial,  // the tutorial's board waits for its scripted move
    Turn,      // a move's turn, a restart's throw-off, the tutorial's "well done"
    Magnet,    // a magnet pulls bars off the board
    Ending,    // the stack reached the top: the board dims before the offer, clears for the
               // continue, or is thrown off at the game's end
    Offer,     // the continue offer (popup 2) waits for its answer
    LevelUp,   // the level-up popup (8)
    Question,  // the menu, the records or a question (popups 0, 1, 4, 6, 9, 10)
    Ad,        // an ad covers the screen
    Overlay,   // the login panel or a framework popup covers the screen
    Count
};

enum class Action : uint8_t {
    Drag,           // a bar taken with the pointer
    BoardKeys,      // the arrows, Enter and Space on the board's bars
    Magnet,         // the M key or the magnet button
    Hint,           // the H key or the hint button
    Help,           // the T key
    Menu,           // MENU
    Back,           // BACK ("back to title?")
    BackKey,        // Escape, Backspace, the browser's back
    Play,           // PLAY, PLAY AGAIN, Enter or Space on the title
    Daily,          // DAILY on the title: the day's game
    Records,        // TROPHY on the title: the ten best games and the statistics
    Settings,       // the title's gear
    MenuKey,        // Start on a pad: the menu in a game, the settings on the title; again closes it
    Home,           // the menu's HOME
    Restart,        // the menu's RESTART
    Tutorial,       // TUTORIAL (menu, settings, how to play)
    TutorialYes,    // YES to "tutorial?"
    BackYes,        // YES to "back to title?"
    Rate,           // the rate-us popup's RATE
    Quit,           // QUIT
    Close,          // CLOSE, NO, LATER or STAY of a game popup
    Continue,       // the offer's CONTINUE
    NoThanks,       // the offer's NO THANKS
    LevelUpButton,  // the level-up's bonus, ad bonus or CLOSE
    OfferAdAnswer,  // the continue's rewarded ad answers (success or failure)
    Countdown,      // the offer's countdown ran out
    Count
};

// Who takes the arrows, Enter and Space: the board, the focus ring among the buttons that can
// be clicked (a popup or an overlay holds the screen), or nobody (an ad, until it may close).
enum class Keys : uint8_t { Board, Ring, Held };

enum class Answer : uint8_t {
    No,       // refused, silently
    Yes,      // accepted
    Click,    // refused with game sound 0, so the player hears it
    Beneath,  // as the moment beneath the popup answers
};

namespace FlowTable {
constexpr int kMoments = int(Moment::Count);
constexpr int kActions = int(Action::Count);

Answer Rule(Moment m, Action a);
// What the back key does at a moment, in a few words (the README's row for it).
const char* BackKeyDoes(Moment m);
const char* Name(Moment m);   // "playing", "continue offer"
const char* Name(Action a);   // "drag a bar", "M / magnet button"
const char* CodeName(Moment m);  // as in code and log lines: "Playing"
// The grid of moments (columns) and actions (rows), as the README carries it.
std::string Markdown();
// Empty when every action has one row with an answer for every moment, and the back key's
// words agree with its answers; otherwise what is wrong.
std::string Problems();
}  // namespace FlowTable
