#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace tools {

// The race table: a player who acts once at any frame of the game's busiest stretches (the
// losing drop, the offer, its refusal, the result panel and the next game; a level-up; a
// magnet's pull) can still go on, and loses nothing. Each case plays its stretch to that frame,
// does its action there, then hands over to the recovery probe with the liveness invariants
// checked every frame. The stretches and the actions are two lists in Race.cpp: a new screen
// or button adds its row there.
struct RaceOptions {
    std::string timeline;  // empty: every stretch
    std::string action;    // empty: every action
    int frame = -1;        // one frame only; -1: every `every`-th frame of the stretch
    int every = 3;
    // Every `sample`-th case of the table only, by its place, from the first: a cheap slice.
    // (A case whose button cannot be clicked at its frame acts not at all: its stretch alone
    // is checked already.)
    int sample = 1;
};

struct RaceResult {
    int cases = 0;    // timeline x action x frame looked at
    int acted = 0;    // of them, the ones whose action could be done and were checked
    std::vector<std::string> failures;  // each with the command that reproduces it
};

std::vector<std::string> RaceTimelines();
std::vector<std::string> RaceActions();
// Empty when the options name stretches and actions that exist, else the one-line refusal.
std::string CheckRaceOptions(const RaceOptions& o);

RaceResult RunRaceTable(const RaceOptions& o);
// `marrowfen race`: exit 0 with a one-line JSON summary, 1 with every failure and the command
// that reproduces it on `err`.
int RunRace(const RaceOptions& o, std::ostream& out, std::ostream& err);

}  // namespace tools
