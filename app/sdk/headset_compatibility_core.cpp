/*
 * Reads and selects lens profiles, and keeps the headset library on disk in step with the server.
 * Awake sets the server address and prepares the folders; Start then copies in the bundled
 * default, schedules the version check and loads the library into memory. CheckUpdate hands over
 * to UpdateFiles through newVersion when the server's version differs, and UpdateFiles prunes,
 * downloads and reloads. A failed request or refused reply schedules the same stage again by name.
 * The new version and the day stamp are stored only at the end of UpdateFiles, so an update that
 * stops midway is later repeated from its list.
 */
#include "app/sdk/headset_compatibility_core.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/remote/flenn_cube_core.h"
#include "app/sdk/download_limits.h"
#include "app/sdk/flenn_utility.h"
#include "app/sdk/sdk_requests.h"
#include "engine/assets/text_asset.h"
#include "engine/assets/texture.h"
#include "engine/content/resource_store.h"
#include "engine/platform/http.h"
#include "engine/platform/network.h"
#include "engine/platform/persistent_files.h"
#include "engine/platform/platform.h"
#include "engine/platform/screen.h"

namespace FlennCube {

namespace {

// The FlennCube:: qualifier reaches the shared function; unqualified, the lookup would stop at
// this one, which takes no argument. The result can be null, so callers test it.
engine::Platform* RunningPlatform() { return FlennCube::RunningPlatform("HeadsetCompatibilityCore"); }

engine::PersistentFiles* Files() { return PlatformFiles("HeadsetCompatibilityCore"); }

// Joins without checking, so the name must come from a folder listing, be the built-in default or
// have passed IsPlainName. "Flenn" gives "/pbsdkdata/headset/thumb/Flenn.thumb".
std::string ThumbPath(std::string_view name) {
  return std::string(HeadsetCompatibilityCore::PATH_HeadsetThumbFile) + std::string(name) + ".thumb";
}

std::string ConfPath(std::string_view name) {
  return std::string(HeadsetCompatibilityCore::PATH_HeadsetConfFile) + std::string(name) + ".conf";
}

// The deepest nesting of arrays and objects in JSON text, counted without parsing it (brackets
// inside strings do not count), so a reply of nested arrays is refused before it becomes a tree
// of many times its size. Text that is not JSON gets some figure; the parser refuses it after.
int JsonNesting(std::string_view json) {
  // For {"a":"[[","b":[1]} the brace makes depth 1, the brackets inside the string are skipped and
  // the real one makes 2, so the result is 2.
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < json.size(); ++i) {
    char c = json[i];
    if (inString) {
      // Steps over the escaped character, so that \" does not end the string and expose the
      // brackets after it to the count.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      // Depth may drop below 0 on a stray closer and then undercount what follows; that is
      // harmless to the limit, because the parser stops at the same closer.
      --depth;
    }
  }
  return deepest;
}

// The headset names of the library: every "<name>.thumb", those starting with "." too (the
// wildcard alone would hide them, and they would be written but never listed or removed).
engine::FileResult<std::vector<std::string>> ListThumbnails(engine::PersistentFiles& files) {
  engine::FileResult<std::vector<std::string>> listed =
      files.List(HeadsetCompatibilityCore::PATH_HeadsetThumbFile, "*.thumb");
  // Either listing failing fails the whole call, so a caller gets the full set of names or an
  // error, not half of them.
  if (!listed) return listed;
  engine::FileResult<std::vector<std::string>> dotted =
      files.List(HeadsetCompatibilityCore::PATH_HeadsetThumbFile, ".*.thumb");
  if (!dotted) return dotted;
  listed.value->insert(listed.value->end(), dotted.value->begin(), dotted.value->end());
  // The two listings are merged into one order by character value, which puts names starting with
  // "." ahead of those starting with a letter or digit.
  std::sort(listed.value->begin(), listed.value->end());
  return listed;
}

// Reads {"x": n, "y": n[, "z": n]} into `out` (count components); a missing key keeps its value.
bool ReadVector(const nlohmann::json& value, float* out, int count, const std::string& where,
                std::string* error) {
  if (!value.is_object()) {
    *error = where + " is not an object";
    return false;
  }
  // Three names, so count must not exceed 3.
  static const char* names[] = {"x", "y", "z"};
  for (int i = 0; i < count; ++i) {
    auto it = value.find(names[i]);
    if (it == value.end()) continue;
    if (!it->is_number()) {
      *error = where + "." + names[i] + " is not a number";
      return false;
    }
    double d = it->get<double>();
    // Tested while still a double: 1e39 is a valid double but exceeds FLT_MAX, and converting it
    // to float would be undefined.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
      *error = where + "." + names[i] + " is out of range";
      return false;
    }
    out[i] = static_cast<float>(d);
  }
  return true;
}

// Checks only the keys it knows and ignores others. On failure `out` may already hold some of the
// entry's values, so the caller has to discard it.
bool ReadEntry(const nlohmann::json& entry, HeadsetsConfigurationData& out, const std::string& where,
               std::string* error) {
  if (!entry.is_object()) {
    *error = where + " is not an object";
    return false;
  }
  struct Vector2Key {
    const char* key;
    engine::Vector2* target;
  };
  for (Vector2Key v : {Vector2Key{"size", &out.size}, Vector2Key{"positions", &out.positions},
                       Vector2Key{"distortionCoefficients", &out.distortionCoefficients}}) {
    auto it = entry.find(v.key);
    if (it == entry.end()) continue;
    // Starts from the target's present values, so {"size": {"x": 5}} changes x and leaves y at its
    // default. Working on a copy also keeps a half-read vector out of the entry.
    float xy[2] = {v.target->x, v.target->y};
    if (!ReadVector(*it, xy, 2, where + "." + v.key, error)) return false;
    *v.target = engine::Vector2(xy[0], xy[1]);
  }
  if (auto it = entry.find("deviceScreen"); it != entry.end()) {
    float xyz[3] = {out.deviceScreen.x, out.deviceScreen.y, out.deviceScreen.z};
    if (!ReadVector(*it, xyz, 3, where + ".deviceScreen", error)) return false;
    out.deviceScreen = engine::Vector3(xyz[0], xyz[1], xyz[2]);
  }
  if (auto it = entry.find("ignorDpi"); it != entry.end()) {
    if (!it->is_boolean()) {
      *error = where + ".ignorDpi is not true or false";
      return false;
    }
    out.ignorDpi = it->get<bool>();
  }
  return true;
}

// Truncation towards zero, or none when the value has no int form (so it matches no screen).
std::optional<int> Truncated(float value) {
  if (!std::isfinite(value)) return std::nullopt;
  float t = std::trunc(value);
  // INT_MAX has no exact float form and rounds up to 2147483648, one past the int range, hence >=
  // here. INT_MIN is exact, so it is still accepted. 1920.7 becomes 1920.
  if (t < static_cast<float>(INT_MIN) || t >= static_cast<float>(INT_MAX)) return std::nullopt;
  return static_cast<int>(t);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Profiles

HeadsetProfileParse HeadsetsConfigurationDataList::Parse(std::string_view json, std::string_view source) {
  HeadsetProfileParse result;
  std::string prefix = "Headset profile " + std::string(source) + ": ";
  // The size and nesting checks come before the parse because the parser would otherwise build the
  // whole tree, at a cost in memory and stack, before anything could be refused.
  if (json.size() > limits::kProfileBytes) {
    result.error = prefix + std::to_string(json.size()) + " bytes, more than the " +
                   std::to_string(limits::kProfileBytes) + " a profile may have";
    return result;
  }
  if (JsonNesting(json) > limits::kProfileNesting) {
    result.error = prefix + "nested more than " + std::to_string(limits::kProfileNesting) + " deep";
    return result;
  }
  // With exceptions off, a syntax error comes back as a discarded value, which has to be tested
  // before the root is used.
  nlohmann::json root = nlohmann::json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) {
    result.error = prefix + "not valid JSON";
    return result;
  }
  if (!root.is_object()) {
    result.error = prefix + "the root is not an object";
    return result;
  }
  auto list = root.find("headsetList");
  if (list == root.end() || !list->is_array()) {
    result.error = prefix + "headsetList is missing or not a list";
    return result;
  }
  // An empty list is an error so that a successful parse gives WhichToUse at least one entry to
  // fall back on.
  if (list->empty()) {
    result.error = prefix + "headsetList is empty";
    return result;
  }
  std::vector<HeadsetsConfigurationData> entries;
  entries.reserve(list->size());
  for (size_t i = 0; i < list->size(); ++i) {
    // A fresh entry each time round, so keys left out take the defaults and not the previous
    // entry's values.
    HeadsetsConfigurationData entry;
    std::string error;
    // One bad entry refuses the whole profile. The index goes into the message, as in
    // "headsetList[2].size.y is not a number".
    if (!ReadEntry((*list)[i], entry, "headsetList[" + std::to_string(i) + "]", &error)) {
      result.error = prefix + error;
      return result;
    }
    entries.push_back(entry);
  }
  // Set only here, after every entry was read, so callers can take the presence of headsetList as
  // success.
  result.headsetList = std::move(entries);
  return result;
}

// With entries A (all 0) and B (1920, 1080, dpi ignored), a 1920 x 1080 screen gets B wherever it
// stands in the list, and a 1280 x 720 screen gets A. If B were the only entry, the smaller screen
// would get B as well, being the first. An empty list yields a default-constructed entry.
HeadsetsConfigurationData HeadsetCompatibilityCore::WhichToUse(
    const std::vector<HeadsetsConfigurationData>& list, int screenX, int screenY, float dpi) {
  if (list.empty()) return HeadsetsConfigurationData{};
  HeadsetsConfigurationData chosen = list.front();
  for (const HeadsetsConfigurationData& entry : list) {
    if (entry.deviceScreen == engine::Vector3::zero()) {
      chosen = entry;  // the last any-screen entry wins among them
      continue;
    }
    // The first exact match returns at once, so order matters between two entries for the same
    // screen. A side without an int form is an empty optional and equals no screen side. The dpi
    // is compared as an exact float: 400 does not match 400.5.
    if (Truncated(entry.deviceScreen.x) == screenX && Truncated(entry.deviceScreen.y) == screenY &&
        (entry.ignorDpi || entry.deviceScreen.z == dpi)) {
      return entry;
    }
  }
  return chosen;
}

// "A,,B" gives "A", "" and "B"; a trailing comma adds a final empty name, and empty text gives a
// single empty name, so the result is not empty.
std::vector<std::string> HeadsetCompatibilityCore::SplitHeadsetList(std::string_view list) {
  std::vector<std::string> names;
  size_t at = 0;
  while (true) {
    size_t comma = list.find(',', at);
    names.emplace_back(list.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
    if (comma == std::string_view::npos) return names;
    at = comma + 1;
  }
}

// Headset names become file names just as preference keys do, so both share one rule.
bool HeadsetCompatibilityCore::IsPlainName(std::string_view name) { return FlennUtility::IsValidKey(name); }

// Reads and parses the file again on each call, so a profile replaced by an update takes effect
// without any cache to refresh.
std::optional<std::vector<HeadsetsConfigurationData>> HeadsetCompatibilityCore::ReadProfile(
    std::string_view name) const {
  if (!IsPlainName(name)) return std::nullopt;
  engine::PersistentFiles* files = Files();
  if (!files) return std::nullopt;
  std::string path = ConfPath(name);
  // A missing file is the normal state of an unsupported headset and is not logged, unlike one
  // that cannot be read or parsed.
  if (!files->FileExists(path)) return std::nullopt;
  engine::FileResult<std::string> read = files->ReadText(path);
  if (!read) {
    engine::Log::Error(LogText(read.error));
    return std::nullopt;
  }
  HeadsetProfileParse parsed =
      HeadsetsConfigurationDataList::Parse(*read.value, "\"" + LogText(files->FullPath(path)) + "\"");
  if (!parsed.headsetList) {
    engine::Log::Error(parsed.error + "; the headset counts as having no profile");
    return std::nullopt;
  }
  // The move is written out because returning a member of a local would otherwise copy the list.
  return std::move(parsed.headsetList);
}

// Parses the whole profile, since a file that exists but is not usable must not count.
bool HeadsetCompatibilityCore::CheckConf(std::string_view name) const {
  return ReadProfile(name).has_value();
}

std::optional<HeadsetsConfigurationData> HeadsetCompatibilityCore::GetConf(std::string_view name) const {
  std::optional<std::vector<HeadsetsConfigurationData>> list = ReadProfile(name);
  if (!list) return std::nullopt;
  // screenX and screenY are 0 until Start has run, so an entry for a real screen size cannot match
  // before then. The dpi is read at each call.
  return WhichToUse(*list, screenX, screenY, engine::Screen::dpi());
}

// Year 2001, month 2, day 3 gives 20010203. A later day always gives a larger number, which lets
// CheckUpdate compare days with >=.
int HeadsetCompatibilityCore::DayNumber(const engine::DateTime& local) {
  return local.year * 10000 + local.month * 100 + local.day;
}

// ---------------------------------------------------------------------------------------------
// Library

void HeadsetCompatibilityCore::FirstRunCopy() {
  engine::PersistentFiles* files = Files();
  // The default's profile file marks the copy as done, so a version downloaded since is not
  // overwritten. If an update removed the default headset, its profile is gone and the next start
  // copies it in again.
  if (!files || files->FileExists(ConfPath(kDefaultHeadset))) return;
  auto conf = LoadBundledDefault("HeadsetCompatibilityCore", "FlennConf", "the default headset profile");
  if (!conf) return;
  auto thumb = LoadBundledDefault("HeadsetCompatibilityCore", "FlennThumb", "the default headset thumbnail");
  if (!thumb) return;
  // The profile first: the thumbnail is what makes the headset exist, and it should never be
  // listed without its profile.
  files->WriteBytes(ConfPath(kDefaultHeadset), conf->bytes());
  files->WriteBytes(ThumbPath(kDefaultHeadset), thumb->bytes());
  // Both handles are let go first, so that they no longer hold the two assets when the unused ones
  // are released.
  conf.reset();
  thumb.reset();
  engine::ResourceStore::Current()->ReleaseUnusedAssets();
}

void HeadsetCompatibilityCore::LoadHeadsets(bool isInitDelay) {
  // Empties the list in place: the reference from GetHeadsets stays valid, but references to its
  // elements do not survive a reload.
  allHeadsets.clear();
  if (engine::PersistentFiles* files = Files()) {
    engine::FileResult<std::vector<std::string>> listed = ListThumbnails(*files);
    if (!listed) engine::Log::Error(LogText(listed.error));
    // After a failed listing the loop runs over nothing, and the library in memory stays empty
    // while the files are untouched.
    for (const std::string& file : listed.value.value_or(std::vector<std::string>{})) {
      HeadsetsButtonData entry;
      // Cuts the 6 characters of ".thumb": "Flenn.thumb" has 11 and leaves "Flenn".
      entry.name = file.substr(0, file.size() - std::string_view(".thumb").size());
      engine::FileResult<std::vector<std::uint8_t>> bytes = files->ReadBytes(ThumbPath(entry.name));
      if (!bytes) {
        engine::Log::Error(LogText(bytes.error));
        continue;
      }
      entry.thumb = std::move(*bytes.value);
      entry.isSupported = ReadProfile(entry.name).has_value();
      allHeadsets.push_back(std::move(entry));
    }
  }
  if (isInitDelay) {
    Invoke("SetReady", kReadyDelaySeconds);
  } else {
    // A reload may finish while the first load's delayed SetReady is still pending; the flag is
    // set here directly, so that call is dropped.
    CancelInvoke("SetReady");
    isDataReady = true;
  }
}

void HeadsetCompatibilityCore::SetReady() { isDataReady = true; }

void HeadsetCompatibilityCore::RemoveUnsupport(const std::vector<std::string>& names) {
  engine::PersistentFiles* files = Files();
  if (!files) return;
  engine::FileResult<std::vector<std::string>> listed = ListThumbnails(*files);
  // Without a listing nothing is deleted.
  if (!listed) return;
  for (const std::string& file : *listed.value) {
    std::string name = file.substr(0, file.size() - std::string_view(".thumb").size());
    // With A and B on disk and B and C in the list, A is deleted and B kept; C is left for the
    // download loop.
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    files->Delete(ThumbPath(name));
    if (files->FileExists(ConfPath(name))) files->Delete(ConfPath(name));
  }
}

// ---------------------------------------------------------------------------------------------
// Lifecycle and update

void HeadsetCompatibilityCore::Awake() {
  // A second instance must leave before s_instance is assigned, or it would displace the first. No
  // member may be used after DestroyImmediate.
  if (instance()) {
    engine::Log::Error("More than 1 HeadsetCompatibilityCore!!!");
    world()->DestroyImmediate(this);
    return;
  }
  debug = debug || FlennCubeCore::CurrentDebugMode();
  std::string server;
  if (engine::Platform* platform = RunningPlatform()) server = ServerBase(platform->settings().dataServer);
  // The server folder follows the core's debug mode alone; setting this component's own `debug`
  // only turns on the log lines.
  if (FlennCubeCore::CurrentDebugMode()) {
    engine::Log::Warning("Set To Debug mode");
    URL_Com = server + std::string(kDebugPath);
  } else {
    engine::Log::Warning("Set To Run mode");
    URL_Com = server + std::string(kRunPath);
  }
  s_instance = this;
  if (engine::PersistentFiles* files = Files()) {
    // The folders are made here because Start already writes the default headset into them.
    files->CreateDirectory(PATH_HeadsetThumbFile);
    files->CreateDirectory(PATH_HeadsetConfFile);
    files->CreateDirectory(PATH_FlennPrefs);
    // Downloads killed between their write and their rename.
    files->RemoveTemporaryFiles(PATH_HeadsetThumbFile);
    files->RemoveTemporaryFiles(PATH_HeadsetConfFile);
  }
}

void HeadsetCompatibilityCore::Start() {
  // Longer side first whatever the orientation, matching the order in deviceScreen: 1080 x 1920 is
  // stored as 1920 and 1080.
  screenX = std::max(engine::Screen::width(), engine::Screen::height());
  screenY = std::min(engine::Screen::width(), engine::Screen::height());
  currVersion = FlennUtility::GetString("FlennHeadsetVersion");
  // Has to run before LoadHeadsets below, so that the default headset is in the first list.
  FirstRunCopy();
  // No stored version means no update has completed yet, so the check starts at once and not after
  // the delay.
  if (currVersion.empty()) {
    StartCheckUpdate();
  } else {
    Invoke("StartCheckUpdate", kFirstCheckDelaySeconds);
  }
  LoadHeadsets(true);
}

void HeadsetCompatibilityCore::StartCheckUpdate() {
  engine::Platform* platform = RunningPlatform();
  if (platform && platform->network().isReachable()) {
    StartRoutine(CheckUpdate());
  } else {
    Invoke("StartCheckUpdate", kCheckRetrySeconds);
  }
}

void HeadsetCompatibilityCore::StartUpdateFiles() {
  engine::Platform* platform = RunningPlatform();
  if (platform && platform->network().isReachable()) {
    StartRoutine(UpdateFiles());
  } else {
    Invoke("StartUpdateFiles", kFilesRetrySeconds);
  }
}

engine::Routine HeadsetCompatibilityCore::CheckUpdate() {
  currentTime = DayNumber(engine::Clock::Now());
  int lastTime = FlennUtility::GetInt("HeadsetCompatibilityCheckTime");
  // The stamp is written only when UpdateFiles completes. A check that finds the same version
  // leaves it alone, so the next start asks the server again. A missing stamp reads as 0 and lets
  // the check go on.
  if (lastTime >= currentTime) co_return;  // a complete download today already
  engine::Platform* platform = RunningPlatform();
  if (!platform) co_return;
  std::shared_ptr<engine::HttpRequest> request =
      GetLimited(*platform, URL_Com + "?action=version", limits::kVersionBytes);
  co_await engine::WaitFor{request};
  if (RequestFailed(*request)) {
    if (debug) engine::Log::Error("mywww.error - " + RequestErrorText(*request));
    Invoke("StartCheckUpdate", kCheckRetrySeconds);
    co_return;
  }
  std::string version = request->text();
  if (std::string refusal = VersionTextRefusal(version); !refusal.empty()) {
    engine::Log::Error("error - Headset version reply refused, the library stays: " + refusal + " (\"" +
                       LogText(version.substr(0, 64)) + "\")");
    Invoke("StartCheckUpdate", kCheckRetrySeconds);
    co_return;
  }
  // Tests for a difference, not for a higher version, so the server can also move devices back to
  // an earlier library.
  if (version != currVersion) {
    // Kept in a member because UpdateFiles reads it at its end, possibly after several retries.
    newVersion = std::move(version);
    StartUpdateFiles();
  } else if (debug) {
    engine::Log::Warning("DB Version Are Same");
  }
}

// Only logs and schedules; the caller must co_return right after, or the failed run would carry on
// alongside its retry.
void HeadsetCompatibilityCore::UpdateFailed(const std::string& what, bool always) {
  if (debug || always) engine::Log::Error("error - " + what);
  Invoke("StartUpdateFiles", kFilesRetrySeconds);
}

engine::Routine HeadsetCompatibilityCore::UpdateFiles() {
  engine::Platform* platform = RunningPlatform();
  if (!platform) co_return;
  if (debug) engine::Log::Info("Start File Update");
  std::shared_ptr<engine::HttpRequest> listRequest =
      GetLimited(*platform, URL_Com + "?action=file&arg=list", limits::kHeadsetListBytes);
  co_await engine::WaitFor{listRequest};
  if (RequestFailed(*listRequest)) {
    // A reply over the size limit is logged even outside debug mode, unlike ordinary network
    // errors.
    UpdateFailed("Download list Server Error: " + RequestErrorText(*listRequest), RequestTooLarge(*listRequest));
    co_return;
  }
  std::vector<std::string> names = SplitHeadsetList(listRequest->text());
  listRequest.reset();
  if (names.size() > limits::kMaxHeadsets) {
    UpdateFailed("Download list refused: " + std::to_string(names.size()) + " names, more than the " +
                     std::to_string(limits::kMaxHeadsets) + " a library may hold",
                 true);
    co_return;
  }
  // Removing stale headsets trusts the list: one that is not a list of names (an HTML page) must
  // not empty the library.
  for (const std::string& name : names) {
    // Empty names pass, since a stray comma produces them; the download loop skips them.
    if (std::string refusal = VersionTextRefusal(name); !name.empty() && !refusal.empty()) {
      UpdateFailed("Download list refused, the library stays: a name " + refusal + " (\"" +
                       LogText(name.substr(0, 64)) + "\")",
                   true);
      co_return;
    }
  }
  // Comes after every check of the list, because the deletions cannot be undone by a later
  // failure; headsets still listed keep their files meanwhile.
  RemoveUnsupport(names);

  for (const std::string& name : names) {
    if (name.empty() || !IsPlainName(name)) continue;
    // Fetched again after each wait, as the platform may have gone while the routine was
    // suspended.
    platform = RunningPlatform();
    if (!platform) co_return;
    std::shared_ptr<engine::HttpRequest> thumbRequest = GetLimited(
        *platform, URL_Com + "?action=file&arg=" + QueryValue(name) + ".thumb", limits::kThumbnailBytes);
    co_await engine::WaitFor{thumbRequest};
    if (RequestFailed(*thumbRequest)) {
      UpdateFailed("Download " + LogText(name) + ".thumb Server Error: " + RequestErrorText(*thumbRequest),
                   RequestTooLarge(*thumbRequest));
      co_return;
    }
    platform = RunningPlatform();
    if (!platform) co_return;
    std::shared_ptr<engine::HttpRequest> confRequest = GetLimited(
        *platform, URL_Com + "?action=file&arg=" + QueryValue(name) + ".conf", limits::kProfileBytes);
    co_await engine::WaitFor{confRequest};
    if (RequestFailed(*confRequest)) {
      UpdateFailed("Download " + LogText(name) + ".conf Server Error: " + RequestErrorText(*confRequest),
                   RequestTooLarge(*confRequest));
      co_return;
    }
    // The picker decodes the thumbnail; what does not decode (a page of text from a captive
    // portal, a cut-off picture) must not replace a picture.
    if (engine::Decoded<engine::Texture2D> picture = engine::DecodeImage(thumbRequest->bytes()); !picture.ok()) {
      UpdateFailed("Download " + LogText(name) + ".thumb refused: it is not a picture (" + LogText(picture.error) + ")",
                   true);
      co_return;
    }
    // Reached only with both replies in hand and the picture decoded, so a failed download leaves
    // this headset's existing files as they were.
    engine::PersistentFiles* files = Files();
    if (!files) co_return;
    std::string profile = confRequest->text();
    if (profile != "none") {
      HeadsetProfileParse parsed =
          HeadsetsConfigurationDataList::Parse(profile, "downloaded " + LogText(name) + ".conf");
      // An unusable profile does not stop the update: the thumbnail is still written and the loop
      // goes on to the next name.
      if (parsed.headsetList) {
        files->WriteBytes(ConfPath(name), confRequest->bytes());
      } else {
        engine::Log::Error(parsed.error + "; not written");
      }
    }
    // Written after the profile, in the same order as in FirstRunCopy, and as the downloaded
    // bytes; the decoded picture served only as a check.
    files->WriteBytes(ThumbPath(name), thumbRequest->bytes());
  }

  if (debug) engine::Log::Info("Done All File Download");
  currVersion = newVersion;
  FlennUtility::SetString("FlennHeadsetVersion", newVersion);
  // currentTime dates from CheckUpdate, so an update whose retries run past midnight is stamped
  // with the day of its check.
  FlennUtility::SetInt("HeadsetCompatibilityCheckTime", currentTime);
  LoadHeadsets(false);
}

}  // namespace FlennCube
