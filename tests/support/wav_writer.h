#pragma once
// Small WAV files for tests: silent 8 kHz 16-bit mono of a given length.
#include <cmath>
#include <cstdint>
#include <string>

namespace test_support {

inline std::string SilentWav(float seconds) {
  const uint32_t samples = static_cast<uint32_t>(std::lround(seconds * 8000));
  std::string w;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto u16 = [&](uint16_t v) {
    for (int i = 0; i < 2; ++i) w += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  w += "RIFF";
  u32(36 + samples * 2);
  w += "WAVEfmt ";
  u32(16);
  u16(1);        // PCM
  u16(1);        // mono
  u32(8000);     // samples per second
  u32(16000);    // bytes per second
  u16(2);        // bytes per frame
  u16(16);       // bits per sample
  w += "data";
  u32(samples * 2);
  w += std::string(samples * 2, '\0');
  return w;
}

}  // namespace test_support
