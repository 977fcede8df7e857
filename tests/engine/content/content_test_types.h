/*
 * Gives content tests a component with fields of many kinds, a function that registers it under
 * the names used in YAML, and a helper that writes files. Counters on the component let a test see
 * which calls reached it. Registration has to run before YAML naming these types is built.
 */
#pragma once
// Small component types for content tests, registered on a registry of the test's own.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/audio_clip.h"
#include "engine/content/object_builder.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "tests/support/wav_writer.h"

namespace engine::content_test {

enum class Side { Up, Down, Left, Right };

// The initial values double as expected results: a field left out of the YAML must still hold
// them.
struct Marker : Behaviour {
  ENGINE_COMPONENT(Marker, Behaviour)
 public:
  float speed = 1.5f;
  int count = 3;
  bool flag = false;
  std::string label = "none";
  Side side = Side::Up;
  Vector3 offset;
  Color tint = Color::white();
  std::vector<int> numbers;
  Ref<GameObject> target;
  Ref<Marker> peer;
  std::vector<Ref<GameObject>> others;
  std::shared_ptr<AudioClip> clip;
  BindableEvent onPoke;
  int awakeCalls = 0;
  void Awake() override { ++awakeCalls; }
  void Poke() { ++pokes; }
  int pokes = 0;
  Object* pokedWith = nullptr;  // the object argument of the last PokeWith
};

inline void RegisterTestTypes(Registry& r) {
  RegisterCoreComponents(r);
  r.Enum<Side>({{"Up", Side::Up}, {"Down", Side::Down}, {"Left", Side::Left}, {"Right", Side::Right}});
  r.Add<Marker>()
      .Field("speed", &Marker::speed)
      .Field("count", &Marker::count)
      .Field("flag", &Marker::flag)
      .Field("label", &Marker::label)
      .Field("side", &Marker::side)
      .Field("offset", &Marker::offset)
      .Field("tint", &Marker::tint)
      .Field("numbers", &Marker::numbers)
      .Field("target", &Marker::target)
      .Field("peer", &Marker::peer)
      .Field("others", &Marker::others)
      .Field("clip", &Marker::clip)
      .Field("onPoke", &Marker::onPoke)
      .Method("Poke", &Marker::Poke);
  // PokeWith takes an argument, kept as a MethodArg holding one of several kinds. Objects arrive
  // as an ObjectId and are looked up when the call is made; an argument of another kind leaves
  // pokedWith null.
  Marker::StaticType().AddMethod("PokeWith", [](Component& c, const MethodArg& arg) {
    const ObjectId* id = std::get_if<ObjectId>(&arg);
    static_cast<Marker&>(c).pokedWith = id ? ObjectTable::Lookup(*id) : nullptr;
  });
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  // Binary mode keeps the byte count exact on every platform. The temporary stream closes at the
  // end of the statement, so the file is complete on return.
  std::ofstream(p, std::ios::binary) << text;
}

using test_support::SilentWav;

}  // namespace engine::content_test
