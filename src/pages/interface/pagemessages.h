#pragma once

#include "texts/labels.h"

namespace rz::pagelabel
{

// Messages of the page checks that refuse a value the gateway cannot take.
constexpr int PinNotDigits = 1070;
constexpr int ControlCharacter = 1071;
constexpr int ValueSeparator = 1072;
constexpr int InvalidDateTime = 1073;
constexpr int TooLongForCommand = 1074;
// A character the code page of the chosen language has no byte for.
constexpr int BeyondCodePage = beyondCodePageLabel;

} // namespace rz::pagelabel
