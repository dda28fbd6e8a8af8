#pragma once
// OpenGL 3.3 core entry points. The GL dispatch library exports every core function, so the
// prototypes are used directly and no loader is needed.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
