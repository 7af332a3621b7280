#pragma once
#include <string>

#include "framework/core/SaveValue.h"

namespace Corvane::Saves {

// Compact JSON with no white space: maps in insertion order, lists, strings (JSON escapes),
// booleans and integers; null as `null`; kept JSON text as it is (its quotes never escaped).
// Text that is not valid UTF-8 is written with U+FFFD in place of each invalid sequence. With
// `addQuoteEscapes` every structural double quote is written as \" so the text can be
// embedded in another string.
std::string ConvertToJsonString(const SaveValue& data, bool addQuoteEscapes);

}  // namespace Corvane::Saves
