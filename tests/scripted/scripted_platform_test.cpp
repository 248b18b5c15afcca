// Tests of the scripted Win32 layer itself: it draws for real through Mesa,
// misuse and injected faults fail cleanly and acquire nothing, every call is
// logged, and the test's windows, posted messages, message boxes and display
// mode go through it as the program's do. The Win32 model's own rules
// (showing, the queue's order, focus) are tested in tests/model.

#include "platform/scripted/scripted_platform.h"

#include <EGL/egl.h>  // to see which context is bound
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// One message as RecordingProcedure saw it, kept so tests can check both the order of messages and
// their parameters.
struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// SetUp clears this, so each test sees only the messages sent to its own windows, in the order the
// procedures were called.
std::vector<Received> gReceived;

// Returns 0x5a, a value the default procedure would not give, so a DispatchMessageA result of 0x5a
// proves the message reached this procedure.
LRESULT CALLBACK RecordingProcedure(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  gReceived.push_back(Received{message, wParam, lParam});
  return 0x5a;
}

// The handles of one window with a current context, opened the way the
// program opens its own.
struct Opened {
  // A field stays null when its step fails, and every later field is left null too, so the fault
  // test can see how far an open got.
  HWND window = nullptr;
  HDC deviceContext = nullptr;
  HGLRC renderContext = nullptr;
};

// Registers the class "OpenGL" on every call, which relies on a repeated registration being
// accepted. The outer size comes from AdjustWindowRectEx, so the client area is exactly
// clientWidth by clientHeight. Returns null if registration or adjustment fails.
HWND CreateTestWindow(DWORD style, int clientWidth, int clientHeight) {
  WNDCLASSA windowClass{};
  // LastRegisteredClass reports these bits back in ClassRegisteredAgainIsAccepted, and CS_OWNDC is
  // why GetDC gives the same handle twice in DeviceContextIsReleasedOncePerGet.
  windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  windowClass.lpfnWndProc = RecordingProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "OpenGL";
  if (RegisterClassA(&windowClass) == 0) return nullptr;
  RECT rect{0, 0, clientWidth, clientHeight};
  if (!AdjustWindowRectEx(&rect, style, FALSE, WS_EX_APPWINDOW)) return nullptr;
  // For WS_POPUP the adjusted rectangle equals the client rectangle, while WS_OVERLAPPEDWINDOW
  // widens it by the frame (ClientAreaIsTheRequestedSizeForBothStyles).
  return CreateWindowExA(WS_EX_APPWINDOW, "OpenGL", "Scripted", style, 0, 0, rect.right - rect.left,
                         rect.bottom - rect.top, nullptr, nullptr, GetModuleHandleA(nullptr),
                         nullptr);
}

// Follows the program's order: window, DC, pixel format, context, make current. It stops at the
// first failure and releases nothing it already acquired, which is what
// InjectedFaultsFailOnceAndAcquireNothing counts.
Opened OpenWindowWithContext(int width, int height) {
  Opened opened;
  opened.window = CreateTestWindow(WS_OVERLAPPEDWINDOW, width, height);
  if (opened.window == nullptr) return opened;
  opened.deviceContext = GetDC(opened.window);
  PIXELFORMATDESCRIPTOR format = scripted::ProgramPixelFormat();
  int index = ChoosePixelFormat(opened.deviceContext, &format);
  // ChoosePixelFormat returns 0 when nothing matches. Passing that index on to SetPixelFormat
  // would only fail later, with a less clear cause.
  if (index == 0 || !SetPixelFormat(opened.deviceContext, index, &format)) return opened;
  opened.renderContext = wglCreateContext(opened.deviceContext);
  // If binding fails, the context is reported as null but stays alive; the fault table expects {1,
  // 1, 1} live for wglMakeCurrent.
  if (opened.renderContext != nullptr &&
      !wglMakeCurrent(opened.deviceContext, opened.renderContext)) {
    opened.renderContext = nullptr;
  }
  return opened;
}

// The current context's extensions, as whole tokens.
std::vector<std::string> Extensions() {
  // Splitting on whitespace makes the driver's trailing space produce no empty token. A null
  // string, when no context is current, gives an empty list.
  std::vector<std::string> tokens;
  const GLubyte* list = glGetString(GL_EXTENSIONS);
  if (list == nullptr) return tokens;
  std::istringstream words(reinterpret_cast<const char*>(list));
  for (std::string word; words >> word;) tokens.push_back(word);
  return tokens;
}

// Matches whole tokens only, so a name that is a prefix or suffix of a longer extension is not
// reported as offered.
bool Offers(const std::vector<std::string>& extensions, const std::string& name) {
  for (const std::string& token : extensions) {
    if (token == name) return true;
  }
  return false;
}

// Ignores any other members of Rgb. In the tests below, ReadPixel with no current context answers
// {-1, -1, -1}.
bool SameRgb(scripted::Rgb a, scripted::Rgb b) {
  return a.r == b.r && a.g == b.g && a.b == b.b;
}

class ScriptedPlatform : public ::testing::Test {
 protected:
  // The scripted layer's state is global (handles, log, faults, answers, display mode). Resetting
  // here and in TearDown keeps one test's leftovers, even from a failed assertion, out of the
  // next.
  void SetUp() override {
    scripted::Reset();
    gReceived.clear();
  }
  void TearDown() override { scripted::Reset(); }
};

// ---- Real drawing ----

TEST_F(ScriptedPlatform, ClearedColourIsReadBackInTheSwapHook) {
  // The client size 64x48 makes (63, 47) the far corner, so the hook samples both ends of the
  // framebuffer.
  Opened opened = OpenWindowWithContext(64, 48);
  ASSERT_NE(opened.renderContext, nullptr);

  std::vector<scripted::Rgb> seen;
  std::vector<int> indices;
  // The hook runs inside each SwapBuffers with that swap's zero-based index, and reads the buffer
  // that was just drawn.
  scripted::SetSwapHook([&](int index) {
    indices.push_back(index);
    seen.push_back(scripted::ReadPixel(0, 0));
    seen.push_back(scripted::ReadPixel(63, 47));
  });
  glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  ASSERT_TRUE(SwapBuffers(opened.deviceContext));
  glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ASSERT_TRUE(SwapBuffers(opened.deviceContext));

  EXPECT_EQ(indices, (std::vector<int>{0, 1}));
  EXPECT_EQ(scripted::SwapCount(), 2);
  ASSERT_EQ(seen.size(), 4u);
  // A green of 0.5 scales to 127.5, so the driver may round to 127 or 128; the tolerance of 1
  // accepts either.
  EXPECT_NEAR(seen[0].r, 255, 1);
  EXPECT_NEAR(seen[0].g, 128, 1);
  EXPECT_EQ(seen[0].b, 0);
  EXPECT_TRUE(SameRgb(seen[0], seen[1]));
  EXPECT_TRUE(SameRgb(seen[2], (scripted::Rgb{0, 0, 255})));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ScriptedPlatform, ContextOffersTheFixedFunctionPipelineAtTheClientSize) {
  Opened opened = OpenWindowWithContext(40, 30);
  ASSERT_NE(opened.renderContext, nullptr);

  GLint viewport[4] = {0, 0, 0, 0};
  // The viewport is not set here, so a width and height of 40x30 show that making the context
  // current sized it to the client area.
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 40);
  EXPECT_EQ(viewport[3], 30);
  GLint depthBits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  EXPECT_GE(depthBits, 16);

  // Immediate mode with lighting off: a quad over the left half only.
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3ub(0, 200, 0);
  glBegin(GL_QUADS);
  glVertex2f(-1.0f, -1.0f);
  glVertex2f(0.0f, -1.0f);
  glVertex2f(0.0f, 1.0f);
  glVertex2f(-1.0f, 1.0f);
  glEnd();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The quad spans x from -1 to 0, the left 20 of 40 columns. Column 5 lies inside it and column
  // 35 outside; row 15 is mid-height.
  EXPECT_TRUE(SameRgb(scripted::ReadPixel(5, 15), (scripted::Rgb{0, 200, 0})));
  EXPECT_TRUE(SameRgb(scripted::ReadPixel(35, 15), (scripted::Rgb{0, 0, 0})));
}

// The green scale of 0.5 would halve a normal read, so a full 255 green proves ReadPixel bypasses
// it. The later queries prove it also restores both settings.
TEST_F(ScriptedPlatform, ReadPixelIgnoresPixelTransferLeftSetAndKeepsIt) {
  ASSERT_TRUE(scripted::OpenTestContext(8, 8));
  glClearColor(0.0f, 1.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glPixelTransferf(GL_GREEN_SCALE, 0.5f);
  glPixelStorei(GL_PACK_ALIGNMENT, 8);

  EXPECT_TRUE(SameRgb(scripted::ReadPixel(3, 3), (scripted::Rgb{0, 255, 255})));
  GLfloat scale = 0.0f;
  glGetFloatv(GL_GREEN_SCALE, &scale);
  EXPECT_EQ(scale, 0.5f);
  GLint alignment = 0;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 8);
}

TEST_F(ScriptedPlatform, TestContextIsCurrentAndClosesCleanly) {
  ASSERT_TRUE(scripted::OpenTestContext(32, 16));
  EXPECT_EQ(scripted::ClientWidth(), 32);
  EXPECT_EQ(scripted::ClientHeight(), 16);
  scripted::Live live = scripted::LiveResources();
  EXPECT_EQ(live.windows, 1);
  EXPECT_EQ(live.deviceContexts, 1);
  EXPECT_EQ(live.renderContexts, 1);
  EXPECT_NE(glGetString(GL_VERSION), nullptr);

  scripted::CloseTestContext();
  EXPECT_TRUE(scripted::NothingAcquired()) << scripted::LeakReport();
  // With the context closed there is nothing to read, so ReadPixel gives the -1 sentinel instead
  // of stale pixels.
  EXPECT_TRUE(SameRgb(scripted::ReadPixel(0, 0), (scripted::Rgb{-1, -1, -1})));
  scripted::CloseTestContext();                  // a second close finds nothing to release
  EXPECT_TRUE(scripted::OpenTestContext(8, 8));  // and a reopen works
}

TEST_F(ScriptedPlatform, UnbindingAndDeletingReleaseTheContext) {
  Opened opened = OpenWindowWithContext(16, 16);
  ASSERT_NE(opened.renderContext, nullptr);
  // Unbinding leaves the context alive but makes ReadPixel answer the sentinel, just as when no
  // context exists.
  EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
  EXPECT_TRUE(SameRgb(scripted::ReadPixel(0, 0), (scripted::Rgb{-1, -1, -1})));
  EXPECT_TRUE(wglMakeCurrent(opened.deviceContext, opened.renderContext));
  // Deleting the current context unbinds it first, as WGL does.
  EXPECT_TRUE(wglDeleteContext(opened.renderContext));
  EXPECT_EQ(scripted::LiveResources().renderContexts, 0);
  EXPECT_TRUE(SameRgb(scripted::ReadPixel(0, 0), (scripted::Rgb{-1, -1, -1})));
}

TEST_F(ScriptedPlatform, MultitextureAndItsEntryPointsComeFromMesa) {
  Opened opened = OpenWindowWithContext(8, 8);
  ASSERT_NE(opened.renderContext, nullptr);
  // An override in the environment can change the driver's list, so the list is checked only when
  // no override is set; the entry point is checked either way.
  if (std::getenv("MESA_EXTENSION_OVERRIDE") == nullptr) {
    std::vector<std::string> extensions = Extensions();
    EXPECT_TRUE(Offers(extensions, "GL_ARB_multitexture"));
    EXPECT_TRUE(Offers(extensions, "GL_EXT_texture_env_combine"));
  }
  EXPECT_NE(wglGetProcAddress("glActiveTextureARB"), nullptr);
  // A null name gives null rather than a lookup.
  EXPECT_EQ(wglGetProcAddress(nullptr), nullptr);
}

TEST_F(ScriptedPlatform, RemovedExtensionsLeaveTheListWholeTokensOnly) {
  ASSERT_TRUE(scripted::OpenTestContext(4, 4));
  std::vector<std::string> offered = Extensions();
  // The ARB name is checked first because, in the list, it contains the EXT name being removed
  // after its first four characters.
  ASSERT_TRUE(Offers(offered, "GL_ARB_texture_env_combine"));

  scripted::RemoveExtensions({"GL_EXT_texture_env_combine"});
  std::vector<std::string> filtered = Extensions();
  EXPECT_FALSE(Offers(filtered, "GL_EXT_texture_env_combine"));
  EXPECT_TRUE(Offers(filtered, "GL_ARB_multitexture"));
  EXPECT_TRUE(Offers(filtered, "GL_ARB_texture_env_combine"));  // a longer name stays
  // Exactly one token disappears, so the filter removed nothing besides the named extension.
  EXPECT_EQ(filtered.size() + 1, offered.size());
  const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  EXPECT_EQ(std::string(list).back(), ' ');  // spaces as the driver lays them out
  EXPECT_NE(glGetString(GL_VERSION), nullptr);

  // A new context sees the same list; Reset gives the driver's back.
  scripted::CloseTestContext();
  ASSERT_TRUE(scripted::OpenTestContext(4, 4));
  EXPECT_EQ(Extensions(), filtered);
  scripted::Reset();
  ASSERT_TRUE(scripted::OpenTestContext(4, 4));
  EXPECT_EQ(Extensions(), offered);
}

// Switching lighting is logged among the Win32 calls and still reaches the
// driver; no other capability is logged.
TEST_F(ScriptedPlatform, LightingSwitchesAreLoggedAndReachTheDriver) {
  ASSERT_TRUE(scripted::OpenTestContext(4, 4));
  // Only calls made after this point are compared, which leaves out those logged while the test
  // context was opened.
  const std::size_t start = scripted::CallLog().size();
  glEnable(GL_LIGHTING);
  EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
  glDisable(GL_LIGHTING);
  EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_FALSE);
  const std::vector<std::string>& log = scripted::CallLog();
  EXPECT_EQ(std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(start), log.end()),
            (std::vector<std::string>{"glEnable(GL_LIGHTING)", "glDisable(GL_LIGHTING)"}));
}

// ---- Misuse ----

TEST_F(ScriptedPlatform, ReleasingNullOrReleasedHandlesFailsCleanly) {
  // Releases in the viewer's order (unbind, delete, release, destroy), so every handle below is
  // already dead.
  Opened opened = OpenWindowWithContext(16, 16);
  ASSERT_NE(opened.renderContext, nullptr);
  EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
  EXPECT_TRUE(wglDeleteContext(opened.renderContext));
  EXPECT_EQ(ReleaseDC(opened.window, opened.deviceContext), 1);
  EXPECT_TRUE(DestroyWindow(opened.window));
  ASSERT_TRUE(scripted::NothingAcquired()) << scripted::LeakReport();

  struct Case {
    const char* what;
    BOOL result;
  };
  // Each call runs while the array is initialised, in the written order, and only its result is
  // kept for the loop below.
  const Case cases[] = {
      {"wglDeleteContext(NULL)", wglDeleteContext(nullptr)},
      {"wglDeleteContext(deleted)", wglDeleteContext(opened.renderContext)},
      {"wglMakeCurrent(deleted)", wglMakeCurrent(opened.deviceContext, opened.renderContext)},
      {"ReleaseDC(NULL, NULL)", ReleaseDC(nullptr, nullptr)},
      {"ReleaseDC(released)", ReleaseDC(opened.window, opened.deviceContext)},
      {"DestroyWindow(NULL)", DestroyWindow(nullptr)},
      {"DestroyWindow(destroyed)", DestroyWindow(opened.window)},
      {"DestroyWindow(a DC)", DestroyWindow(reinterpret_cast<HWND>(opened.deviceContext))},
      {"SwapBuffers(NULL)", SwapBuffers(nullptr)},
      {"SwapBuffers(released)", SwapBuffers(opened.deviceContext)},
      {"SetPixelFormat(NULL)", SetPixelFormat(nullptr, 1, nullptr)},
      {"ShowWindow(destroyed)", ShowWindow(opened.window, SW_SHOW)},
      {"wglCreateContext(released)", wglCreateContext(opened.deviceContext) != nullptr},
      {"GetDC(destroyed)", GetDC(opened.window) != nullptr},
  };
  // Every case must fail; if any of them acquired something, the NothingAcquired check after the
  // loop would catch it.
  for (const Case& c : cases) EXPECT_FALSE(c.result) << c.what;
  EXPECT_TRUE(scripted::NothingAcquired()) << scripted::LeakReport();
  // Swaps on a null or released DC are not counted.
  EXPECT_EQ(scripted::SwapCount(), 0);
}

// Each GetDC counts as one acquisition even when it returns the same handle. Two gets make two
// live DCs, two releases return 1, and the third returns 0.
TEST_F(ScriptedPlatform, DeviceContextIsReleasedOncePerGet) {
  HWND window = CreateTestWindow(WS_POPUP, 8, 8);
  HDC first = GetDC(window);
  HDC second = GetDC(window);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);  // CS_OWNDC: one DC per window
  EXPECT_EQ(scripted::LiveResources().deviceContexts, 2);
  EXPECT_EQ(ReleaseDC(window, first), 1);
  EXPECT_EQ(ReleaseDC(window, first), 1);
  EXPECT_EQ(ReleaseDC(window, first), 0);
  EXPECT_EQ(scripted::LiveResources().deviceContexts, 0);
}

// No SetPixelFormat was called on this DC, so the context is refused and nothing is counted.
TEST_F(ScriptedPlatform, ContextNeedsAPixelFormatFirst) {
  HWND window = CreateTestWindow(WS_POPUP, 8, 8);
  HDC deviceContext = GetDC(window);
  EXPECT_EQ(wglCreateContext(deviceContext), nullptr);
  EXPECT_EQ(scripted::LiveResources().renderContexts, 0);
}

// Leaves one of every kind of state behind (a bound context, a changed display mode, a queued
// answer, a pending quit), so that Reset is shown to clear each of them.
TEST_F(ScriptedPlatform, ResetDestroysEverythingAndStaleHandlesStayDead) {
  Opened opened = OpenWindowWithContext(16, 16);
  ASSERT_NE(opened.renderContext, nullptr);
  scripted::SetFullscreenModeAvailable(true);
  DEVMODEA mode{};
  ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  scripted::QueueMessageBoxAnswer(IDYES);
  PostQuitMessage(3);
  EXPECT_FALSE(scripted::NothingAcquired());
  EXPECT_NE(scripted::LeakReport(), "");

  scripted::Reset();
  EXPECT_TRUE(scripted::NothingAcquired());
  EXPECT_EQ(scripted::LeakReport(), "");
  EXPECT_TRUE(scripted::CallLog().empty());
  // Handles from before Reset are not reused or revived; releasing them fails.
  EXPECT_FALSE(wglDeleteContext(opened.renderContext));
  EXPECT_FALSE(DestroyWindow(opened.window));
  MSG message{};
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  // The queued IDYES was dropped, so a Yes/No box falls back to its default answer, IDNO.
  EXPECT_EQ(MessageBoxA(nullptr, "q", "c", MB_YESNO), IDNO);
  // Reset also makes the fullscreen mode unavailable again.
  EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
}

// ---- Faults ----

TEST_F(ScriptedPlatform, InjectedFaultsFailOnceAndAcquireNothing) {
  // Each case fails one step of OpenWindowWithContext and lists what should still be live. For
  // example, a GetDC fault leaves {1, 0, 0}: the window exists, but no DC or context does.
  struct Case {
    const char* name;
    scripted::Live liveAfterFault;  // what the partial open holds when the call fails
  };
  const Case cases[] = {
      {"RegisterClassA", {0, 0, 0, false}},    {"AdjustWindowRectEx", {0, 0, 0, false}},
      {"CreateWindowExA", {0, 0, 0, false}},   {"GetDC", {1, 0, 0, false}},
      {"ChoosePixelFormat", {1, 1, 0, false}}, {"SetPixelFormat", {1, 1, 0, false}},
      {"wglCreateContext", {1, 1, 0, false}},  {"wglMakeCurrent", {1, 1, 1, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resetting first removes the previous case's objects, so the live counts reflect this fault
    // alone.
    scripted::Reset();
    scripted::FailCall(c.name);
    Opened opened = OpenWindowWithContext(16, 16);
    EXPECT_EQ(opened.renderContext, nullptr);
    scripted::Live live = scripted::LiveResources();
    EXPECT_EQ(live.windows, c.liveAfterFault.windows);
    EXPECT_EQ(live.deviceContexts, c.liveAfterFault.deviceContexts);
    EXPECT_EQ(live.renderContexts, c.liveAfterFault.renderContexts);
    // Whatever the step that failed, no EGL context is left bound.
    EXPECT_EQ(eglGetCurrentContext(), EGL_NO_CONTEXT);

    // The fault is spent: the same open now succeeds.
    scripted::Reset();
    EXPECT_NE(OpenWindowWithContext(16, 16).renderContext, nullptr);
  }
}

// Each release is failed, and the resources must all stay counted and the context stay current, so
// that a caller can retry.
TEST_F(ScriptedPlatform, FaultsOnReleaseKeepTheResource) {
  Opened opened = OpenWindowWithContext(16, 16);
  ASSERT_NE(opened.renderContext, nullptr);
  scripted::FailCall("wglMakeCurrent");
  scripted::FailCall("wglDeleteContext");
  scripted::FailCall("ReleaseDC");
  scripted::FailCall("DestroyWindow");
  EXPECT_FALSE(wglMakeCurrent(nullptr, nullptr));
  EXPECT_FALSE(wglDeleteContext(opened.renderContext));
  EXPECT_EQ(ReleaseDC(opened.window, opened.deviceContext), 0);
  EXPECT_FALSE(DestroyWindow(opened.window));
  scripted::Live live = scripted::LiveResources();
  EXPECT_EQ(live.windows, 1);
  EXPECT_EQ(live.deviceContexts, 1);
  EXPECT_EQ(live.renderContexts, 1);
  EXPECT_TRUE(SameRgb(scripted::ReadPixel(0, 0), scripted::ReadPixel(0, 0)));
  EXPECT_NE(eglGetCurrentContext(), EGL_NO_CONTEXT);  // still bound
}

// A skip count of 2 lets the first two boxes through, fails the third (returning 0), and lets the
// fourth through. The failed box is never recorded, so the third record holds "4".
TEST_F(ScriptedPlatform, FaultSkipsTheGivenNumberOfUses) {
  scripted::FailCall("MessageBoxA", 2);
  EXPECT_EQ(MessageBoxA(nullptr, "1", "c", MB_OK), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "2", "c", MB_OK), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "3", "c", MB_OK), 0);
  EXPECT_EQ(MessageBoxA(nullptr, "4", "c", MB_OK), IDOK);
  ASSERT_EQ(scripted::MessageBoxes().size(), 3u);  // the failed box was never shown
  EXPECT_EQ(scripted::MessageBoxes()[2].text, "4");
}

// The restore call (a null mode) is faulted under its own name, so the fullscreen change succeeds.
// The failed restore leaves the mode changed until a second restore succeeds.
TEST_F(ScriptedPlatform, FaultOnTheRestoreNameLeavesTheChangeAlone) {
  scripted::SetFullscreenModeAvailable(true);
  DEVMODEA mode{};
  scripted::FailCall("ChangeDisplaySettingsA(NULL)");
  EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_FAILED);
  EXPECT_TRUE(scripted::DisplayModeChanged());
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_FALSE(scripted::DisplayModeChanged());

  // The plain name faults only the change itself, and a failed change leaves the mode as it was.
  scripted::FailCall("ChangeDisplaySettingsA");
  EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_FAILED);
  EXPECT_FALSE(scripted::DisplayModeChanged());
}

// ---- Display mode and cursor ----

TEST_F(ScriptedPlatform, FullscreenChangeSucceedsOnlyWhenTheModeIsAvailable) {
  DEVMODEA mode{};
  mode.dmSize = 148;
  mode.dmPelsWidth = 640;
  mode.dmPelsHeight = 480;
  mode.dmBitsPerPel = 16;
  mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  // Fullscreen starts out unavailable, and a refused change acquires nothing.
  EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
  EXPECT_TRUE(scripted::NothingAcquired());

  scripted::SetFullscreenModeAvailable(true);
  EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  EXPECT_TRUE(scripted::DisplayModeChanged());
  EXPECT_TRUE(scripted::LiveResources().displayModeChanged);
  EXPECT_EQ(scripted::LastDisplayModeRequest().dmPelsHeight, 480u);
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_TRUE(scripted::NothingAcquired());
  // The refused attempt is logged as well, and the restore is logged under its own name.
  EXPECT_EQ(scripted::CallLog(),
            (std::vector<std::string>{"ChangeDisplaySettingsA", "ChangeDisplaySettingsA",
                                      "ChangeDisplaySettingsA(NULL)"}));
}

// The counter starts at 0. Each call moves it by one, down for FALSE and up for TRUE, and returns
// the new value: 0, -1, -2, -1.
TEST_F(ScriptedPlatform, ShowCursorKeepsWin32sCounter) {
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(scripted::CursorDisplayCounter(), -1);
  EXPECT_EQ(scripted::CallLog(), (std::vector<std::string>{"ShowCursor(FALSE)", "ShowCursor(FALSE)",
                                                           "ShowCursor(TRUE)"}));
}

// ---- Windows ----

TEST_F(ScriptedPlatform, ClientAreaIsTheRequestedSizeForBothStyles) {
  // Reset between styles leaves a single window, so ClientWidth and the other queries describe the
  // one just made.
  for (DWORD style : {static_cast<DWORD>(WS_OVERLAPPEDWINDOW), static_cast<DWORD>(WS_POPUP)}) {
    scripted::Reset();
    HWND window = CreateTestWindow(style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 640, 480);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(scripted::ClientWidth(), 640);
    EXPECT_EQ(scripted::ClientHeight(), 480);
    EXPECT_EQ(scripted::WindowTitle(), "Scripted");
    EXPECT_EQ(scripted::WindowStyle(), style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  }
  RECT overlapped{0, 0, 640, 480};
  AdjustWindowRectEx(&overlapped, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_GT(overlapped.right - overlapped.left, 640);
  RECT popup{0, 0, 640, 480};
  AdjustWindowRectEx(&popup, WS_POPUP, FALSE, 0);
  EXPECT_EQ(popup.right - popup.left, 640);
}

// Registering the same class a second time is accepted, while creating a window of a class that
// was never registered gives null.
TEST_F(ScriptedPlatform, ClassRegisteredAgainIsAccepted) {
  ASSERT_NE(CreateTestWindow(WS_POPUP, 8, 8), nullptr);
  EXPECT_NE(CreateTestWindow(WS_POPUP, 8, 8), nullptr);
  EXPECT_EQ(scripted::LastRegisteredClass().style, static_cast<UINT>(0x23));
  EXPECT_EQ(CreateWindowExA(0, "NeverRegistered", "x", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr,
                            nullptr, nullptr),
            nullptr);
}

// Destroys its window from inside the first WM_ACTIVATE, in the middle of being shown.
LRESULT CALLBACK DestroyingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  RecordingProcedure(window, message, wParam, lParam);
  if (message == WM_ACTIVATE) DestroyWindow(window);
  return 0;
}

// With WS_VISIBLE set, creation itself shows the window, and two messages arrive before
// CreateWindowExA returns.
TEST_F(ScriptedPlatform, CreatedVisibleIsShownAtOnceAndMayDieWhileShown) {
  HWND window = CreateTestWindow(WS_POPUP | WS_VISIBLE, 20, 10);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(gReceived.size(), 2u);
  // The second message packs the client height into the high word and the width into the low word:
  // (10 << 16) | 20.
  EXPECT_EQ(gReceived[1].lParam, static_cast<LPARAM>((10 << 16) | 20));
  EXPECT_EQ(scripted::WindowStyle() & WS_VISIBLE, static_cast<DWORD>(WS_VISIBLE));

  // A procedure that destroys its window while being shown ends the show
  // there: the destruction tells the window it is no longer active, then
  // destroys it, and no WM_SIZE follows.
  gReceived.clear();
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DestroyingProcedure;
  windowClass.lpszClassName = "Doomed";
  ASSERT_NE(RegisterClassA(&windowClass), 0);
  HWND doomed =
      CreateWindowExA(0, "Doomed", "d", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
  // The window was created hidden, and showing it ends early because the procedure destroys it.
  EXPECT_FALSE(ShowWindow(doomed, SW_SHOW));
  ASSERT_EQ(gReceived.size(), 3u);
  EXPECT_EQ(gReceived[0].message, static_cast<UINT>(WM_ACTIVATE));
  EXPECT_EQ(LOWORD(gReceived[0].wParam), WA_ACTIVE);
  EXPECT_EQ(gReceived[1].message, static_cast<UINT>(WM_ACTIVATE));
  EXPECT_EQ(LOWORD(gReceived[1].wParam), WA_INACTIVE);
  EXPECT_EQ(gReceived[2].message, static_cast<UINT>(WM_DESTROY));
  // The first test window is still open; only the doomed one is gone.
  EXPECT_EQ(scripted::LiveResources().windows, 1);
}

TEST_F(ScriptedPlatform, FocusFollowsSetFocusAndDiesWithTheWindow) {
  HWND window = CreateTestWindow(WS_POPUP, 8, 8);
  EXPECT_EQ(GetFocus(), nullptr);
  // SetFocus returns the window that had focus before, which here is none.
  EXPECT_EQ(SetFocus(window), nullptr);
  EXPECT_EQ(GetFocus(), window);
  EXPECT_TRUE(SetForegroundWindow(window));
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_EQ(GetFocus(), nullptr);
  // Once the window is destroyed, its handle is refused, and WindowTitle reports an empty title.
  EXPECT_FALSE(SetForegroundWindow(window));
  EXPECT_EQ(scripted::WindowTitle(), "");
}

// ---- Messages ----

TEST_F(ScriptedPlatform, PostedMessagesComeOutInOrderThenQuit) {
  // The window exists so that posted messages have a target; the checks below expect it in hwnd.
  HWND window = CreateTestWindow(WS_POPUP, 8, 8);
  scripted::PostKeyDown(VK_UP);
  PostQuitMessage(4);  // posted in between, but WM_QUIT waits for the rest
  scripted::PostKeyUp(VK_UP);
  scripted::PostWindowMessage(WM_CLOSE, 0, 0);

  std::vector<MSG> taken;
  MSG message{};
  // The same peek, translate and dispatch loop as the program's, stopping at WM_QUIT without
  // dispatching it.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    taken.push_back(message);
    if (message.message == WM_QUIT) break;
    TranslateMessage(&message);
    EXPECT_EQ(DispatchMessageA(&message), 0x5a);
  }
  ASSERT_EQ(taken.size(), 4u);
  EXPECT_EQ(taken[0].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(taken[0].wParam, static_cast<WPARAM>(VK_UP));
  EXPECT_EQ(taken[0].hwnd, window);
  EXPECT_EQ(taken[1].message, static_cast<UINT>(WM_KEYUP));
  EXPECT_EQ(taken[2].message, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(taken[3].message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(taken[3].wParam, 4u);
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  // The three dispatched messages reached the procedure, and the last was WM_CLOSE; WM_QUIT never
  // did.
  ASSERT_EQ(gReceived.size(), 3u);
  EXPECT_EQ(gReceived[2].message, static_cast<UINT>(WM_CLOSE));
}

TEST_F(ScriptedPlatform, DefWindowProcAnswersZeroAndIsLogged) {
  // Answers 0 for a system close and logs only its own name, without the arguments.
  EXPECT_EQ(DefWindowProcA(nullptr, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
  EXPECT_EQ(scripted::CallLog(), (std::vector<std::string>{"DefWindowProcA"}));
}

// ---- Message boxes ----

TEST_F(ScriptedPlatform, MessageBoxesAreAnsweredFromTheScriptThenByDefault) {
  // A single scripted answer is queued. After it is used, a Yes/No box is answered IDNO and an OK
  // box IDOK.
  scripted::QueueMessageBoxAnswer(IDYES);
  std::vector<bool> modeChangedWhenShown;
  scripted::SetMessageBoxHook([&](const scripted::MessageBoxRecord& shown) {
    // The hook runs with the box already recorded, so its text is the last record's text.
    EXPECT_EQ(scripted::MessageBoxes().back().text, shown.text);
    modeChangedWhenShown.push_back(scripted::DisplayModeChanged());
  });
  // Not a real window; the record keeps the owner handle exactly as given.
  HWND owner = reinterpret_cast<HWND>(0x40);
  EXPECT_EQ(MessageBoxA(nullptr, "Fullscreen?", "Start", MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(MessageBoxA(nullptr, "Again?", "Start", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBoxA(owner, "Done.", "ERROR", MB_OK | MB_ICONEXCLAMATION), IDOK);

  const auto& boxes = scripted::MessageBoxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].owner, nullptr);
  EXPECT_EQ(boxes[0].caption, "Start");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(boxes[2].owner, owner);
  EXPECT_EQ(boxes[2].text, "Done.");
  EXPECT_EQ(boxes[2].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
  EXPECT_EQ(modeChangedWhenShown.size(), 3u);
}

}  // namespace
