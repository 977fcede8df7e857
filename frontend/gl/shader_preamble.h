#pragma once
// The first lines of every shader, the only part of a shader that differs between desktop GL and
// GLES 3.0 / WebGL 2: "#version 330 core" there, "#version 300 es" and the float precision here
// (high, so texture coordinates stay exact across a 1024-pixel glyph atlas on phones too).
#include <string>
#include <string_view>

namespace frontend {

enum class ShaderDialect { Glsl330Core, GlslEs300 };

// The dialect of the current context: GLSL ES 3.00 in the browser, and on a native context whose
// GL_VERSION says "OpenGL ES"; GLSL 3.30 core otherwise.
ShaderDialect CurrentShaderDialect();
// The version line (and for ES the precision line) that opens a shader of `dialect`.
std::string_view ShaderPreamble(ShaderDialect dialect);
// `body` (a shader without its version line) ready to compile on the current context.
std::string ShaderSource(std::string_view body);

}  // namespace frontend
