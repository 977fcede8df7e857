/*
 * Collects vertices in memory and draws them in one go, as runs that share a texture and depth
 * mode. Use opens a run, Vertex and Quad add to the last one, and Flush uploads all the vertices
 * together and draws the runs in the order they were added. Flush also empties the list, so Use
 * must come before the first vertex of each batch.
 */
#include "frontend/render/draw_list.h"

#include <cstddef>

#include "frontend/gl/driver_allocations.h"

namespace frontend {

DrawList::DrawList() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  // The vertex array remembers the buffer bound now, so `vbo_` has to be bound before these calls.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                        reinterpret_cast<void*>(offsetof(DrawVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                        reinterpret_cast<void*>(offsetof(DrawVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DrawVertex),
                        reinterpret_cast<void*>(offsetof(DrawVertex, r)));
  glBindVertexArray(0);
}

DrawList::~DrawList() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void DrawList::Use(GLuint texture, DepthMode depth) {
  if (!runs_.empty() && runs_.back().texture == texture && runs_.back().depth == depth) return;
  // A run with no vertices yet is retargeted, so changing state twice in a row costs no extra run.
  if (!runs_.empty() && runs_.back().count == 0) {
    runs_.back().texture = texture;
    runs_.back().depth = depth;
    return;
  }
  runs_.push_back({texture, depth, static_cast<GLint>(vertices_.size()), 0});
}

void DrawList::Vertex(const engine::Vector3& p, engine::Vector2 uv, const engine::Color& c) {
  vertices_.push_back({p.x, p.y, p.z, uv.x, uv.y, c.r, c.g, c.b, c.a});
  ++runs_.back().count;
}

// Two triangles share the diagonal from corner 0 to corner 2, so corners must go around the quad's
// edge.
void DrawList::Quad(const engine::Vector3 corners[4], const engine::Vector2 uv[4], const engine::Color& c) {
  static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
  for (int i : kOrder) Vertex(corners[i], uv[i], c);
}

int DrawList::Flush(const QuadShader& shader, const engine::Matrix4x4& viewProjection,
                    const TexelChannels& channels) {
  int calls = 0;
  if (!vertices_.empty()) {
    DriverAllocations driver;  // the driver builds its shader variants at the first draws
    shader.Use(viewProjection, channels);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t bytes = vertices_.size() * sizeof(DrawVertex);
    // Grows to double the need: one quad is 6 vertices of 36 bytes, 216 in all, so 432 are
    // reserved and two quads fit next time.
    if (bytes > capacity_) {
      capacity_ = bytes * 2;
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    glActiveTexture(GL_TEXTURE0);
    for (const Run& run : runs_) {
      if (run.count == 0) continue;
      if (run.depth == DepthMode::Off) {
        // With the test off GL writes no depth either, so the mask needs no change.
        glDisable(GL_DEPTH_TEST);
      } else {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(run.depth == DepthMode::TestAndWrite ? GL_TRUE : GL_FALSE);
      }
      glBindTexture(GL_TEXTURE_2D, run.texture);
      glDrawArrays(GL_TRIANGLES, run.first, run.count);
      ++calls;
    }
    // Clearing depth obeys this mask, so leaving it off would make a later depth clear do nothing.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
  }
  vertices_.clear();
  runs_.clear();
  return calls;
}

}  // namespace frontend
