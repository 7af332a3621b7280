/*
 * Defines the members that create, move or destroy the held value, which need the full type from
 * json.hpp.
 */
#include "framework/core/OptionalJson.h"

#include <nlohmann/json.hpp>

namespace Corvane::Saves {

OptionalJson::OptionalJson() = default;
OptionalJson::~OptionalJson() = default;
OptionalJson::OptionalJson(OptionalJson&&) noexcept = default;
OptionalJson& OptionalJson::operator=(OptionalJson&&) noexcept = default;

// Assigning over a held value reuses its allocation, so a pointer to that value stays valid.
OptionalJson& OptionalJson::operator=(nlohmann::json value) {
    if (value_)
        *value_ = std::move(value);
    else
        value_ = std::make_unique<nlohmann::json>(std::move(value));
    return *this;
}

void OptionalJson::reset() { value_.reset(); }

}  // namespace Corvane::Saves
