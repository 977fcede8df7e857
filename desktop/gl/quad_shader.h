#pragma once
// The one program everything is drawn with: world-space vertices with a texture coordinate and a
// colour, multiplied by the bound texture. Sprites, meshes, glyphs and UI all share it, so a frame
// batches into few draw calls; plain colours sample a white texel.
#include <epoxy/gl.h>

#include <string>

#include "engine/math/matrix4x4.h"

namespace desktop {

struct DrawVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

class QuadShader {
 public:
  QuadShader() = default;
  ~QuadShader();
  QuadShader(const QuadShader&) = delete;
  QuadShader& operator=(const QuadShader&) = delete;

  // Compiles and links; false with the driver's message.
  bool Build(std::string* error);
  void Use(const engine::Matrix4x4& viewProjection) const;
  GLuint program() const { return program_; }

 private:
  GLuint program_ = 0;
  GLint viewProjection_ = -1;
  GLint texture_ = -1;
};

}  // namespace desktop
