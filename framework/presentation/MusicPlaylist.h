#pragma once
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/scene/Component.h"

namespace Corvane::Music {

// Data only: the clips of one playlist and the order to play them in (indices into `tracks`,
// repeats allowed).
class MusicPlaylist : public eng::Component {
public:
    std::vector<eng::ClipPtr> tracks;
    std::vector<int> playlist;

    // An empty order, or one that names a missing track, is never played.
    bool Playable() const;
    const char* TypeName() const override { return "MusicPlaylist"; }
};

}  // namespace Corvane::Music
