#pragma once
#include <memory>

#include "engine/scene/Component.h"
#include "sdk/ads/SimulatedAdsNetwork.h"

namespace Corvane::Ads {

// Keeps the simulated network reachable through the service locator (tools set its answers,
// the placeholder ad finishes its showings) for as long as the ads manager's object lives.
class AdsNetworkService : public eng::Component {
public:
    std::shared_ptr<sdk::ads::SimulatedAdsNetwork> network;
    const char* TypeName() const override { return "AdsNetworkService"; }
};

}  // namespace Corvane::Ads
