#pragma once
// The one place the shared front end takes GL from. The desktop loads GL 3.3 core through epoxy;
// the browser (WebGL 2) and any build that defines CUBESTORY_GLES_HEADERS see the plain GLES 3.0
// header, so shared code that reaches for an entry point or enum GLES 3.0 lacks fails to compile
// there. Everything in frontend/ uses only what both have; shaders begin with ShaderPreamble().
#if defined(__EMSCRIPTEN__) || defined(CUBESTORY_GLES_HEADERS)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
