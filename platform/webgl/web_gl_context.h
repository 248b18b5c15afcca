// Between the browser layer's rendering contexts (web_wgl.cpp) and its
// OpenGL 1.1 pipeline on WebGL 2 (web_gl.cpp): each rendering context owns one
// pipeline state, made and released while its WebGL context is current.
#pragma once

namespace halden_web {

struct GlState;

// Builds the pipeline's shaders, buffers and default texture in the current
// WebGL context; null when the context cannot compile them.
GlState* CreateGlState();
// Releases what CreateGlState made and every texture of the context. Its
// WebGL context must be current.
void DestroyGlState(GlState* state);
// The browser has taken the state's WebGL context away: until it is
// restored, calls keep their state and draw nothing.
void MarkLost(GlState* state);
// Makes everything the state had in WebGL again in its restored context,
// which must be current: programs, buffers, textures with their levels and
// parameters, and the WebGL state. False when the context cannot build them.
bool RestoreGlState(GlState* state);
// The state the OpenGL entry points act on; null makes them do nothing.
void SetCurrentGlState(GlState* state);
GlState* CurrentGlState();

// Sets how many drawing-buffer pixels the current context's canvas has for
// each pixel of the program's window, across and down (the screen's pixel
// ratio, and the scale of a fullscreen window), and sets the viewport the
// program asked for again at that scale.
void SetViewportScale(float across, float down);

// The address of an extension entry point the layer implements, for
// wglGetProcAddress; null for any other name.
void* ExtensionEntryPoint(const char* name);

}  // namespace halden_web
