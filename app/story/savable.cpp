/*
 * Reads and writes typed values in a key-value store that is looked up anew on each access.
 * Construction builds the full key, records the default and then loads, which also writes the
 * default if the key is missing. Getters reload before they return and setters write to the cached
 * field and the store together, so objects sharing a key see each other's changes.
 */
#include "app/story/savable.h"

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/prefs/preference_store.h"

namespace {

// Not owned: a store passed to UseStore must stay alive until it is replaced or reset with null.
engine::PreferenceStore* g_override = nullptr;

}  // namespace

engine::PreferenceStore& Savable::Store() {
  if (g_override) return *g_override;
  if (engine::Platform* platform = engine::Platform::Current()) return platform->prefs();
  // Static, so values last between calls until the process ends.
  static engine::PreferenceStore memoryOnly;
  static bool warned = false;
  if (!warned) {
    warned = true;
    engine::Log::Warning("Story variables: no preference store is running; values are kept in memory only");
  }
  return memoryOnly;
}

void Savable::UseStore(engine::PreferenceStore* store) { g_override = store; }

Savable::Savable(const std::string& newKey, float defaultValue) : type(SavableType::Float) {
  // The key and the default must both be in place before LoadValue, which may write that default
  // under that key.
  InitializeKey(newKey);
  floatDefaultValue = defaultValue;
  LoadValue();
}

Savable::Savable(const std::string& newKey, int defaultValue) : type(SavableType::Int) {
  InitializeKey(newKey);
  intDefaultValue = defaultValue;
  LoadValue();
}

Savable::Savable(const std::string& newKey, const std::string& defaultValue) : type(SavableType::String) {
  InitializeKey(newKey);
  stringDefaultValue = defaultValue;
  LoadValue();
}

// The player name is read once, here. With "Ann" as current player, "arEnabled" becomes
// "AnnarEnabled", and an existing object keeps that key even if the player changes later.
void Savable::InitializeKey(const std::string& newKey) {
  if (!appendPlayerName) {
    key = newKey;
    return;
  }
  engine::PreferenceStore& store = Store();
  if (!store.HasKey(kPlayerKey)) store.SetString(kPlayerKey, kDefaultPlayer);
  key = store.GetString(kPlayerKey) + newKey;
}

// Only the field belonging to `type` is refreshed, so a getter of another type returns whatever
// its own field held before.
void Savable::LoadValue() {
  engine::PreferenceStore& store = Store();
  if (store.HasKey(key)) {
    switch (type) {
      case SavableType::String: stringValue = store.GetString(key); break;
      case SavableType::Int: intValue = store.GetInt(key); break;
      case SavableType::Float: floatValue = store.GetFloat(key); break;
    }
    return;
  }
  switch (type) {
    case SavableType::String:
      stringValue = stringDefaultValue;
      store.SetString(key, stringValue);
      break;
    case SavableType::Int:
      intValue = intDefaultValue;
      store.SetInt(key, intValue);
      break;
    case SavableType::Float:
      floatValue = floatDefaultValue;
      store.SetFloat(key, floatValue);
      break;
  }
}

int Savable::GetInt() {
  LoadValue();
  return intValue;
}

float Savable::GetFloat() {
  LoadValue();
  return floatValue;
}

std::string Savable::GetString() {
  LoadValue();
  return stringValue;
}

void Savable::SetInt(int v) {
  intValue = v;
  Store().SetInt(key, v);
}

void Savable::SetFloat(float v) {
  floatValue = v;
  Store().SetFloat(key, v);
}

void Savable::SetString(const std::string& v) {
  stringValue = v;
  Store().SetString(key, v);
}
