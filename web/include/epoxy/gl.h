// The web build's GL header under the name the renderer includes: WebGL 2 is OpenGL ES 3.0, whose
// functions the browser's GL library provides directly (no loader).
#pragma once

#include <GLES3/gl3.h>
