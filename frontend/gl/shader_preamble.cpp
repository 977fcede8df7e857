/*
 * Puts the right version line before a shader body by asking which GL dialect the context speaks;
 * on native builds that context must be current.
 */
#include "frontend/gl/shader_preamble.h"

#include <cstring>

#include "frontend/gl/gl_api.h"

namespace frontend {

ShaderDialect CurrentShaderDialect() {
#if defined(__EMSCRIPTEN__)
  return ShaderDialect::GlslEs300;
#else
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // Nine characters cover "OpenGL ES" without the version after it. A null version string counts
  // as desktop GL.
  return version && std::strncmp(version, "OpenGL ES", 9) == 0 ? ShaderDialect::GlslEs300
                                                                : ShaderDialect::Glsl330Core;
#endif
}

std::string_view ShaderPreamble(ShaderDialect dialect) {
  switch (dialect) {
    case ShaderDialect::GlslEs300: return "#version 300 es\nprecision highp float;\n";
    case ShaderDialect::Glsl330Core: break;
  }
  return "#version 330 core\n";
}

std::string ShaderSource(std::string_view body) {
  std::string source(ShaderPreamble(CurrentShaderDialect()));
  source += body;
  return source;
}

}  // namespace frontend
