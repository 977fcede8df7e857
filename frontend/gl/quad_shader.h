#pragma once
// The one program everything is drawn with: world-space vertices with a texture coordinate and a
// colour, multiplied by the bound texture. Sprites, meshes, glyphs and UI all share it, so a frame
// batches into few draw calls; plain colours sample a white texel. A texture whose bytes are not
// in RGBA order (a camera's BGR or gray frames, stored as they come because GLES 3.0 has no BGR
// formats and WebGL 2 no texture swizzle) is drawn with TexelChannels that put them in order.
#include <string>

#include "engine/math/matrix4x4.h"
#include "frontend/gl/gl_api.h"

namespace frontend {

struct DrawVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

// How a texel becomes the colour the vertex colour multiplies: matrix * texel + offset, the
// matrix column-major as GL takes it.
struct TexelChannels {
  float matrix[16];
  float offset[4];
  // RGBA as stored.
  static TexelChannels Rgba();
  // Blue, green, red bytes (a fourth ignored): shown as RGB, opaque.
  static TexelChannels BgrOpaque();
  // One gray byte in red: shown as gray, opaque.
  static TexelChannels GrayOpaque();
};

class QuadShader {
 public:
  QuadShader() = default;
  ~QuadShader();
  QuadShader(const QuadShader&) = delete;
  QuadShader& operator=(const QuadShader&) = delete;

  // Compiles and links; false with the driver's message.
  bool Build(std::string* error);
  void Use(const engine::Matrix4x4& viewProjection, const TexelChannels& channels = TexelChannels::Rgba()) const;
  GLuint program() const { return program_; }

 private:
  GLuint program_ = 0;
  GLint viewProjection_ = -1;
  GLint texture_ = -1;
  GLint channels_ = -1;
  GLint channelOffset_ = -1;
};

}  // namespace frontend
