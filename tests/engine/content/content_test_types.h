#pragma once
// Small component types for content tests, registered on a registry of the test's own.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/audio_clip.h"
#include "engine/content/object_builder.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"

namespace engine::content_test {

enum class Side { Up, Down, Left, Right };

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
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A 16-bit mono PCM WAV of `seconds` of silence at 8 kHz.
inline std::string SilentWav(float seconds) {
  uint32_t samples = static_cast<uint32_t>(seconds * 8000);
  std::string w;
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xff); };
  auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) w += static_cast<char>((v >> (8 * i)) & 0xff); };
  w += "RIFF";
  u32(36 + samples * 2);
  w += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(8000);
  u32(16000);
  u16(2);
  u16(16);
  w += "data";
  u32(samples * 2);
  w += std::string(samples * 2, '\0');
  return w;
}

}  // namespace engine::content_test
