#include "engine/ui/text_fit.h"

namespace engine {

namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";  // U+2026

bool StartsCharacter(unsigned char byte) { return (byte & 0xC0) != 0x80; }

}  // namespace

void SetTextWithinWidth(Text& text, const std::string& full, float maxWidth) {
  text.text = full;
  if (!text.font || maxWidth <= 0 || text.preferredWidth() <= maxWidth) return;
  // Longest beginning first; names are short, so trying each cut point costs nothing worth a
  // search, and a width that is not monotonic in the length (kerning) cannot mislead it.
  for (size_t cut = full.size() - 1; cut > 0; --cut) {
    if (!StartsCharacter(static_cast<unsigned char>(full[cut]))) continue;
    size_t end = cut;
    while (end > 0 && full[end - 1] == ' ') --end;
    if (end == 0) break;
    text.text = full.substr(0, end) + kEllipsis;
    if (text.preferredWidth() <= maxWidth) return;
  }
  text.text = kEllipsis;
}

}  // namespace engine
