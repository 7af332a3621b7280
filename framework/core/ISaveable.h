#pragma once
#include <string>

#include "framework/core/SaveValue.h"

namespace Corvane::Saves {

// A service with persistent state: one record in the save document under its SaveId.
class ISaveable {
public:
    virtual ~ISaveable() = default;
    virtual std::string SaveId() const = 0;  // constant per service
    virtual SaveRecord Save() = 0;           // a fresh record of the current state
};

}  // namespace Corvane::Saves
