// What the SDL2 layer asks of an X11 window manager beyond what SDL 2.26
// asks: a fullscreen window is marked fullscreen before it is first mapped.
//
// SDL maps a fullscreen window as an ordinary one and only then asks the
// window manager for fullscreen. A manager such as openbox therefore first
// frames it as a normal window at its creation position, and on a display
// without compositing the picture of that frame stays on the screen until
// the program draws over it (which it does not do while the extension
// probe's box is open). With _NET_WM_STATE_FULLSCREEN already on the window
// when it is mapped, the manager shows it fullscreen from the start.
//
// This file alone includes Xlib: its macros (None, True, Bool, Status...)
// would collide with the Win32 names the rest of the layer uses.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/sdl2/sdl_x11.h"

namespace halden_sdl {

void MarkFullscreenBeforeMapping(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const ::Window xWindow = info.info.x11.window;
  // Before the first map the property is the whole request (EWMH: a client
  // sets _NET_WM_STATE itself on a window that is not yet mapped).
  Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  XChangeProperty(display, xWindow, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&fullscreen), 1);
  XFlush(display);
}

}  // namespace halden_sdl
