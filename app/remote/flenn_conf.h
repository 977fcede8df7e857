#pragma once
// The remote configuration: a small key/value set (web links, feature switches, its own update
// schedule) that the configuration server can change without an app update.
//
// Values start from built-in defaults, are overlaid by the scrambled cache file "/PBSK/PBSDK" in
// the persistent data folder, and are refreshed from the server in the background when the
// schedule says so. All state is static, built once per process, so the getters work from
// anywhere; the component only runs the start-up steps and the request.
//
// Record format (the cache after unscrambling, and the server's data reply): Key^Value entries
// joined by "|". Scrambling: every UTF-16 unit of the text XOR the 8-bit key of the setting
// confScrambleKey; the file is that text as UTF-8. A file scrambled with another key yields no
// entries and the defaults stay. A reply or cache over the configuration's limits (bytes and
// entries, app/sdk/download_limits.h) is refused whole with an error line.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/engine.h"

namespace FlennCube {

class FlennConf : public engine::Behaviour {
  ENGINE_COMPONENT(FlennConf, engine::Behaviour)

 public:
  using Entries = std::vector<std::pair<std::string, std::string>>;  // insertion order

  // -1 when absent; else the value as a decimal integer, 0 when it is not one.
  static int GetInt(std::string_view key);
  // "" when absent.
  static std::string GetString(std::string_view key);
  // `defaultValue` when absent; else whether the value in lower case is "true".
  static bool GetBool(std::string_view key, bool defaultValue);

  static const Entries& confData();
  static const std::string& confName();
  // The request address without "&Version=": server + "/check?ConfName=PBSDK", then the device
  // parameters each creation appends.
  static const std::string& URL_Com();
  static constexpr std::string_view kCacheFolder = "/PBSK/";

  // The app's package identifier and version text, sent with each request; the runner sets them
  // from app.yaml before the first scene (empty until then).
  static void SetAppIdentity(std::string appId, std::string appVersion);
  // Back to the state of a fresh process: the defaults, from the current platform's settings.
  static void ResetStaticState();

  // The scrambling, its own inverse: each UTF-16 unit of `text` XOR `key`.
  static std::string EncryptDecrypt(std::string_view textToEncrypt, int key);
  static std::string EncryptDecrypt(std::string_view textToEncrypt);  // with the setting's key

  static constexpr float kOfflineRetrySeconds = 60;
  static constexpr float kErrorRetrySeconds = 300;

  void Awake() override;
  void Start() override;
  // Also run by name as a deferred call.
  void StartCheckUpdate();

 private:
  struct State;
  static State& state();
  static bool ShouldUpdate();
  engine::Routine CheckUpdate();
  // Merges a record into the entries; false (an error line naming `source`, nothing changed)
  // when it or the merged entries exceed the configuration's size or entry limit.
  static bool ProcessData(std::string_view dataTp, std::string_view source);
  static void InsertValue(std::string key, std::string value);
  static void LoadFromFIle();
  static void SaveToFile();
  static std::string CachePath();
};

}  // namespace FlennCube
