#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"

namespace eng {

// Input events as the lines of a recording:
//   {"frame":12,"type":"down","x":225.0,"y":400.0}        (also "up", "move")
//   {"frame":12,"type":"keydown","key":"Escape"}          (also "keyup")
//   {"frame":30,"type":"paddown","button":"A"}            (also "padup")
//   {"frame":31,"type":"stick","x":-1.0,"y":0.0}
const char* EventTypeName(Input::Event::Type t);
const char* KeyName(Key k);
const char* PadButtonName(PadButton b);

nlohmann::ordered_json EventToJson(const Input::Event& e, uint64_t frame);
// The event of a recording's line (its frame is the caller's); false with a reason that needs
// no line number. `type` is the line's type, already read.
bool EventFromJson(const nlohmann::json& line, const std::string& type, Input::Event& e, std::string& error);
// Whether `type` names an input event.
bool IsEventType(const std::string& type);

}  // namespace eng
