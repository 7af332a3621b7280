#pragma once
#include <string>

namespace scenes {

// Registers every scene builder and template with the engine. Call once at start-up.
void RegisterAll();

void RegisterStartScene();  // "Start": services, then loading "Play"
void RegisterPlayScene();   // "Play": the board, screens and popups
void RegisterDemoScene();   // "Demo": a small showcase of the engine layer

// Development builds only: the stand-by ads adapter, which grants every reward without showing
// an ad, instead of the network. Off by default; a player's build ignores it.
extern bool standByAds;

// Headless runs show what a window shows the player and wait for their answer: the placeholder
// ad (a countdown and X) and the login panel. Off by default; tests and the monkey turn it on.
extern bool viewerOverlays;

// The scene the start scene leads to once the services are up: "Play" (the game), or "Demo"
// (the showcase, `--scene Demo`).
extern std::string gameScene;

}  // namespace scenes
