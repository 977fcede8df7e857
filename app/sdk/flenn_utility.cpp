/*
 * Stores small preference values as text files and converts screen pixels to centimetres. The
 * typed getters and setters all go through ReadString and SetString, and both of those ask Files
 * first, which checks the key before it looks for the running platform. Reads turn a refused key,
 * an absent file and unparsable text into a default, while writes report failure through a
 * FileStatus. The screen functions build on each other in the same way: the dpi gives the physical
 * size, and the size gives the lens adjustment. Nothing is cached, so every call reads the file or
 * the screen again.
 */
#include "app/sdk/flenn_utility.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"

namespace FlennCube {

namespace {

// Keys come from code today, but they end up in log lines: control bytes are shown as \xNN so a
// key can never forge or split a line.
std::string QuotedForLog(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out = "\"";
  // The loop variable is unsigned so that UTF-8 bytes from 0x80 up pass through unchanged. As a
  // signed char they would be negative, count as below 0x20 and index the hex table out of range.
  // A line feed, 0x0A, becomes \x0A: the high nibble 0 first, then the low nibble 10, which is A.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// A fixed ASCII set gives the same answer in any locale, and it is defined for negative char
// values, which std::isspace is not.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

bool FlennUtility::IsValidKey(std::string_view key) {
  if (key.empty() || key == "." || key == "..") return false;
  // The length 3 is given explicitly because a view built from the literal alone would stop at the
  // NUL and leave it out of the forbidden set.
  return key.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string FlennUtility::PrefPath(std::string_view key) {
  return std::string(PATH_FlennPrefs) + std::string(key);
}

// The gate in front of the file store: a null result means the operation must stop, and the reason
// has already been logged. The returned pointer belongs to the platform, so callers use it at once
// and do not keep it.
engine::PersistentFiles* FlennUtility::Files(std::string_view operation, std::string_view key) {
  if (!IsValidKey(key)) {
    engine::Log::Error(
        "FlennUtility: refused to " + std::string(operation) + " the preference key " + QuotedForLog(key) +
        ": a key must be a plain file name (not empty, \".\" or \"..\", without \"/\", \"\\\" or NUL)");
    return nullptr;
  }
  engine::Platform* platform = engine::Platform::Current();
  if (!platform) {
    engine::Log::Error("FlennUtility: cannot " + std::string(operation) + " the preference key " +
                       QuotedForLog(key) + ": no platform is running");
    return nullptr;
  }
  return &platform->files();
}

std::optional<std::string> FlennUtility::ReadString(std::string_view key) {
  engine::PersistentFiles* files = Files("read", key);
  if (!files) return std::nullopt;
  std::string path = PrefPath(key);
  // An absent file is the normal state of a preference that was never set, so it is answered
  // without a log line; only a failed read of an existing file is logged.
  if (!files->FileExists(path)) return std::nullopt;
  engine::FileResult<std::string> read = files->ReadText(path);
  if (!read) {
    engine::Log::Error(read.error);
    return std::nullopt;
  }
  return std::move(*read.value);
}

std::string FlennUtility::GetString(std::string_view key) { return ReadString(key).value_or(std::string()); }

engine::FileStatus FlennUtility::SetString(std::string_view key, std::string_view value) {
  engine::PersistentFiles* files = Files("write", key);
  if (!files) return engine::FileStatus{false, "refused preference key " + QuotedForLog(key)};
  // The folder has to exist before the write, and a failure to create it is returned as it is, so
  // the caller sees the first cause.
  engine::FileStatus made = files->CreateDirectory(PATH_FlennPrefs);
  if (!made) return made;
  return files->WriteText(PrefPath(key), value);
}

std::optional<int> FlennUtility::ParseInt(std::string_view text) {
  text = Trimmed(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Checking the digits here refuses a second sign, which from_chars would accept as a minus:
  // "--5" would otherwise parse as 5.
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  // Read as a wider number so that INT_MIN parses and anything beyond the 32-bit range does not.
  long long magnitude = 0;
  // For "-2147483648" the magnitude 2147483648 does not fit an int but does fit here, and negating
  // it gives INT_MIN. A number too long even for long long comes back as an error and is refused.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  long long value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<float> FlennUtility::ParseFloat(std::string_view text) {
  text = Trimmed(text);
  // Collects the number in the form from_chars accepts: a leading "+" is dropped, "-" is kept and
  // grouping commas are left out. "+1,234.5e2" becomes "1234.5e2" and reads as 123450. The
  // position of the commas is not checked, so "1,2" reads as 12.
  std::string plain;
  plain.reserve(text.size());
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') plain += '-';
    ++i;
  }
  // Grouping commas are allowed in the whole part only, and only after a digit.
  bool sawDigit = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      sawDigit = true;
      plain += c;
    } else if (c == ',' && sawDigit) {
      continue;
    } else {
      break;
    }
  }
  // Then [.digits][(e|E)[sign]digits] and nothing else: "inf", "nan", hex and stray signs are not
  // numbers here.
  auto digitsAt = [&](size_t at) {
    size_t n = 0;
    while (at + n < text.size() && text[at + n] >= '0' && text[at + n] <= '9') ++n;
    return n;
  };
  if (i < text.size() && text[i] == '.') {
    size_t n = digitsAt(i + 1);
    // Digits are needed on at least one side of the point: "5." and ".5" pass, a lone "." does
    // not.
    if (n == 0 && !sawDigit) return std::nullopt;
    plain.append(text.substr(i, n + 1));
    i += n + 1;
  } else if (!sawDigit) {
    return std::nullopt;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t at = i + 1;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    size_t n = digitsAt(at);
    // An exponent mark must be followed by digits, so "1e" and "1e+" are refused instead of being
    // read as 1.
    if (n == 0) return std::nullopt;
    plain.append(text.substr(i, at + n - i));
    i = at + n;
  }
  if (i != text.size()) return std::nullopt;
  float value = 0;
  auto [end, error] =
      std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::general);
  // Text can have the right form and still not fit a float: "1e40" is refused here, so callers
  // never receive an infinity.
  if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string FlennUtility::FloatText(float value) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return "0";
  return std::string(buffer, end);
}

int FlennUtility::GetInt(std::string_view key) {
  std::optional<std::string> text = ReadString(key);
  if (!text) return 0;
  return ParseInt(*text).value_or(0);
}

engine::FileStatus FlennUtility::SetInt(std::string_view key, int value) {
  return SetString(key, std::to_string(value));
}

float FlennUtility::GetFloat(std::string_view key) {
  std::optional<std::string> text = ReadString(key);
  if (!text) return 0;
  return ParseFloat(*text).value_or(0.0f);
}

engine::FileStatus FlennUtility::SetFloat(std::string_view key, float value) {
  return SetString(key, FloatText(value));
}

// ---------------------------------------------------------------------------------------------

engine::Vector2 FlennUtility::GetDPI() {
  if (engine::Device::platform() == engine::DevicePlatform::Android) return engine::Device::displayDpi();
  float dpi = engine::Screen::dpi();
  return engine::Vector2(dpi, dpi);
}

engine::Vector2 FlennUtility::GetResolution() {
  return engine::Vector2(static_cast<float>(engine::Screen::width()),
                         static_cast<float>(engine::Screen::height()));
}

engine::Vector3 FlennUtility::GetActualLadscapeScreenSize() {
  engine::Vector2 dpi = GetDPI();
  float w = static_cast<float>(engine::Screen::width()) / dpi.x * INCH_TO_CM;
  float h = static_cast<float>(engine::Screen::height()) / dpi.y * INCH_TO_CM;
  // A 2400 x 1080 screen at 400 dpi gives 2400 / 400 * 2.54 = 15.24 cm and 6.86 cm, with a
  // diagonal of about 16.71 cm. Each side is converted with the dpi of its own axis before the two
  // are ordered, so unequal densities stay with the right side.
  return engine::Vector3(std::max(w, h), std::min(w, h), std::sqrt(w * w + h * h));
}

float FlennUtility::GetAdjustment(float baseDistance) {
  return GetAdjustment(baseDistance, DEFAULT_LENS_POS);
}

float FlennUtility::GetAdjustment(float baseDistance, float baseScreenPos) {
  // Written as a negated comparison so that NaN is caught too, along with zero and negative bases.
  // For a base of 10.4, a screen 15.24 wide and a lens position of 5.2, the result is 4.84 / 10.4
  // * 5.2 = 2.42; a narrower screen gives a negative value.
  if (!(baseDistance > 0)) return 0;
  float width = GetActualLadscapeScreenSize().x;
  return (width - baseDistance) / baseDistance * baseScreenPos;
}

FlennUtility::FlennClicker FlennUtility::WhichButtonClicked(const engine::Vector3& touchPosition) {
  // Integer division: a width of 1081 gives 540, so x = 540 is left and x = 540.5 is right.
  int half = engine::Screen::width() / 2;
  return touchPosition.x > static_cast<float>(half) ? FlennClicker::RIGHT_BUTTON : FlennClicker::LEFT_BUTTON;
}

bool FlennUtility::IsEditor() { return engine::Device::isEditor(); }

bool FlennUtility::IsMobileDevice() { return engine::Device::isMobile(); }

bool FlennUtility::IsValidTouch(const engine::Touch& touch) {
  // Later phases of the same touch are refused, so a finger that is held or moved counts once.
  return touch.phase == engine::TouchPhase::Began;
}

std::string FlennUtility::GetDebugString(std::string_view msg) { return "Flenn_" + std::string(msg); }

}  // namespace FlennCube
