#pragma once
#include <memory>

#include <nlohmann/json_fwd.hpp>

namespace Corvane::Saves {

// A JSON value or nothing, like std::optional<nlohmann::json>, but complete with only
// json_fwd.hpp: classes can hold one without their headers pulling in the whole JSON library.
class OptionalJson {
public:
    OptionalJson();
    ~OptionalJson();
    OptionalJson(OptionalJson&&) noexcept;
    OptionalJson& operator=(OptionalJson&&) noexcept;
    OptionalJson& operator=(nlohmann::json value);

    explicit operator bool() const { return value_ != nullptr; }
    bool has_value() const { return value_ != nullptr; }
    void reset();

    nlohmann::json& operator*() { return *value_; }
    const nlohmann::json& operator*() const { return *value_; }
    nlohmann::json* operator->() { return value_.get(); }
    const nlohmann::json* operator->() const { return value_.get(); }

private:
    std::unique_ptr<nlohmann::json> value_;
};

}  // namespace Corvane::Saves
