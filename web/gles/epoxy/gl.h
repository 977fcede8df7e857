// The web form's GL: the shared renderer includes the desktop's loader header by this name; in the
// browser the GLES 3 entry points (WebGL 2) are there without a loader.
#pragma once
#include <GLES3/gl3.h>
