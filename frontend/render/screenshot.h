#pragma once
// Frames read back from the GPU and written as PNG files.
#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

struct RenderTarget;

// RGBA pixels of a frame, rows bottom to top (pixel (0, 0) is the bottom left, as screen points).
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  // Coordinates outside the frame read as transparent black.
  uint32_t Pixel(int x, int y) const;  // 0xRRGGBBAA
};

Frame ReadFrame(const RenderTarget& target);
// False with the reason (the folder missing, the disk full, ...).
bool WritePng(const std::string& path, const Frame& frame, std::string* error);

}  // namespace frontend
