// The scripted layer's control surface (scripted_platform.h): what a test
// scripts, what it reads back, and the test context for renderer tests.

#include <EGL/egl.h>  // to see whether any context is bound

#include <algorithm>
#include <sstream>
#include <utility>

#include "platform/scripted/scripted_layer.h"

namespace scripted {
namespace {

using layer::S;

// Answers 0 to every message without handling any; OpenTestContext registers it as the procedure
// of the test context's window class.
LRESULT CALLBACK TestWindowProcedure(HWND, UINT, WPARAM, LPARAM) {
  return 0;
}

const char kTestClassName[] = "ScriptedTestContext";

// Looks up the model's record of the newest window; the accessors below fall back to an empty
// string or 0 when it is null.
const win32_model::Window* NewestWindowRecord() {
  return win32_model::FindWindow(win32_model::NewestWindow());
}

}  // namespace

// Rendering contexts are unbound and destroyed before the script and the model are replaced, so no
// EGL context outlives the handles that named it.
void Reset() {
  layer::DestroyRenderContexts();
  layer::SetRemovedExtensions({});
  S() = layer::Script();
  win32_model::Reset();
}

void QueueMessageBoxAnswer(int answer) {
  S().messageBoxAnswers.push_back(answer);
}

const std::vector<MessageBoxRecord>& MessageBoxes() {
  return S().messageBoxes;
}

void SetMessageBoxHook(std::function<void(const MessageBoxRecord&)> hook) {
  S().messageBoxHook = std::move(hook);
}

// A negative skip is clamped to 0, meaning the next use fails; calling again for the same name
// replaces the earlier count.
void FailCall(const std::string& function, int skip) {
  S().faults[function] = std::max(0, skip);
}

void SetFullscreenModeAvailable(bool available) {
  S().fullscreenModeAvailable = available;
}

bool DisplayModeChanged() {
  return win32_model::DisplayModeChanged();
}

int CursorDisplayCounter() {
  return win32_model::CursorCounter();
}

DEVMODEA LastDisplayModeRequest() {
  return S().lastDisplayModeRequest;
}

// The message carries no window handle; it waits in the script's posted queue until PeekMessageA
// moves it to the model's queue.
void PostWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  MSG posted{};
  posted.message = message;
  posted.wParam = wParam;
  posted.lParam = lParam;
  S().posted.push_back(posted);
}

// An lParam of 1 is a repeat count of 1 with every flag bit clear, which marks a first press.
void PostKeyDown(int virtualKey) {
  PostWindowMessage(WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1);
}

// The press is posted as a key-down followed by a key-up, so PeekMessageA hands them out in that
// order.
void PostKeyPress(int virtualKey) {
  PostKeyDown(virtualKey);
  PostKeyUp(virtualKey);
}

void PostKeyUp(int virtualKey) {
  // Win32 sets the previous-state and transition bits (30, 31) on a release.
  PostWindowMessage(WM_KEYUP, static_cast<WPARAM>(virtualKey),
                    static_cast<LPARAM>(static_cast<std::int32_t>(0xC0000001u)));
}

std::string WindowTitle() {
  const win32_model::Window* window = NewestWindowRecord();
  return window != nullptr ? window->title : std::string();
}

DWORD WindowStyle() {
  const win32_model::Window* window = NewestWindowRecord();
  return window != nullptr ? window->style : 0;
}

DWORD WindowExStyle() {
  const win32_model::Window* window = NewestWindowRecord();
  return window != nullptr ? window->exStyle : 0;
}

int ClientWidth() {
  const win32_model::Window* window = NewestWindowRecord();
  return window != nullptr ? window->clientWidth : 0;
}

int ClientHeight() {
  const win32_model::Window* window = NewestWindowRecord();
  return window != nullptr ? window->clientHeight : 0;
}

// The lookup uses the last registered name. With no name since Reset, or a name the model no
// longer holds, the result is an all-zero WNDCLASSA.
WNDCLASSA LastRegisteredClass() {
  const std::string& name = S().lastClassName;
  const win32_model::WindowClass* found =
      name.empty() ? nullptr : win32_model::FindWindowClass(name.c_str());
  return found != nullptr ? found->fields : WNDCLASSA{};
}

PIXELFORMATDESCRIPTOR LastPixelFormatRequest() {
  return S().lastPixelFormatRequest;
}

const std::vector<std::string>& CallLog() {
  return S().callLog;
}

// Windows come from the model's live list. Device contexts add up each window's deviceContextUses,
// so a window given GetDC twice and never released counts 2.
Live LiveResources() {
  Live live{0, 0, layer::RenderContextCount(), win32_model::DisplayModeChanged()};
  for (HWND window : win32_model::LiveWindows()) {
    ++live.windows;
    live.deviceContexts += win32_model::FindWindow(window)->deviceContextUses;
  }
  return live;
}

bool NothingAcquired() {
  Live live = LiveResources();
  return live.windows == 0 && live.deviceContexts == 0 && live.renderContexts == 0 &&
         !live.displayModeChanged;
}

// Each item ends with "; " and the last two characters are trimmed. For example, one window with
// one unreleased device context plus one rendering context gives: window "Test context" with 1
// device context(s) not released; 1 rendering context(s). With nothing held, the text is empty and
// the size check skips the trim.
std::string LeakReport() {
  std::ostringstream report;
  for (HWND window : win32_model::LiveWindows()) {
    const win32_model::Window* record = win32_model::FindWindow(window);
    report << "window \"" << record->title << "\"";
    if (record->deviceContextUses > 0) {
      report << " with " << record->deviceContextUses << " device context(s) not released";
    }
    report << "; ";
  }
  const int contexts = layer::RenderContextCount();
  if (contexts > 0) {
    report << contexts << " rendering context(s)";
    if (layer::RenderContextCurrent()) report << " (one current)";
    report << "; ";
  }
  if (win32_model::DisplayModeChanged()) report << "display mode not restored; ";
  std::string text = report.str();
  if (text.size() >= 2) text.resize(text.size() - 2);
  return text;
}

int SwapCount() {
  return S().swapCount;
}

void SetSwapHook(std::function<void(int swapIndex)> hook) {
  S().swapHook = std::move(hook);
}

void RemoveExtensions(std::vector<std::string> names) {
  layer::SetRemovedExtensions(std::move(names));
}

// The 16 colour bits do not reach EGL: wglCreateContext takes only the depth bits, raised to at
// least 16, and asks for 8 bits per channel.
PIXELFORMATDESCRIPTOR ProgramPixelFormat() {
  PIXELFORMATDESCRIPTOR format{};
  format.nSize = sizeof(format);
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 16;
  format.cDepthBits = 16;
  format.iLayerType = PFD_MAIN_PLANE;
  return format;
}

// Any earlier test context is closed first. Every step goes through the layer's own Win32 and WGL
// entry points, so it is logged and can be faulted like the program's calls.
bool OpenTestContext(int width, int height) {
  CloseTestContext();
  layer::Script& script = S();
  WNDCLASSA windowClass{};
  windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  windowClass.lpfnWndProc = TestWindowProcedure;
  windowClass.lpszClassName = kTestClassName;
  // Nothing has been acquired yet, so this failure returns without cleanup.
  if (RegisterClassA(&windowClass) == 0) return false;
  script.testWindow = CreateWindowExA(WS_EX_APPWINDOW, kTestClassName, "Test context", WS_POPUP, 0,
                                      0, width, height, nullptr, nullptr, nullptr, nullptr);
  // The later failures call CloseTestContext because the handles acquired so far are already
  // stored in the script.
  if (script.testWindow == nullptr) return false;
  script.testDeviceContext = GetDC(script.testWindow);
  if (script.testDeviceContext == nullptr) {
    CloseTestContext();
    return false;
  }
  PIXELFORMATDESCRIPTOR format = ProgramPixelFormat();
  int index = ChoosePixelFormat(script.testDeviceContext, &format);
  // ChoosePixelFormat reports no match as 0. SetPixelFormat must succeed here because
  // wglCreateContext refuses a window whose pixel format is still 0.
  if (index == 0 || !SetPixelFormat(script.testDeviceContext, index, &format)) {
    CloseTestContext();
    return false;
  }
  script.testRenderContext = wglCreateContext(script.testDeviceContext);
  if (script.testRenderContext == nullptr ||
      !wglMakeCurrent(script.testDeviceContext, script.testRenderContext)) {
    CloseTestContext();
    return false;
  }
  return true;
}

// Releases run in reverse order of acquisition: the context is unbound before deletion, and the DC
// is released before the window goes. Each handle is nulled, so a second call does nothing.
void CloseTestContext() {
  layer::Script& script = S();
  if (script.testRenderContext != nullptr) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(script.testRenderContext);
    script.testRenderContext = nullptr;
  }
  if (script.testDeviceContext != nullptr) {
    ReleaseDC(script.testWindow, script.testDeviceContext);
    script.testDeviceContext = nullptr;
  }
  if (script.testWindow != nullptr) {
    DestroyWindow(script.testWindow);
    script.testWindow = nullptr;
  }
}

Rgb ReadPixel(int x, int y) {
  // EGL's own binding is checked, so a context bound without wglMakeCurrent still counts.
  if (eglGetCurrentContext() == EGL_NO_CONTEXT) return Rgb{-1, -1, -1};
  // Read the stored colour, not one scaled by the pixel transfer the code
  // under test may have left set (the bump picture is uploaded at half scale).
  glPushAttrib(GL_PIXEL_MODE_BIT);
  // The pack state is saved here and restored after the read, so the code under test finds its own
  // settings again.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelTransferf(GL_RED_SCALE, 1.0f);
  glPixelTransferf(GL_GREEN_SCALE, 1.0f);
  glPixelTransferf(GL_BLUE_SCALE, 1.0f);
  glPixelTransferf(GL_ALPHA_SCALE, 1.0f);
  glPixelTransferf(GL_RED_BIAS, 0.0f);
  glPixelTransferf(GL_GREEN_BIAS, 0.0f);
  glPixelTransferf(GL_BLUE_BIAS, 0.0f);
  glPixelTransferf(GL_ALPHA_BIAS, 0.0f);
  glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
  // Mesa's pbuffers are single-buffered with GL_BACK and GL_FRONT naming the
  // one colour buffer, so GL_BACK is always there to read.
  glReadBuffer(GL_BACK);
  // With alignment 1 and no row length or skips, the single RGB pixel lands exactly in the
  // three-byte buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
  glPixelStorei(GL_PACK_LSB_FIRST, GL_FALSE);
  // Zeroed first, so a read that writes nothing yields black rather than stack garbage.
  unsigned char pixel[3] = {0, 0, 0};
  glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel);
  glPopClientAttrib();
  glPopAttrib();
  return Rgb{pixel[0], pixel[1], pixel[2]};
}

}  // namespace scripted
