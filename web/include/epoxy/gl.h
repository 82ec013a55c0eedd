// The browser's GL has no loader: WebGL 2 is OpenGL ES 3.0, linked in by the toolchain. This
// stands in for libepoxy's header in the web build, with its two queries answered for WebGL 2.
#pragma once

#include <GLES3/gl3.h>

// The extensions after the core header, whose types they use.
#include <GLES2/gl2ext.h>

inline bool epoxy_is_desktop_gl() { return false; }
inline int epoxy_gl_version() { return 30; }

// Named in a desktop-only branch.
#ifndef GL_BACK_LEFT
#define GL_BACK_LEFT 0x0402
#endif
