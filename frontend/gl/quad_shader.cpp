/*
 * Builds the GL program that draws textured, coloured vertices, and sets its uniforms for a draw.
 * Build must succeed with a GL context current before Use is called, since Use relies on the
 * program and the uniform locations Build stored. The vertex stage passes position, texture
 * coordinate and colour through; the fragment stage reorders the texel's channels with a matrix
 * and an offset, then multiplies by the vertex colour. The attribute locations 0, 1 and 2 must
 * match those DrawList sets up.
 */
#include "frontend/gl/quad_shader.h"

#include "frontend/gl/driver_allocations.h"
#include "frontend/gl/shader_preamble.h"

namespace frontend {

namespace {

// The version line comes from ShaderSource: it is what differs between desktop GL and GLES.
constexpr const char* kVertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kFragmentSource = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform mat4 uChannels;
uniform vec4 uChannelOffset;
out vec4 fragColor;
void main() { fragColor = (uChannels * texture(uTexture, vUv) + uChannelOffset) * vColor; }
)";

// Returns 0 on failure, with the shader deleted and the driver's log, cut to 1023 characters, in
// `error`, which must not be null.
GLuint Compile(GLenum kind, const char* body, std::string* error) {
  const std::string text = ShaderSource(body);
  const char* source = text.c_str();
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    *error = std::string("shader does not compile: ") + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

TexelChannels TexelChannels::Rgba() {
  return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0, 0}};
}

// A texel stored as (0.2, 0.5, 0.8, a) comes out as (0.8, 0.5, 0.2, 1): the matrix gives alpha 0
// and the offset adds the 1.
TexelChannels TexelChannels::BgrOpaque() {
  // Columns are the texel's r, g, b, a: r goes to blue, g stays, b goes to red, a is dropped.
  return {{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 1}};
}

// The first column copies red to three channels, so a stored 0.4 becomes (0.4, 0.4, 0.4, 1).
TexelChannels TexelChannels::GrayOpaque() {
  return {{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 1}};
}

QuadShader::~QuadShader() {
  if (program_) glDeleteProgram(program_);
}

bool QuadShader::Build(std::string* error) {
  DriverAllocations driver;
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexSource, error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // Attached shaders are only marked for deletion here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    *error = std::string("shader program does not link: ") + log;
    return false;
  }
  viewProjection_ = glGetUniformLocation(program_, "uViewProjection");
  texture_ = glGetUniformLocation(program_, "uTexture");
  channels_ = glGetUniformLocation(program_, "uChannels");
  channelOffset_ = glGetUniformLocation(program_, "uChannelOffset");
  return true;
}

void QuadShader::Use(const engine::Matrix4x4& viewProjection, const TexelChannels& channels) const {
  glUseProgram(program_);
  glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, viewProjection.m);  // both column-major
  // Texture unit 0, the one DrawList::Flush makes active before binding its textures.
  glUniform1i(texture_, 0);
  glUniformMatrix4fv(channels_, 1, GL_FALSE, channels.matrix);
  glUniform4fv(channelOffset_, 1, channels.offset);
}

}  // namespace frontend
