/*
 * Holds the GLSL sources and builds them into one program. Build must succeed before Use, which
 * binds the program and sets its uniforms. A GL context must be current for both and for deleting
 * a built program.
 */
#include "desktop/gl/quad_shader.h"

#include "desktop/window/driver_allocations.h"

namespace desktop {

namespace {

// Locations 0, 1 and 2 follow the field order of DrawVertex: position, texture coordinate, colour.
constexpr const char* kVertexSource = R"(#version 330 core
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

// A white texel leaves the vertex colour as it is; a glyph texel, white with alpha 0.5, keeps the
// colour and halves its alpha.
constexpr const char* kFragmentSource = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

GLuint Compile(GLenum kind, const char* source, std::string* error) {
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
  // Attached shaders are only marked here; GL frees them when the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  // The failed program stays in program_ for the destructor to delete.
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    *error = std::string("shader program does not link: ") + log;
    return false;
  }
  viewProjection_ = glGetUniformLocation(program_, "uViewProjection");
  texture_ = glGetUniformLocation(program_, "uTexture");
  return true;
}

void QuadShader::Use(const engine::Matrix4x4& viewProjection) const {
  glUseProgram(program_);
  glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, viewProjection.m);  // both column-major
  // The sampler reads texture unit 0, so callers must bind their texture there.
  glUniform1i(texture_, 0);
}

}  // namespace desktop
