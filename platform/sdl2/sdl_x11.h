// The SDL2 layer's one direct use of X11 (platform/sdl2/sdl_x11.cpp). No
// Xlib or Win32 header here, so either side can include it.
#pragma once

struct SDL_Window;

namespace halden_sdl {

// Gives a window that SDL has created but not yet shown the window
// manager's fullscreen state, so that it is never shown framed. Does
// nothing when the window is not an X11 one (Wayland, KMS...).
void MarkFullscreenBeforeMapping(SDL_Window* window);

}  // namespace halden_sdl
