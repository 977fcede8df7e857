#pragma once
// A story variable: one typed value bound to one key of the preference store. Any number of
// Savables may share a key; the store is the single source of truth, so every getter reloads and
// the cached fields are only a copy of what the store held at the last call.
//
// Keys are prefixed with the "currentPlayer" entry (written on first use when missing), so all
// variables of one player live together: "Please Enter Player Name" + "arEnabled".
#include <cstdint>
#include <string>

namespace engine {
class PreferenceStore;
}

enum class SavableType : int32_t { String = 0, Int = 1, Float = 2 };

class Savable {
 public:
  Savable(const std::string& newKey, float defaultValue);
  Savable(const std::string& newKey, int defaultValue);
  Savable(const std::string& newKey, const std::string& defaultValue);
  Savable(const std::string& newKey, const char* defaultValue) : Savable(newKey, std::string(defaultValue)) {}

  // Refreshes the cached value of this variable's type from the store, or writes the default
  // when the store has no entry under the key.
  void LoadValue();

  int GetInt();
  float GetFloat();
  std::string GetString();
  // The full key, player prefix included.
  const std::string& GetKey() const { return key; }

  // Write through at once. They do not check `type`: callers use the setter of the variable's type.
  void SetInt(int v);
  void SetFloat(float v);
  void SetString(const std::string& v);

  // The store story variables live in: the one set by UseStore, else the platform's, else a
  // memory-only store of this process (with a warning once, so nothing is lost silently).
  static engine::PreferenceStore& Store();
  // Binds story variables to `store` (tools, tests); null goes back to the platform's store.
  static void UseStore(engine::PreferenceStore* store);

  static constexpr const char* kPlayerKey = "currentPlayer";
  static constexpr const char* kDefaultPlayer = "Please Enter Player Name";

  std::string key;
  float floatValue = 0;
  int intValue = 0;
  std::string stringValue;
  SavableType type;
  float floatDefaultValue = 0;
  int intDefaultValue = 0;
  std::string stringDefaultValue;
  bool appendPlayerName = true;

 private:
  void InitializeKey(const std::string& newKey);
};
