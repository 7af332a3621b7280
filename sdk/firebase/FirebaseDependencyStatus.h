#pragma once

namespace sdk::firebase {

// What the dependency check reports; only Available lets the caller use the services.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavilableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};

}  // namespace sdk::firebase
