#pragma once
// Triangles gathered for one pass (a camera, or the overlay UI) in draw order, merged into runs of
// one texture and one depth mode so that a pass costs a few draw calls. Flush uploads the whole
// list in one buffer write and draws the runs in order.
#include <vector>

#include "frontend/gl/gl_api.h"
#include "frontend/gl/quad_shader.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace frontend {

enum class DepthMode { Off, Test, TestAndWrite };

class DrawList {
 public:
  DrawList();
  ~DrawList();
  DrawList(const DrawList&) = delete;
  DrawList& operator=(const DrawList&) = delete;

  // Starts a run when the texture or depth mode differs from the last one.
  void Use(GLuint texture, DepthMode depth);
  void Vertex(const engine::Vector3& p, engine::Vector2 uv, const engine::Color& c);
  // Corners in order bottom left, top left, top right, bottom right; uv likewise.
  void Quad(const engine::Vector3 corners[4], const engine::Vector2 uv[4], const engine::Color& c);

  bool empty() const { return vertices_.empty(); }
  // Draws everything gathered and empties the list; returns the number of draw calls. `channels`
  // reads every texture of the list (a camera image's byte order).
  int Flush(const QuadShader& shader, const engine::Matrix4x4& viewProjection,
            const TexelChannels& channels = TexelChannels::Rgba());

 private:
  struct Run {
    GLuint texture;
    DepthMode depth;
    GLint first;
    GLsizei count;
  };
  std::vector<DrawVertex> vertices_;
  std::vector<Run> runs_;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  size_t capacity_ = 0;
};

}  // namespace frontend
