#pragma once
// The headset profile store: a local library of phone headsets, each a thumbnail picture and a
// profile file listing lens settings for one or more phone screens, kept up to date from the
// headset data server at most once a day in the background, with retries.
//
// Library (under the persistent data folder):
//   "/pbsdkdata/headset/thumb/<name>.thumb"   the picture, PNG or JPEG; makes the headset exist
//   "/pbsdkdata/headset/conf/<name>.conf"     the profile JSON; makes it supported
// The default headset "Flenn" ships in the resources "FlennConf" and "FlennThumb" and is copied
// in on the first run.
//
// A profile that is not valid JSON, or whose list is empty, counts as no profile: the headset is
// listed as unsupported and GetConf answers none (the reason is logged). A downloaded profile
// that is not usable is not written; an older profile of that headset stays, as for "none".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/platform/clock.h"

namespace FlennCube {

// One library entry.
struct HeadsetsButtonData {
  std::string name;                 // the thumbnail's file name without ".thumb"
  std::vector<std::uint8_t> thumb;  // the thumbnail file's bytes
  bool isSupported = false;         // a usable profile exists
};

// One profile entry; the unit the lens takes.
struct HeadsetsConfigurationData {
  engine::Vector2 size;                    // width and height of each eye mesh
  engine::Vector2 positions;               // x: centre-to-centre distance of the eyes
  engine::Vector2 distortionCoefficients;  // x: k1, y: k2
  engine::Vector3 deviceScreen;            // long side px, short side px, dpi; all 0: any screen
  bool ignorDpi = true;                    // the dpi is not compared

  bool operator==(const HeadsetsConfigurationData&) const = default;
};

struct HeadsetProfileParse {
  std::optional<std::vector<HeadsetsConfigurationData>> headsetList;  // empty on failure
  std::string error;                                                  // why, on failure
};

// The root of a profile file: {"headsetList": [entry, ...]}. An entry's keys are "size",
// "positions", "distortionCoefficients" ({"x", "y"}), "deviceScreen" ({"x", "y", "z"}) and
// "ignorDpi" (boolean); a key left out keeps the entry's default.
struct HeadsetsConfigurationDataList {
  std::vector<HeadsetsConfigurationData> headsetList;

  // Refuses text over the profile size limit or nested deeper than a profile may be (both
  // before parsing), text that is not JSON, a root or entry of the wrong shape, a value of the
  // wrong type or out of float range, and an empty list; `source` opens the error text.
  static HeadsetProfileParse Parse(std::string_view json, std::string_view source);
};

class HeadsetCompatibilityCore : public engine::Behaviour {
  ENGINE_COMPONENT(HeadsetCompatibilityCore, engine::Behaviour)

 public:
  static HeadsetCompatibilityCore* instance() { return s_instance.get(); }

  static constexpr std::string_view PATH_HeadsetThumbFile = "/pbsdkdata/headset/thumb/";
  static constexpr std::string_view PATH_HeadsetConfFile = "/pbsdkdata/headset/conf/";
  static constexpr std::string_view PATH_FlennPrefs = "/pbsdkdata/playerprefs/";
  static constexpr std::string_view kDefaultHeadset = "Flenn";
  static constexpr std::string_view kRunPath = "/PBSDK/HEADSETS2/";
  static constexpr std::string_view kDebugPath = "/PBSDK/HEADSETS2_Debug/";
  static constexpr float kReadyDelaySeconds = 3;
  static constexpr float kFirstCheckDelaySeconds = 2;
  static constexpr float kCheckRetrySeconds = 300;
  static constexpr float kFilesRetrySeconds = 120;

  bool debug = false;       // progress and error lines of the update (the core's debugMode)
  std::string URL_Com;      // base address of the headset data server, set at creation
  std::string currVersion;  // version of the library
  std::string newVersion;   // version the server offers
  int screenX = 0;          // the screen's long side in pixels, taken at the first frame
  int screenY = 0;          // and its short side
  int currentTime = 0;      // today as year * 10000 + month * 100 + day

  // The library as last loaded: the same list object every time, its contents replaced on reload.
  const std::vector<HeadsetsButtonData>& GetHeadsets() const { return allHeadsets; }
  bool dataIsReady() const { return isDataReady; }
  // Whether the headset has a usable profile.
  bool CheckConf(std::string_view name) const;
  // The profile entry for this screen, or none without a usable profile.
  std::optional<HeadsetsConfigurationData> GetConf(std::string_view name) const;
  // The entry that fits a screen: an exact screen match (dpi too unless ignored) wins; without
  // one the last any-screen entry; without that the first entry. `list` must not be empty.
  static HeadsetsConfigurationData WhichToUse(const std::vector<HeadsetsConfigurationData>& list, int screenX,
                                              int screenY, float dpi);
  // year * 10000 + month * 100 + day.
  static int DayNumber(const engine::DateTime& local);
  // The names of a downloaded list: the text split at ",", empty pieces kept (they are skipped
  // later, as are names that are not plain).
  static std::vector<std::string> SplitHeadsetList(std::string_view list);
  // Whether a downloaded headset name may become a file name: not empty, ".", "..", and without
  // "/", "\" or NUL.
  static bool IsPlainName(std::string_view name);

  void Awake() override;
  void Start() override;

  // Also run by name as deferred calls.
  void StartCheckUpdate();
  void StartUpdateFiles();
  void SetReady();

 private:
  void FirstRunCopy();
  void LoadHeadsets(bool isInitDelay);
  void RemoveUnsupport(const std::vector<std::string>& names);
  engine::Routine CheckUpdate();
  engine::Routine UpdateFiles();
  // The usable profile list of a headset, or none (a refusal is logged).
  std::optional<std::vector<HeadsetsConfigurationData>> ReadProfile(std::string_view name) const;
  // Retries the whole update later; the error line shows in debug mode, or `always`.
  void UpdateFailed(const std::string& what, bool always = false);

  std::vector<HeadsetsButtonData> allHeadsets;
  bool isDataReady = false;
  static inline engine::Ref<HeadsetCompatibilityCore> s_instance;
};

}  // namespace FlennCube
