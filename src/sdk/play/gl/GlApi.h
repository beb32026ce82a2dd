// OpenGL entry points. libGL (glvnd) exports every core function and
// dispatches to the context current on the calling thread, EGL or GLX.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
