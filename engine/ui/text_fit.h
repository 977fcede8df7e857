#pragma once
// A one-line text cut to a width: the whole text when its line fits `maxWidth` (canvas units, at
// the element's font, size and style), else the longest beginning of it that fits together with
// an ellipsis ("…"), cut between characters (never inside a UTF-8 sequence) and without the spaces
// before the ellipsis. When not even the ellipsis fits, the ellipsis alone. Without a font, or
// with a width of 0 or less, the text is set whole (nothing can be measured).
#include <string>

#include "engine/ui/text.h"

namespace engine {

void SetTextWithinWidth(Text& text, const std::string& full, float maxWidth);

}  // namespace engine
