// Pixel formats, WGL rendering contexts and presenting, on WebGL 2.
//
// ChoosePixelFormat is the Win32 model's (platform/model/win32_model_calls.cpp).
//
// Implements:
// - SetPixelFormat: keeps the request, which the context is made from
//   (alpha, depth and stencil buffers as asked), and fails for what WebGL
//   cannot give: colour beyond 8 bits a channel, depth beyond 24 bits,
//   stencil beyond 8, accumulation or auxiliary buffers. Once set, a
//   window's format stays, as on Windows.
// - wglCreateContext: a WebGL 2 context on the DC's canvas, without
//   antialiasing (desktop OpenGL's default), with the layer's OpenGL 1.1
//   pipeline in it (web_gl.cpp); nothing is made current.
// - wglMakeCurrent, wglDeleteContext (the WebGL context and everything in
//   it is released at once, not left to the garbage collector),
//   wglGetProcAddress (null without a current context, as on Windows).
// - SwapBuffers: the frame drawn is shown when the program yields to the
//   browser, so SwapBuffers waits (Asyncify) for the display's next
//   animation frame; the frame loop is paced to the display, and does not
//   run while the page is hidden. A close request from the page ends the
//   wait at once. Afterwards the viewport follows the drawing buffer, whose
//   size the page sets between frames from the window's scale on the page
//   and the screen's pixel ratio, while the client area stays as it is.
// - A lost WebGL context (the browser's webglcontextlost) is asked back (the
//   event's default prevented); meanwhile OpenGL calls keep their state and
//   draw nothing, and SwapBuffers keeps the pace. When the browser restores
//   it, everything the program made in it is made again (web_gl.cpp), and
//   the program goes on without knowing. When it cannot be made again, or
//   the browser has not given it back within kRestoreWait (3 s), the
//   page is told (HaldenPage.contextLost()) so that it can say so.
// Leaves out: DescribePixelFormat and other formats, layer planes, context
// sharing, single-buffered drawing (the browser always presents whole
// frames), and swapping a DC whose window has no current context (fails).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <map>

#include "platform/web/web_state.h"
#include "platform/webgl/web_gl_context.h"

// clang-format off
EM_ASYNC_JS(void, HaldenWaitForFrame, (), { await HaldenPage.nextFrame(); });
// Drawing-buffer pixels per client pixel of a window's canvas.
EM_JS(double, HaldenBufferScaleAcross, (unsigned id), { return HaldenPage.bufferScale(id)[0]; });
EM_JS(double, HaldenBufferScaleDown, (unsigned id), { return HaldenPage.bufferScale(id)[1]; });

// The page's notice that the room cannot be drawn any more.
EM_JS(void, HaldenContextGone, (), {
  if (typeof HaldenPage !== 'undefined' && HaldenPage.contextLost) HaldenPage.contextLost();
});

// Gives the context's resources back to the browser now; the canvas goes
// with the window.
EM_JS(void, HaldenLoseContext, (), {
  var context = GLctx;
  var lose = context && context.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();
});
// clang-format on

namespace halden_web {
namespace {

struct RenderContext {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE webgl = 0;
  GlState* state = nullptr;
  HWND window = nullptr;
  // While the browser holds the WebGL context back: since when (ms), and
  // whether the page has been told that it will not come back.
  bool lost = false;
  double lostSince = 0.0;
  bool givenUp = false;
};

// How long a lost context may stay away before the page is told; the
// browser gives one back within a few frames when it can.
constexpr double kRestoreWait = 3000.0;

std::map<HGLRC, RenderContext> gContexts;
HGLRC gCurrentContext = nullptr;

bool Satisfiable(const PIXELFORMATDESCRIPTOR& request) {
  return request.cColorBits <= 32 && request.cRedBits <= 8 && request.cGreenBits <= 8 &&
         request.cBlueBits <= 8 && request.cAlphaBits <= 8 && request.cDepthBits <= 24 &&
         request.cStencilBits <= 8 && request.cAccumBits == 0 && request.cAuxBuffers == 0;
}

// Makes `context` current for WebGL and the pipeline (null: none).
bool Activate(HGLRC context) {
  if (context == nullptr) {
    emscripten_webgl_make_context_current(0);
    SetCurrentGlState(nullptr);
    gCurrentContext = nullptr;
    return true;
  }
  const auto found = gContexts.find(context);
  if (found == gContexts.end()) return false;
  if (emscripten_webgl_make_context_current(found->second.webgl) != EMSCRIPTEN_RESULT_SUCCESS) {
    return false;
  }
  SetCurrentGlState(found->second.state);
  gCurrentContext = context;
  return true;
}

void GiveUp(RenderContext& context) {
  if (context.givenUp) return;
  context.givenUp = true;
  HaldenContextGone();
}

EM_BOOL ContextLost(int, const void*, void* userData) {
  const auto found = gContexts.find(static_cast<HGLRC>(userData));
  if (found == gContexts.end()) return EM_FALSE;
  found->second.lost = true;
  found->second.lostSince = emscripten_get_now();
  MarkLost(found->second.state);
  return EM_TRUE;  // prevents the default, which would keep it lost for good
}

EM_BOOL ContextRestored(int, const void*, void* userData) {
  const auto context = static_cast<HGLRC>(userData);
  const auto found = gContexts.find(context);
  if (found == gContexts.end()) return EM_FALSE;
  RenderContext& restored = found->second;
  // Rebuilt in its own context; whatever was current is current again.
  const HGLRC previous = gCurrentContext;
  emscripten_webgl_make_context_current(restored.webgl);
  const bool rebuilt = RestoreGlState(restored.state);
  if (!Activate(previous)) Activate(nullptr);
  if (rebuilt) {
    restored.lost = false;
  } else {
    GiveUp(restored);
  }
  return EM_TRUE;
}

// Follows (or, with `context` null, stops following) the loss and return of
// the WebGL context on the canvas of `selector`.
void FollowLoss(const char* selector, HGLRC context) {
  emscripten_set_webglcontextlost_callback(selector, context, EM_FALSE,
                                           context != nullptr ? ContextLost : nullptr);
  emscripten_set_webglcontextrestored_callback(selector, context, EM_FALSE,
                                               context != nullptr ? ContextRestored : nullptr);
}

}  // namespace
}  // namespace halden_web

using namespace halden_web;

BOOL WINAPI SetPixelFormat(HDC deviceContext, int format, const PIXELFORMATDESCRIPTOR* descriptor) {
  const HWND window = win32_model::WindowOfDeviceContext(deviceContext);
  win32_model::Window* record = win32_model::FindWindow(window);
  WebWindow* web = FindWebWindow(window);
  if (record == nullptr || web == nullptr) return FALSE;
  if (format != win32_model::kOnlyPixelFormat) return FALSE;
  if (record->pixelFormat == format) return TRUE;
  if (descriptor != nullptr && !Satisfiable(*descriptor)) return FALSE;
  record->pixelFormat = format;
  if (descriptor != nullptr) web->format = *descriptor;
  return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC deviceContext) {
  const HWND window = win32_model::WindowOfDeviceContext(deviceContext);
  const win32_model::Window* record = win32_model::FindWindow(window);
  const WebWindow* web = FindWebWindow(window);
  if (record == nullptr || web == nullptr || record->pixelFormat == 0) return nullptr;

  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = web->format.cAlphaBits > 0 ? EM_TRUE : EM_FALSE;
  attributes.depth = web->format.cDepthBits > 0 ? EM_TRUE : EM_FALSE;
  attributes.stencil = web->format.cStencilBits > 0 ? EM_TRUE : EM_FALSE;
  attributes.antialias = EM_FALSE;
  attributes.premultipliedAlpha = EM_FALSE;
  attributes.preserveDrawingBuffer = EM_FALSE;
  // The pipeline is WebGL 2's core alone. Switching on every extension the
  // browser offers costs a round trip to its GPU process for each, and the
  // program waits for them on every open.
  attributes.enableExtensionsByDefault = EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE webgl =
      emscripten_webgl_create_context(web->canvasSelector.c_str(), &attributes);
  if (webgl <= 0) return nullptr;

  // The pipeline is built inside the new context; whatever was current
  // before is current again afterwards, as wglCreateContext binds nothing.
  const HGLRC previous = gCurrentContext;
  emscripten_webgl_make_context_current(webgl);
  GlState* state = CreateGlState();
  if (state == nullptr) {
    HaldenLoseContext();
    emscripten_webgl_destroy_context(webgl);
    Activate(previous);
    return nullptr;
  }
  const HGLRC handle = win32_model::NewHandle<HGLRC>();
  RenderContext made;
  made.webgl = webgl;
  made.state = state;
  made.window = window;
  gContexts[handle] = made;
  FollowLoss(web->canvasSelector.c_str(), handle);
  if (!Activate(previous)) Activate(nullptr);
  return handle;
}

BOOL WINAPI wglMakeCurrent(HDC deviceContext, HGLRC renderContext) {
  if (renderContext == nullptr) {
    Activate(nullptr);
    return TRUE;
  }
  const auto found = gContexts.find(renderContext);
  const HWND window = win32_model::WindowOfDeviceContext(deviceContext);
  const win32_model::Window* record = win32_model::FindWindow(window);
  // A WebGL context draws only on the canvas it was made for.
  if (found == gContexts.end() || record == nullptr || record->pixelFormat == 0 ||
      found->second.window != window) {
    return FALSE;
  }
  return Activate(renderContext) ? TRUE : FALSE;
}

BOOL WINAPI wglDeleteContext(HGLRC renderContext) {
  const auto found = gContexts.find(renderContext);
  if (found == gContexts.end()) return FALSE;
  const HGLRC previous = gCurrentContext == renderContext ? nullptr : gCurrentContext;
  // Its own loss, below, is no loss to follow.
  if (const WebWindow* web = FindWebWindow(found->second.window)) {
    FollowLoss(web->canvasSelector.c_str(), nullptr);
  }
  Activate(renderContext);
  DestroyGlState(found->second.state);
  HaldenLoseContext();
  emscripten_webgl_destroy_context(found->second.webgl);
  gContexts.erase(found);
  Activate(nullptr);
  Activate(previous);
  return TRUE;
}

PROC WINAPI wglGetProcAddress(LPCSTR name) {
  if (name == nullptr || gCurrentContext == nullptr) return nullptr;
  return win32_model::ProcFromAddress(ExtensionEntryPoint(name));
}

BOOL WINAPI SwapBuffers(HDC deviceContext) {
  const HWND window = win32_model::WindowOfDeviceContext(deviceContext);
  const auto found = gContexts.find(gCurrentContext);
  const bool current =
      window != nullptr && found != gContexts.end() && found->second.window == window;
  if (current && found->second.lost &&
      emscripten_get_now() - found->second.lostSince > kRestoreWait) {
    GiveUp(found->second);
  }
  // Waited for even when it fails: the frame loop calls it once per pass,
  // and the page only goes on while the program waits.
  HaldenWaitForFrame();
  const WebWindow* web = FindWebWindow(window);
  if (current && web != nullptr && gCurrentContext != nullptr) {
    SetViewportScale(static_cast<float>(HaldenBufferScaleAcross(web->canvasId)),
                     static_cast<float>(HaldenBufferScaleDown(web->canvasId)));
  }
  return current ? TRUE : FALSE;
}
