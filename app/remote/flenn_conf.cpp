/*
 * Keeps a key/value configuration that starts from defaults, takes in a scrambled cache file and
 * is refreshed over HTTP. Creation loads the cache and completes the request address; the start
 * step compares the stored stamp with the clock and, when due, starts the request, which is tried
 * again later while offline or after a failure. Cache text and server replies both go through
 * ProcessData, which builds a merged copy and swaps it in only when the limits hold. An accepted
 * reply is stamped before it is saved, so both reach the cache together. One lazily built static
 * State holds everything, so it outlives any component.
 */
#include "app/remote/flenn_conf.h"

#include <cstdint>
#include <memory>
#include <optional>

#include "app/remote/conf_entries.h"
#include "app/remote/flenn_multi_target_core.h"
#include "app/sdk/download_limits.h"
#include "app/sdk/flenn_utility.h"
#include "app/sdk/sdk_requests.h"
#include "engine/platform/clock.h"
#include "engine/platform/device.h"
#include "engine/platform/http.h"
#include "engine/platform/network.h"
#include "engine/platform/persistent_files.h"
#include "engine/platform/platform.h"

namespace FlennCube {

namespace {

engine::Platform* RunningPlatform() { return FlennCube::RunningPlatform("FlennConf"); }

// --- UTF-8 <-> UTF-16, so the scrambling works on 16-bit units as the cache format defines.

std::u16string Utf16FromUtf8(std::string_view text) {
  // Malformed input still yields text: a byte that starts no valid sequence becomes U+FFFD and the
  // scan moves on by one byte. A sequence never gives more units than it has bytes, so the
  // reserved size is enough.
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  // The bounds test comes first, so a sequence cut off by the end of the text counts as malformed
  // instead of being read past the end.
  auto continuation = [&](size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
  };
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    char32_t cp = 0xFFFD;
    size_t length = 1;
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c <= 0xDF && continuation(i + 1)) {
      // Lead bytes 0xC0 and 0xC1 are left out above because they could only start overlong forms.
      // Example: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF && continuation(i + 1) && continuation(i + 2)) {
      char32_t v = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                   (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
      // Overlong forms and encoded surrogates are not UTF-8.
      if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
        cp = v;
        length = 3;
      }
    } else if (c >= 0xF0 && c <= 0xF4 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
      char32_t v = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 12) |
                   ((static_cast<unsigned char>(text[i + 2]) & 0x3Fu) << 6) |
                   (static_cast<unsigned char>(text[i + 3]) & 0x3Fu);
      // F0 can still lead an overlong form and F4 a value above 0x10FFFF. Failing here leaves
      // U+FFFD with length 1, so the continuation bytes that follow are replaced one by one as
      // well.
      if (v >= 0x10000 && v <= 0x10FFFF) {
        cp = v;
        length = 4;
      }
    }
    if (cp >= 0x10000) {
      // The 20 bits left after the subtraction are split ten and ten. Example: U+1F600 leaves
      // 0xF600, which gives D83D and DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += length;
  }
  return out;
}

// Does not look for surrogates itself; Utf8FromUtf16 joins pairs and replaces lone ones before
// calling it.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Undoes the split made by Utf16FromUtf8: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
      // 0x1F600. The extra step of i skips the low half, which would otherwise be taken for a lone
      // surrogate.
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(out, 0xFFFD);  // a lone surrogate has no UTF-8 form
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

// Changes ASCII letters only, so the result does not depend on the device's locale.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

// confName serves twice: as the ConfName parameter of the request and as the file name of the
// cache.
struct FlennConf::State {
  ConfEntries confData;
  std::string confName = "PBSDK";
  std::string URL_Com;
  std::string appId;
  std::string appVersion;
};

namespace {
// The defaults and the bare request address, from the running platform's settings (the
// built-in settings when none runs).
void SetDefaults(ConfEntries& confData, std::string& url, const std::string& confName) {
  engine::AppSettings settings;
  if (engine::Platform* platform = engine::Platform::Current()) settings = platform->settings();
  std::string site = ServerBase(settings.webSite);
  // Replaces the whole set, so keys that came from the cache or the server are gone after a reset.
  // LastTimeUpdate is not among the defaults, which makes a fresh configuration due for an update.
  confData = ConfEntries({
      {"LinkBuy", site + "/needacube"},
      {"LinkTry", site + "/download/file.php?f=paper-flenn-cube.pdf"},
      {"ShowTryIt", "true"},
      {"UpdateFrequency", "0"},
      {"Version", "1"},
  });
  url = ServerBase(settings.configServer) + "/check?ConfName=" + confName;
}
}  // namespace

FlennConf::State& FlennConf::state() {
  // Built at the first use and never replaced, so references handed out by the getters stay valid,
  // though what they refer to can change.
  static std::unique_ptr<State> s_state;
  if (!s_state) {
    s_state = std::make_unique<State>();
    SetDefaults(s_state->confData, s_state->URL_Com, s_state->confName);
  }
  return *s_state;
}

void FlennConf::ResetStaticState() {
  State& s = state();
  // The app's identity is a fact of the process, not of the configuration: it stays.
  SetDefaults(s.confData, s.URL_Com, s.confName);
}

void FlennConf::SetAppIdentity(std::string appId, std::string appVersion) {
  state().appId = std::move(appId);
  state().appVersion = std::move(appVersion);
}

const FlennConf::Entries& FlennConf::confData() { return state().confData.list(); }
const std::string& FlennConf::confName() { return state().confName; }
const std::string& FlennConf::URL_Com() { return state().URL_Com; }

int FlennConf::GetInt(std::string_view key) {
  const std::string* value = state().confData.Find(key);
  return value ? FlennUtility::ParseInt(*value).value_or(0) : -1;
}

std::string FlennConf::GetString(std::string_view key) {
  const std::string* value = state().confData.Find(key);
  return value ? *value : std::string();
}

bool FlennConf::GetBool(std::string_view key, bool defaultValue) {
  const std::string* value = state().confData.Find(key);
  return value ? Lower(*value) == "true" : defaultValue;
}

std::string FlennConf::EncryptDecrypt(std::string_view textToEncrypt, int key) {
  std::u16string units = Utf16FromUtf8(textToEncrypt);
  // Only the low byte of each unit changes. A surrogate therefore stays in its own half's range
  // and other units never become surrogates, so valid text survives the trip through UTF-8 and a
  // second pass restores it.
  char16_t mask = static_cast<char16_t>(key & 0xFF);
  for (char16_t& unit : units) unit = static_cast<char16_t>(unit ^ mask);
  return Utf8FromUtf16(units);
}

std::string FlennConf::EncryptDecrypt(std::string_view textToEncrypt) {
  engine::AppSettings defaults;
  int key = defaults.confScrambleKey;
  if (engine::Platform* platform = engine::Platform::Current()) key = platform->settings().confScrambleKey;
  return EncryptDecrypt(textToEncrypt, key);
}

void FlennConf::InsertValue(std::string key, std::string value) {
  state().confData.Insert(std::move(key), std::move(value));
}

bool FlennConf::ProcessData(std::string_view dataTp, std::string_view source) {
  // Every check before anything changes: a refused record leaves the entries (and so the cache)
  // as they were.
  auto refuse = [&](const std::string& why) {
    engine::Log::Error("FlennConf: " + std::string(source) + " refused, the configuration stays: " + why);
    return false;
  };
  if (dataTp.size() > limits::kConfigurationBytes)
    return refuse(std::to_string(dataTp.size()) + " bytes, more than the " +
                  std::to_string(limits::kConfigurationBytes) + " allowed");
  ConfEntries::List entries = ParseRecord(dataTp);
  if (entries.size() > limits::kConfigurationEntries)
    return refuse(std::to_string(entries.size()) + " entries, more than the " +
                  std::to_string(limits::kConfigurationEntries) + " allowed");
  // Working on a copy lets the limits judge the full result. Existing keys do not raise the count:
  // the five defaults merged with a reply holding Version and LastTimeUpdate give six entries.
  ConfEntries merged = state().confData;
  for (auto& [key, value] : entries) merged.Insert(std::move(key), std::move(value));
  // The merged entries are what the cache holds, so they keep to the same limits and the next
  // start can read the cache back.
  if (merged.size() > limits::kConfigurationEntries)
    return refuse("the merged configuration would hold " + std::to_string(merged.size()) +
                  " entries, more than the " + std::to_string(limits::kConfigurationEntries) + " allowed");
  if (std::string record = merged.Record(); record.size() > limits::kConfigurationBytes)
    return refuse("the merged configuration would take " + std::to_string(record.size()) +
                  " bytes, more than the " + std::to_string(limits::kConfigurationBytes) + " allowed");
  state().confData = std::move(merged);
  return true;
}

std::string FlennConf::CachePath() { return std::string(kCacheFolder) + confName(); }

void FlennConf::SaveToFile() {
  engine::Platform* platform = RunningPlatform();
  if (!platform) return;
  engine::PersistentFiles& files = platform->files();
  // No failure is reported to the caller; the entries in memory stay as they are and keep serving
  // the run.
  if (!files.CreateDirectory(kCacheFolder)) return;
  files.WriteText(CachePath(), EncryptDecrypt(state().confData.Record()));
}

void FlennConf::LoadFromFIle() {
  engine::Platform* platform = RunningPlatform();
  if (!platform) return;
  engine::PersistentFiles& files = platform->files();
  files.RemoveTemporaryFiles(kCacheFolder);  // a save killed before its rename
  // Without a cache the current entries are written out at once, so the next start finds a file.
  if (!files.FileExists(CachePath())) {
    SaveToFile();
    return;
  }
  engine::FileResult<std::string> read = files.ReadText(CachePath());
  if (!read) {
    // Left as it is: the defaults serve this run, and the next data reply rewrites it.
    engine::Log::Error(LogText(read.error));
    return;
  }
  // Scrambling can make a unit of the record up to three bytes of the file.
  if (read.value->size() > 3 * limits::kConfigurationBytes) {
    engine::Log::Error("FlennConf: the cache \"" + LogText(files.FullPath(CachePath())) + "\" has " +
                       std::to_string(read.value->size()) + " bytes, more than a configuration may take; "
                       "the defaults serve this run");
    return;
  }
  // A refusal needs no handling here: ProcessData has logged it and left the entries alone.
  ProcessData(EncryptDecrypt(*read.value), "the cache");
}

void FlennConf::Awake() {
  // SetAppIdentity has to run before this method, because the identity is copied into the address
  // below and later changes to it would not reach the address.
  LoadFromFIle();
  State& s = state();
  bool android = engine::Device::platform() == engine::DevicePlatform::Android;
  s.URL_Com += android ? "&PlatForm=Android" : "&PlatForm=IOS";
  s.URL_Com += "&AppID=" + QueryValue(s.appId);
  s.URL_Com += "&AppVersion=" + QueryValue(s.appVersion);
}

void FlennConf::Start() {
  if (ShouldUpdate()) StartCheckUpdate();
}

bool FlennConf::ShouldUpdate() {
  // The numbers are calendar digits, not elapsed hours: from 23:00 on 17 May 2024 to midnight the
  // difference is 24051800 - 24051723 = 77. UpdateFrequency is measured on that same scale.
  int now = FlennMultiTargetCore::DateNumber(engine::Clock::Now());
  // Signed 32-bit arithmetic that wraps, as the schedule is defined; an absent stamp reads -1.
  auto difference = static_cast<std::int32_t>(static_cast<std::uint32_t>(now) -
                                              static_cast<std::uint32_t>(GetInt("LastTimeUpdate")));
  // With the default frequency of 0, each start is due unless the clock is behind the stamp.
  return difference >= GetInt("UpdateFrequency");
}

void FlennConf::StartCheckUpdate() {
  engine::Platform* platform = RunningPlatform();
  if (platform && platform->network().isReachable()) {
    StartRoutine(CheckUpdate());
  } else {
    // The deferred call finds the method by this text, so a rename has to change the text too. A
    // missing platform takes this path as well.
    Invoke("StartCheckUpdate", kOfflineRetrySeconds);
  }
}

engine::Routine FlennConf::CheckUpdate() {
  engine::Platform* platform = RunningPlatform();
  if (!platform) co_return;
  // Version is added here and not to URL_Com, because a merged reply can change it; each attempt
  // sends the value held at that moment.
  std::shared_ptr<engine::HttpRequest> request =
      GetLimited(*platform, URL_Com() + "&Version=" + QueryValue(GetString("Version")), limits::kConfigurationBytes);
  co_await engine::WaitFor{request};
  if (RequestTooLarge(*request)) {
    engine::Log::Error("FlennConf: the configuration reply refused, the configuration stays: more than " +
                       std::to_string(limits::kConfigurationBytes) + " bytes");
  }
  if (RequestFailed(*request)) {
    Invoke("StartCheckUpdate", kErrorRetrySeconds);
    co_return;
  }
  // The bare replies "-1", "0" and "1" are tested before any parsing. None of them moves the stamp
  // or schedules another attempt in this run.
  std::string reply = request->text();
  if (reply == "-1") {
    engine::Log::Error("Conf server return error");
  } else if (reply == "0") {
    engine::Log::Error("Conf not found on server");
  } else if (reply != "1" && ProcessData(reply, "the configuration reply")) {
    // Set after the merge, so it wins over a LastTimeUpdate carried by the reply, and before the
    // save, so the file holds it.
    InsertValue("LastTimeUpdate", std::to_string(FlennMultiTargetCore::DateNumber(engine::Clock::Now())));
    SaveToFile();
  }
}

}  // namespace FlennCube
