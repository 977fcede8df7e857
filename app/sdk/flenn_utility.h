#pragma once
// The SDK's static utilities: the file-backed SDK preferences, screen metrics in physical units
// and a few input and platform predicates.
//
// File-backed preferences: every key is one text file in "/pbsdkdata/playerprefs/" under the
// persistent data folder, holding the whole value as UTF-8 text without a line end. The type is
// known only to the reader. Numbers are written and read in the classic "C" form (decimal point,
// no grouping on output), whatever the device's language, so a file written under one locale reads
// back the same under another. This store is separate from the engine's preference store.
//
// Keys become file names, so a key must be a plain file name: not empty, not "." or "..", and
// without "/", "\" or NUL. Any other key is refused with an error line and nothing is read or
// written (getters answer their missing-key default), so no key can reach outside the folder.
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/input.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/platform/persistent_files.h"

namespace FlennCube {

class FlennUtility {
 public:
  FlennUtility() = delete;

  static constexpr float IPHONE_WIDTH = 10.4f;     // landscape width (cm) of the reference iPhone
  static constexpr float ANDROID_WIDTH = 11.2f;    // the same for the reference Android phone
  static constexpr float DEFAULT_LENS_POS = 5.2f;  // default lens offset from the centre
  static constexpr float INCH_TO_CM = 2.54f;
  // Reference screens: landscape width, height and diagonal in centimetres.
  static inline const engine::Vector3 BASE_IPHONE_DIMENSION{10.4f, 5.8f, 11.9f};
  static inline const engine::Vector3 BASE_ANDROID_DIMENSION{11.2f, 6.3f, 12.85f};

  enum class FlennClicker { LEFT_BUTTON = 0, RIGHT_BUTTON = 1 };

  // --- file-backed preferences ---
  // The whole text of the key's file; "" when there is none.
  static std::string GetString(std::string_view key);
  // The text, or nothing when the key's file does not exist (or the key is refused). An existing
  // file that cannot be read is logged as an error and reads as missing.
  static std::optional<std::string> ReadString(std::string_view key);
  // Creates the folder (and its parents) when missing, then replaces the file atomically.
  static engine::FileStatus SetString(std::string_view key, std::string_view value);
  // 0 when missing or not a decimal integer (surrounding blanks and a leading sign allowed).
  static int GetInt(std::string_view key);
  static engine::FileStatus SetInt(std::string_view key, int value);
  // 0 when missing or not a finite number (surrounding blanks, a sign, "," grouping in the whole
  // part, a fraction and an exponent allowed).
  static float GetFloat(std::string_view key);
  // Written in the shortest form that reads back as exactly the same float.
  static engine::FileStatus SetFloat(std::string_view key, float value);

  // Whether `key` may name a preference file (see above). Logs nothing.
  static bool IsValidKey(std::string_view key);
  // The file's path below the persistent data folder, e.g. "/pbsdkdata/playerprefs/cubeScaleFactor".
  static std::string PrefPath(std::string_view key);
  static constexpr std::string_view PrefsFolder() { return PATH_FlennPrefs; }

  // The number parsers the preference getters use, for other readers of the same formats.
  static std::optional<int> ParseInt(std::string_view text);
  static std::optional<float> ParseFloat(std::string_view text);
  static std::string FloatText(float value);

  // --- screen metrics ---
  // Physical pixels per inch along x and y: the display's own density on Android, else the
  // screen's single dpi value in both.
  static engine::Vector2 GetDPI();
  static engine::Vector2 GetResolution();
  // (landscape width, landscape height, diagonal) in centimetres: the longer side first,
  // whatever the orientation.
  static engine::Vector3 GetActualLadscapeScreenSize();
  // (landscape width - baseDistance) / baseDistance * DEFAULT_LENS_POS (or baseScreenPos): how far
  // the lenses move for a screen wider or narrower than the reference. 0 for a base that is not
  // above 0, which no reference screen has.
  static float GetAdjustment(float baseDistance);
  static float GetAdjustment(float baseDistance, float baseScreenPos);

  // --- predicates ---
  // RIGHT_BUTTON when x lies right of half the screen width (the half taken in whole pixels);
  // a touch exactly on the half goes left.
  static FlennClicker WhichButtonClicked(const engine::Vector3& touchPosition);
  static bool IsEditor();
  static bool IsMobileDevice();
  static bool IsValidTouch(const engine::Touch& touch);  // just began
  static std::string GetDebugString(std::string_view msg);

 private:
  static constexpr std::string_view PATH_FlennPrefs = "/pbsdkdata/playerprefs/";
  static engine::PersistentFiles* Files(std::string_view operation, std::string_view key);
};

}  // namespace FlennCube
