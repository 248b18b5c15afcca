// The Win32 model on its own: class names that ignore case, handles that die
// for good, the queue's order and filters with WM_QUIT last, the frame of a
// Windows 10 desktop at 96 dpi, and what a window procedure is told about
// showing, hiding, minimising, focus and destruction (once each).
#include "platform/model/win32_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

namespace model = win32_model;

// One call to a window procedure as the procedure saw it, so that a whole run of calls can be
// matched against a vector of expected ones.
struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;

  // All four fields must match; gtest compares the vectors of Received element by element with
  // this operator.
  bool operator==(const Received& other) const {
    return window == other.window && message == other.message && wParam == other.wParam &&
           lParam == other.lParam;
  }
};

// gtest finds this overload by argument-dependent lookup and uses it in failure messages. Codes
// and packed parameters are written in hex, the way Windows documents them, and the stream is set
// back to decimal afterwards. The window handle is not printed.
void PrintTo(const Received& r, std::ostream* out) {
  *out << "{msg 0x" << std::hex << r.message << ", w 0x" << r.wParam << ", l 0x" << r.lParam
       << std::dec << "}";
}

// Shared by Recording and DestroysOnActivation. SetUp empties it, and tests empty it again after
// setup steps whose messages they do not check.
std::vector<Received> gReceived;

// Records every call, then returns 0x5a. SendMessage or DispatchMessage returning 0x5a shows that
// this procedure, not Other, answered.
LRESULT CALLBACK Recording(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  gReceived.push_back(Received{window, message, wParam, lParam});
  return 0x5a;
}

// Records nothing; its distinct 0x77 shows which procedure a window was made with.
LRESULT CALLBACK Other(HWND, UINT, WPARAM, LPARAM) {
  return 0x77;
}

// Packs two 16-bit values the way MAKEWPARAM does: low in bits 0–15, high from bit 16. Pair(320,
// 200) gives 0x140 | 0xC8 << 16 = 0x00C80140. Callers pass values below 0x10000, so the halves
// never overlap.
WPARAM Pair(unsigned low, unsigned high) {
  return static_cast<WPARAM>(low | (high << 16));
}

// The expected WM_ACTIVATE: state in the low word, the minimised flag in the high word, and lParam
// 0.
Received Activate(HWND window, unsigned state, unsigned minimised) {
  return Received{window, WM_ACTIVATE, Pair(state, minimised), 0};
}

// The expected WM_SIZE: the size kind in wParam, client width in the low word of lParam and height
// in the high word.
Received Sized(HWND window, WPARAM kind, unsigned width, unsigned height) {
  return Received{window, WM_SIZE, kind, static_cast<LPARAM>(Pair(width, height))};
}

// The expected WM_DESTROY, with both parameters 0.
Received Destroyed(HWND window) {
  return Received{window, WM_DESTROY, 0, 0};
}

// The model's state is global, so each test starts from, and leaves behind, an empty model.
class Win32Model : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset comes before clearing the log, so each test's log starts empty whatever Reset does.
    model::Reset();
    gReceived.clear();
  }
  // Resetting here as well keeps this suite's windows, queue and classes from reaching tests of
  // other suites.
  void TearDown() override { model::Reset(); }

  static ATOM Register(const char* name, WNDPROC procedure = Recording) {
    // Only the procedure and the name are set, the two fields whose absence
    // IncompleteClassesAreRefused shows RegisterClass refusing.
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = name;
    return model::RegisterClass(&windowClass);
  }

  // A hidden window of a registered class.
  static HWND NewWindowOf(const char* className, int width = 320, int height = 200) {
    // FindWindowClass is dereferenced without a check, so the class must already be registered.
    // The style has no WS_VISIBLE, so the window starts hidden. The width and height are the
    // client size the first WM_SIZE later reports.
    return model::AddWindow(*model::FindWindowClass(className), "t", WS_OVERLAPPEDWINDOW, 0, width,
                            height);
  }
  static HWND NewWindow(int width = 320, int height = 200) {
    // Reset forgets classes, so "Test" is registered again in each test that first asks for a
    // window.
    if (model::FindWindowClass("Test") == nullptr) Register("Test");
    return NewWindowOf("Test", width, height);
  }

  // Takes every message that passes the filters, up to and with WM_QUIT.
  static std::vector<MSG> Take(HWND window = nullptr, UINT filterMin = 0, UINT filterMax = 0) {
    // Each taken message is copied whole, so tests can check hwnd and wParam as well as the code.
    std::vector<MSG> taken;
    MSG message{};
    // PM_REMOVE takes each message out, so a second Take never sees it again.
    while (model::PeekMessage(&message, window, filterMin, filterMax, PM_REMOVE)) {
      taken.push_back(message);
      // Stopping at WM_QUIT leaves anything behind it for a later take, the way a message loop
      // ends on WM_QUIT.
      if (message.message == WM_QUIT) break;
    }
    return taken;
  }
  // Only the codes are kept, so the order can be compared with a vector literal.
  static std::vector<UINT> TakeAll(HWND window = nullptr, UINT filterMin = 0, UINT filterMax = 0) {
    std::vector<UINT> kinds;
    for (const MSG& message : Take(window, filterMin, filterMax)) kinds.push_back(message.message);
    return kinds;
  }
};

// ---- Classes ----

TEST_F(Win32Model, ClassNamesIgnoreCaseAndAtomsFindTheClass) {
  // A successful registration gives a nonzero atom.
  const ATOM atom = Register("OpenGL");
  ASSERT_NE(atom, 0);
  // Every mixture of case finds the one class, so names are compared without regard to case.
  for (const char* spelling : {"OpenGL", "OPENGL", "opengl", "oPeNgL"}) {
    const model::WindowClass* found = model::FindWindowClass(spelling);
    ASSERT_NE(found, nullptr) << spelling;
    EXPECT_EQ(found->atom, atom) << spelling;
  }
  // MAKEINTRESOURCEA carries the atom in the pointer's low word; looking the class up by atom or
  // by name yields the same object.
  EXPECT_EQ(model::FindWindowClass(MAKEINTRESOURCEA(atom)), model::FindWindowClass("OpenGL"));
  EXPECT_EQ(model::FindWindowClass("OpenGL2"), nullptr);
  // An atom no class holds, and a null name, both find nothing.
  EXPECT_EQ(model::FindWindowClass(MAKEINTRESOURCEA(atom + 1)), nullptr);
  EXPECT_EQ(model::FindWindowClass(nullptr), nullptr);
  // A second name gets an atom of its own.
  EXPECT_NE(Register("Another"), atom);
}

// Registering a name twice is not refused here: the class's fields are replaced and the atom is
// kept.
TEST_F(Win32Model, RegisteringAgainReplacesTheClassAndKeepsItsAtom) {
  const ATOM atom = Register("OpenGL");
  const HWND before = NewWindowOf("OpenGL");
  EXPECT_EQ(Register("OpenGL"), atom) << "the same name again";
  // A new spelling of the same name still matches and keeps the atom. The new procedure and the
  // new spelling both become the class's fields.
  EXPECT_EQ(Register("OPENGL", Other), atom);
  EXPECT_EQ(model::FindWindowClass("opengl")->fields.lpfnWndProc, Other);
  EXPECT_STREQ(model::FindWindowClass("opengl")->fields.lpszClassName, "OPENGL");
  // A window made before keeps the procedure it was made with.
  EXPECT_EQ(model::SendMessage(before, WM_CLOSE, 0, 0), 0x5a);
  EXPECT_EQ(model::SendMessage(NewWindowOf("OpenGL"), WM_CLOSE, 0, 0), 0x77);
}

TEST_F(Win32Model, IncompleteClassesAreRefused) {
  struct Case {
    const char* what;
    WNDPROC procedure;
    LPCSTR name;
  };
  // Each row lacks a usable procedure or a usable name, and each must give atom 0.
  const Case cases[] = {
      {"no procedure", nullptr, "Name"},
      {"no name", Recording, nullptr},
      {"empty name", Recording, ""},
      {"an atom for a name", Recording, MAKEINTRESOURCEA(0xC001)},
  };
  for (const Case& c : cases) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = c.procedure;
    windowClass.lpszClassName = c.name;
    EXPECT_EQ(model::RegisterClass(&windowClass), 0) << c.what;
  }
  // A null class pointer is refused too, rather than dereferenced.
  EXPECT_EQ(model::RegisterClass(nullptr), 0);
}

// ---- Handles ----

TEST_F(Win32Model, ReleasedAndNeverIssuedHandlesFindNothing) {
  // Before the destroy the window holds a DC and a queued key, so the test can check that both go
  // with it.
  const HWND window = NewWindow();
  const HDC deviceContext = model::GetDC(window);
  ASSERT_NE(deviceContext, nullptr);
  ASSERT_TRUE(model::PostMessage(window, WM_KEYDOWN, VK_UP, 1));
  ASSERT_TRUE(model::DestroyWindow(window));

  // A value never issued as a handle.
  const HWND madeUp = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234));
  // A DC handle used as a window handle finds nothing, so handles of different kinds never stand
  // for one another.
  const HWND dcAsWindow = reinterpret_cast<HWND>(deviceContext);
  // Every call below must fail in the same way for a destroyed handle, a made-up one, a DC and
  // null.
  for (HWND stale : {window, madeUp, dcAsWindow, static_cast<HWND>(nullptr)}) {
    SCOPED_TRACE(reinterpret_cast<std::uintptr_t>(stale));
    EXPECT_EQ(model::FindWindow(stale), nullptr);
    EXPECT_FALSE(model::DestroyWindow(stale));
    EXPECT_FALSE(model::ShowWindow(stale, SW_SHOW));
    EXPECT_EQ(model::GetDC(stale), nullptr);
    EXPECT_FALSE(model::ReleaseDC(stale, deviceContext));
    EXPECT_EQ(model::SetFocus(stale), nullptr);
    EXPECT_EQ(model::SendMessage(stale, WM_CLOSE, 0, 0), 0);
  }
  // Posting to a destroyed window is refused rather than queued.
  EXPECT_FALSE(model::PostMessage(window, WM_CLOSE, 0, 0));
  // Once the window is gone its DC maps to nothing, unlike a DC that was only released.
  EXPECT_EQ(model::WindowOfDeviceContext(deviceContext), nullptr);
  MSG stale{};
  stale.hwnd = window;
  stale.message = WM_CLOSE;
  // Dispatching a message addressed to a dead window calls no procedure and gives 0.
  EXPECT_EQ(model::DispatchMessage(&stale), 0);
  EXPECT_TRUE(TakeAll().empty()) << "the window's queued key went with it";
  // A hidden window is told only WM_DESTROY on destruction, with no deactivation first.
  EXPECT_EQ(gReceived, (std::vector<Received>{Destroyed(window)}));
}

TEST_F(Win32Model, HandlesNeverRepeatNotEvenAcrossReset) {
  const HWND first = NewWindow();
  const HDC firstDc = model::GetDC(first);
  // Reset in mid-test shows that the handle counter is not restarted.
  model::Reset();
  const HWND second = NewWindow();
  const HDC secondDc = model::GetDC(second);
  EXPECT_NE(first, second);
  EXPECT_NE(firstDc, secondDc);
  EXPECT_EQ(model::FindWindow(first), nullptr);
  EXPECT_EQ(model::WindowOfDeviceContext(firstDc), nullptr);
  const std::uintptr_t lowest = reinterpret_cast<std::uintptr_t>(first);
  // Handles sit above 0xFFFF, so no handle can be mistaken for an atom or resource number carried
  // by MAKEINTRESOURCE.
  EXPECT_GT(lowest, 0xFFFFu) << "above every atom and resource number";
  // Only the program's own module, asked for with a null name, has a handle; LoadIcon finds
  // nothing in it.
  EXPECT_NE(model::GetModuleHandle(nullptr), nullptr);
  EXPECT_EQ(model::GetModuleHandle("other.dll"), nullptr);
  EXPECT_EQ(model::LoadIcon(model::GetModuleHandle(nullptr), IDI_WINLOGO), nullptr);
}

// Each stock icon and cursor has a handle of its own, the same at every
// load, so the handle a window class holds tells which resource it is.
TEST_F(Win32Model, StockIconsAndCursorsHaveOneHandleEach) {
  // The same stock icon is reached by number, by IDI_WINLOGO and by the "#" string form, and all
  // give one handle.
  const HICON logo = model::LoadIcon(nullptr, MAKEINTRESOURCEA(32517));
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(model::LoadIcon(nullptr, IDI_WINLOGO), logo);
  EXPECT_EQ(model::LoadIcon(nullptr, "#32517"), logo) << "the same name, as a string";
  EXPECT_NE(model::LoadIcon(nullptr, IDI_APPLICATION), logo);
  model::Reset();
  // Unlike window and DC handles, stock handles stay the same across a reset.
  EXPECT_EQ(model::LoadIcon(nullptr, IDI_WINLOGO), logo) << "stock handles outlive a reset";

  const HCURSOR arrow = model::LoadCursor(nullptr, MAKEINTRESOURCEA(32512));
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(model::LoadCursor(nullptr, IDC_ARROW), arrow);
  // Icons and cursors are numbered separately, so the same number names two resources with two
  // handles.
  EXPECT_NE(arrow, model::LoadIcon(nullptr, MAKEINTRESOURCEA(32512)))
      << "icon 32512 is another resource than cursor 32512";
  // Stock cursors come only from a null instance, as stock icons do.
  EXPECT_EQ(model::LoadCursor(model::GetModuleHandle(nullptr), IDC_ARROW), nullptr);
}

TEST_F(Win32Model, DeviceContextIsTheWindowsOwnAndCounted) {
  const HWND window = NewWindow();
  const HDC first = model::GetDC(window);
  // A window has one DC: a second GetDC gives the same handle and raises its use count to 2.
  EXPECT_EQ(model::GetDC(window), first);
  EXPECT_EQ(model::WindowOfDeviceContext(first), window);
  EXPECT_EQ(model::FindWindow(window)->deviceContextUses, 2);
  // Releasing the DC through another window fails and leaves the count alone.
  EXPECT_FALSE(model::ReleaseDC(NewWindow(), first)) << "another window's DC";
  EXPECT_TRUE(model::ReleaseDC(window, first));
  EXPECT_TRUE(model::ReleaseDC(window, first));
  // A third release fails, so the count never goes below zero.
  EXPECT_FALSE(model::ReleaseDC(window, first)) << "more releases than gets";
  // Releasing the DC does not unlink it from its window; only destruction does.
  EXPECT_EQ(model::WindowOfDeviceContext(first), window) << "still the window's after release";
}

// Every layer offers one format; the request's sizes are SetPixelFormat's to
// judge, so only an RGBA OpenGL request on a live window's DC gets it.
TEST_F(Win32Model, ThePixelFormatIsChosenForAnRgbaOpenGlRequestOnALiveDc) {
  const HWND window = NewWindow();
  const HDC deviceContext = model::GetDC(window);
  PIXELFORMATDESCRIPTOR rgba{};
  rgba.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  rgba.iPixelType = PFD_TYPE_RGBA;
  rgba.cColorBits = 32;
  rgba.cDepthBits = 32;  // more than a layer may have: not judged here
  PIXELFORMATDESCRIPTOR colourIndex = rgba;
  colourIndex.iPixelType = 1;  // PFD_TYPE_COLORINDEX
  PIXELFORMATDESCRIPTOR noOpenGl = rgba;
  noOpenGl.dwFlags = PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
  const HDC madeUp = reinterpret_cast<HDC>(static_cast<std::uintptr_t>(0x5678));

  // Each row differs from the accepted request in one thing, which alone decides the result.
  const struct {
    const char* situation;
    HDC deviceContext;
    const PIXELFORMATDESCRIPTOR* format;
    int chosen;
  } cases[] = {
      {"RGBA with OpenGL", deviceContext, &rgba, model::kOnlyPixelFormat},
      {"colour-index pixels", deviceContext, &colourIndex, 0},
      {"no OpenGL support asked", deviceContext, &noOpenGl, 0},
      {"no descriptor", deviceContext, nullptr, 0},
      {"no DC", nullptr, &rgba, 0},
      {"a made-up DC", madeUp, &rgba, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(model::ChoosePixelFormat(c.deviceContext, c.format), c.chosen) << c.situation;
  // A result of 0 means refusal, so the one format the model offers must have a nonzero index.
  EXPECT_EQ(model::kOnlyPixelFormat, 1) << "the first index Windows gives";

  model::DestroyWindow(window);
  // The same DC and request that were accepted earlier in this test are refused once the window is
  // destroyed.
  EXPECT_EQ(model::ChoosePixelFormat(deviceContext, &rgba), 0) << "the DC of a destroyed window";
}

// ---- Messages ----

TEST_F(Win32Model, QuitComesOutAfterEverythingElseOnceWithTheLatestCode) {
  const HWND window = NewWindow();
  model::PostMessage(window, WM_KEYDOWN, VK_UP, 1);
  // Posting quit twice leaves one WM_QUIT, and the later code, 5, replaces 4.
  model::PostQuitMessage(4);
  // A thread message, with no window, takes its place in posting order like the others.
  model::PostMessage(nullptr, WM_NULL, 0, 0);
  model::PostQuitMessage(5);
  model::PostMessage(window, WM_CLOSE, 0, 0);

  MSG message{};
  // PM_NOREMOVE shows the front of the queue without taking it.
  ASSERT_TRUE(model::PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_KEYDOWN)) << "peeking leaves the message";
  const std::vector<MSG> taken = Take();
  // Four messages come out, not five: WM_QUIT comes once, after WM_CLOSE even though WM_CLOSE was
  // posted after both quits.
  ASSERT_EQ(taken.size(), 4u);
  EXPECT_EQ(taken[0].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(taken[0].hwnd, window);
  EXPECT_EQ(taken[1].message, static_cast<UINT>(WM_NULL));
  EXPECT_EQ(taken[1].hwnd, nullptr);
  EXPECT_EQ(taken[2].message, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(taken[3].message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(taken[3].wParam, 5u);
  // Quit can be posted again once the earlier one has been taken.
  model::PostQuitMessage(6);
  ASSERT_TRUE(model::PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT)) << "peeking leaves WM_QUIT too";
  // The range WM_KEYDOWN to WM_KEYUP does not hold WM_QUIT's code, yet WM_QUIT is still taken.
  ASSERT_TRUE(model::PeekMessage(&message, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE))
      << "WM_QUIT passes every range";
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.hwnd, nullptr);
  EXPECT_EQ(message.wParam, 6u);
  // After WM_QUIT is taken the queue is empty.
  EXPECT_FALSE(model::PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
  // A null MSG pointer is refused rather than written through.
  EXPECT_FALSE(model::PeekMessage(nullptr, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Win32Model, ACloseRequestGoesToTheFocusElseTheNewestWindowElseQuits) {
  // With no window to close, the request becomes WM_QUIT with code 0.
  model::PostCloseRequest();
  const std::vector<MSG> none = Take();
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].message, static_cast<UINT>(WM_QUIT)) << "no window: the program quits";
  EXPECT_EQ(none[0].wParam, 0u);

  const HWND older = NewWindow();
  const HWND newer = NewWindow();
  // New windows take no focus, so this first request goes to the newest window. SetFocus then
  // steers the second request to the older one.
  model::PostCloseRequest();
  model::SetFocus(older);
  model::PostCloseRequest();
  // Both requests stay queued, in the order they were posted.
  const std::vector<MSG> taken = Take();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].message, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(taken[0].hwnd, newer) << "without a focus, the newest window";
  EXPECT_EQ(taken[1].message, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(taken[1].hwnd, older) << "the window with the focus";
}

TEST_F(Win32Model, KeyMessagesCarryWindowsLParamBits) {
  struct Case {
    const char* what;
    bool extended, keyUp, repeat;
    std::uint32_t lParam;
  };
  // The Windows keystroke lParam layout: repeat count 1 in bits 0–15, scan code bits 16–23 left 0,
  // bit 24 for extended keys, bit 30 for a key already down and bit 31 for release. Auto-repeat
  // sets bit 30 (0x40000001); a release sets 30 and 31 (0xC0000001).
  const Case cases[] = {
      {"press", false, false, false, 0x00000001u},
      {"auto-repeat", false, false, true, 0x40000001u},
      {"release", false, true, false, 0xC0000001u},
      {"extended press (an arrow)", true, false, false, 0x01000001u},
      {"extended release", true, true, false, 0xC1000001u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<std::uint32_t>(model::KeyMessageLParam(c.extended, c.keyUp, c.repeat)),
              c.lParam)
        << c.what;
  }
}

TEST_F(Win32Model, PeekFiltersByWindowAndRange) {
  const HWND first = NewWindow();
  const HWND second = NewWindow();
  // An all-ones handle, as PeekMessage's (HWND)-1, asks only for messages posted with no window.
  const HWND threadOnly = reinterpret_cast<HWND>(~std::uintptr_t{0});
  // The queue holds two window messages, a thread message, another window message and WM_QUIT, in
  // that order.
  model::PostMessage(first, WM_KEYDOWN, 'A', 0);
  model::PostMessage(second, WM_KEYUP, 'B', 0);
  model::PostMessage(nullptr, WM_CLOSE, 0, 0);
  model::PostMessage(first, WM_SIZE, 0, 0);
  model::PostQuitMessage(0);

  struct Case {
    const char* what;
    HWND window;
    UINT filterMin, filterMax;
    std::vector<UINT> taken;  // in order, each removed
  };
  // Each case takes what it passes, so the rows run in order.
  const Case cases[] = {
      {"second window only: no thread messages, no WM_QUIT", second, 0, 0, {WM_KEYUP}},
      {"first window, keys only", first, WM_KEYDOWN, WM_KEYUP, {WM_KEYDOWN}},
      {"thread messages only, then WM_QUIT", threadOnly, 0, 0, {WM_CLOSE, WM_QUIT}},
      {"what is left", nullptr, 0, 0, {WM_SIZE}},
  };
  // Trace: row 1 takes second's WM_KEYUP; row 2 takes first's WM_KEYDOWN but leaves WM_SIZE, which
  // is outside the key range; row 3 takes the thread WM_CLOSE and WM_QUIT; row 4 finds only
  // WM_SIZE. A window filter never lets WM_QUIT through.
  for (const Case& c : cases) {
    EXPECT_EQ(TakeAll(c.window, c.filterMin, c.filterMax), c.taken) << c.what;
  }
}

TEST_F(Win32Model, SendingCallsTheProcedureAtOncePostingWaitsForDispatch) {
  const HWND window = NewWindow();
  // kSend calls the procedure before Deliver returns.
  model::Deliver(window, WM_CLOSE, 1, 2, model::Delivery::kSend);
  EXPECT_EQ(gReceived, (std::vector<Received>{{window, WM_CLOSE, 1, 2}}));
  model::Deliver(window, WM_KEYDOWN, 3, 4, model::Delivery::kPost);
  // kPost only queues; the procedure is called later, on dispatch.
  EXPECT_EQ(gReceived.size(), 1u);

  MSG message{};
  ASSERT_TRUE(model::PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_TRUE(model::TranslateMessage(&message));  // a key message, though no WM_CHAR is made
  EXPECT_EQ(model::DispatchMessage(&message), 0x5a);
  EXPECT_EQ(gReceived.back(), (Received{window, WM_KEYDOWN, 3, 4}));
  message.message = WM_CLOSE;
  // WM_CLOSE is not a key message, so TranslateMessage reports FALSE.
  EXPECT_FALSE(model::TranslateMessage(&message));
  message.hwnd = nullptr;
  EXPECT_EQ(model::DispatchMessage(&message), 0) << "a thread message goes to no procedure";
}

// ---- Frames ----

TEST_F(Win32Model, FrameIsThatOfAWindows10DesktopAt96Dpi) {
  // A caption and system menu without WS_THICKFRAME give the narrower fixed frame.
  const DWORD kFixedCaption = WS_CAPTION | WS_SYSMENU;
  struct Case {
    const char* what;
    DWORD style;
    DWORD exStyle;
    bool menu;
    RECT adjusted;  // of {0, 0, 640, 480}
  };
  // The rows show the parts of the frame: a sizing frame adds 8 on each side, a fixed or dialog
  // frame 3, a thin border or static edge 1, and a client edge 2 inside the frame. A caption adds
  // 23 above the frame (31 = 8 + 23, 26 = 3 + 23), and a menu adds 20 above it (51 = 31 + 20).
  const Case cases[] = {
      {"overlapped window", WS_OVERLAPPEDWINDOW, 0, false, {-8, -31, 648, 488}},
      {"overlapped window, edge and app styles",
       WS_OVERLAPPEDWINDOW,
       WS_EX_APPWINDOW | WS_EX_WINDOWEDGE,
       false,
       {-8, -31, 648, 488}},
      {"overlapped window with a menu", WS_OVERLAPPEDWINDOW, 0, true, {-8, -51, 648, 488}},
      {"popup", WS_POPUP, WS_EX_APPWINDOW, false, {0, 0, 640, 480}},
      {"popup, clipping styles",
       WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
       0,
       false,
       {0, 0, 640, 480}},
      {"caption without sizing frame", kFixedCaption, 0, false, {-3, -26, 643, 483}},
      {"caption without sizing frame, with a menu", kFixedCaption, 0, true, {-3, -46, 643, 483}},
      {"dialog frame alone: no caption", WS_POPUP | WS_DLGFRAME, 0, false, {-3, -3, 643, 483}},
      {"thin border alone", WS_POPUP | WS_BORDER, 0, false, {-1, -1, 641, 481}},
      {"sizing frame without caption", WS_POPUP | WS_THICKFRAME, 0, false, {-8, -8, 648, 488}},
      {"modal dialog frame", WS_POPUP, WS_EX_DLGMODALFRAME, false, {-3, -3, 643, 483}},
      {"client edge inside a sizing frame",
       WS_OVERLAPPEDWINDOW,
       WS_EX_CLIENTEDGE,
       false,
       {-10, -33, 650, 490}},
      {"static edge on a popup", WS_POPUP, WS_EX_STATICEDGE, false, {-1, -1, 641, 481}},
      {"a menu on a popup", WS_POPUP, 0, true, {0, -20, 640, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RECT rect{0, 0, 640, 480};
    // AdjustWindowRectEx grows the client rectangle outwards by the frame, so left and top go
    // negative.
    ASSERT_TRUE(model::AdjustWindowRectEx(&rect, c.style, c.menu, c.exStyle));
    EXPECT_EQ(rect.left, c.adjusted.left);
    EXPECT_EQ(rect.top, c.adjusted.top);
    EXPECT_EQ(rect.right, c.adjusted.right);
    EXPECT_EQ(rect.bottom, c.adjusted.bottom);
    // CreateWindowExA takes the same frame off again.
    const model::Size client = model::ClientSizeOfWindow(
        rect.right - rect.left, rect.bottom - rect.top, c.style, c.exStyle, c.menu);
    // Taking the frame off again returns the 640 by 480 client. For an overlapped window the outer
    // 656 by 519 loses 16 and 39.
    EXPECT_EQ(client.width, 640);
    EXPECT_EQ(client.height, 480);
  }
  // A null rectangle is refused.
  EXPECT_FALSE(model::AdjustWindowRectEx(nullptr, WS_OVERLAPPEDWINDOW, false, 0));
  // 10 by 20 is smaller than the overlapped frame's 16 by 39, so both client sides are clamped to
  // 0 rather than going negative.
  const model::Size tiny = model::ClientSizeOfWindow(10, 20, WS_OVERLAPPEDWINDOW, 0, false);
  EXPECT_EQ(tiny.width, 0) << "an outer size inside the frame leaves no client area";
  EXPECT_EQ(tiny.height, 0);
}

// ---- What the procedure is told ----

TEST_F(Win32Model, ShowingActivatesThenSizesOnceAndHidingDeactivates) {
  const HWND window = NewWindow(320, 200);
  // ShowWindow returns whether the window was visible before, as Windows does. The first show
  // gives FALSE and the second TRUE.
  EXPECT_FALSE(model::ShowWindow(window, SW_SHOW));
  EXPECT_TRUE(model::ShowWindow(window, SW_SHOW));
  EXPECT_NE(model::FindWindow(window)->style & WS_VISIBLE, 0u);
  // Hiding a visible window gives TRUE and tells the procedure it is inactive; a second hide gives
  // FALSE.
  EXPECT_TRUE(model::ShowWindow(window, SW_HIDE));
  EXPECT_FALSE(model::ShowWindow(window, SW_HIDE));
  EXPECT_EQ(model::FindWindow(window)->style & WS_VISIBLE, 0u);
  EXPECT_FALSE(model::ShowWindow(window, SW_SHOW));  // the size has not changed since
  // One activation and one WM_SIZE for the two shows, a deactivation for the hide, and on
  // reshowing an activation alone.
  EXPECT_EQ(gReceived, (std::vector<Received>{
                           Activate(window, WA_ACTIVE, 0), Sized(window, SIZE_RESTORED, 320, 200),
                           Activate(window, WA_INACTIVE, 0), Activate(window, WA_ACTIVE, 0)}));
}

TEST_F(Win32Model, MinimisingAndRestoringAreToldOnceEach) {
  const HWND window = NewWindow(320, 200);
  model::ShowWindow(window, SW_SHOW);
  // The show's activation and size are cleared, so only the reports below are checked.
  gReceived.clear();

  model::ReportMinimised(window, model::Delivery::kSend);
  // A second minimise while minimised is told nothing.
  model::ReportMinimised(window, model::Delivery::kSend);
  model::ReportFocus(window, false, model::Delivery::kSend);  // already told: inactive
  // Changing the size tells the procedure nothing; the next report carries it.
  model::SetClientSize(window, 640, 400);
  // A restore with true is reported as SIZE_MAXIMIZED at the new 640 by 400, then as an
  // activation. The repeat is told nothing.
  model::ReportRestored(window, true, model::Delivery::kSend);
  model::ReportRestored(window, true, model::Delivery::kSend);
  // The size was already reported by the restore, so this reports nothing.
  model::ReportClientSize(window, model::Delivery::kSend);
  // The minimise is told as an inactive activation with the minimised flag 1, then as
  // SIZE_MINIMIZED with a zero size.
  EXPECT_EQ(gReceived,
            (std::vector<Received>{
                Activate(window, WA_INACTIVE, 1), Sized(window, SIZE_MINIMIZED, 0, 0),
                Sized(window, SIZE_MAXIMIZED, 640, 400), Activate(window, WA_ACTIVE, 0)}));
}

TEST_F(Win32Model, PostedReportsArriveThroughTheQueue) {
  const HWND window = NewWindow(320, 200);
  model::ShowWindow(window, SW_SHOW);
  gReceived.clear();
  model::ReportMinimised(window, model::Delivery::kPost);
  // A posted report calls nothing until the queue is read.
  EXPECT_TRUE(gReceived.empty());
  // The same two messages as a sent minimise, in the same order, addressed to the window.
  EXPECT_EQ(TakeAll(window), (std::vector<UINT>{WM_ACTIVATE, WM_SIZE}));
}

TEST_F(Win32Model, DestroyingTellsAnActiveWindowFirstThenForgetsItsFocusAndQueue) {
  const HWND shown = NewWindow();
  const HWND hidden = NewWindow();
  model::ShowWindow(shown, SW_SHOW);
  // SetFocus returns the previous focus: none, then shown, then hidden. A hidden window can hold
  // the focus.
  EXPECT_EQ(model::SetFocus(shown), nullptr);
  EXPECT_EQ(model::SetFocus(hidden), shown);
  EXPECT_EQ(model::SetFocus(shown), hidden);
  // A queued message that the destroy must drop.
  model::PostMessage(shown, WM_KEYDOWN, VK_UP, 1);
  gReceived.clear();

  // Static so that the lambda needs no capture; it is reset in case the test runs more than once.
  static HWND released = nullptr;
  released = nullptr;
  // The callback runs during the destroy and gets the dying handle.
  EXPECT_TRUE(model::DestroyWindow(shown, [](HWND window) {
    // The native window goes after WM_DESTROY, while the handle still works.
    EXPECT_NE(model::FindWindow(window), nullptr);
    released = window;
  }));
  // The callback ran once, with the destroyed window.
  EXPECT_EQ(released, shown);
  // The destroyed window held the focus, so the focus becomes null.
  EXPECT_EQ(model::GetFocus(), nullptr);
  EXPECT_TRUE(model::DestroyWindow(hidden));
  // The shown window is told WA_INACTIVE before WM_DESTROY; the hidden one only WM_DESTROY.
  EXPECT_EQ(gReceived, (std::vector<Received>{Activate(shown, WA_INACTIVE, 0), Destroyed(shown),
                                              Destroyed(hidden)}));
  // The destroyed window's queued key went with it.
  EXPECT_TRUE(TakeAll().empty());
}

TEST_F(Win32Model, ANotedActivationIsWhatLaterReportsFollowOn) {
  const HWND window = NewWindow();
  model::ShowWindow(window, SW_SHOW);
  // Minimised by the desktop, in a message the layer posted itself.
  model::NoteActivation(window, Pair(WA_INACTIVE, 1));
  // The high word 1 of the noted wParam marks the window minimised, without any message being
  // sent.
  EXPECT_TRUE(model::FindWindow(window)->minimised);
  gReceived.clear();
  model::DestroyWindow(window);
  EXPECT_EQ(gReceived, (std::vector<Received>{Destroyed(window)})) << "no second deactivation";
}

// A procedure that destroys its own window when told it is active, to check that destroying is
// re-entrant.
LRESULT CALLBACK DestroysOnActivation(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Recording(window, message, wParam, lParam);
  // The low word of WM_ACTIVATE's wParam is the activation state.
  if (message == WM_ACTIVATE && LOWORD(wParam) == WA_ACTIVE) {
    EXPECT_TRUE(model::DestroyWindow(window));
    // The first destroy completes inside this call, so a second finds no window.
    EXPECT_FALSE(model::DestroyWindow(window)) << "destroyed already";
  }
  if (message == WM_DESTROY) {
    // Reached during the destroy above; a nested destroy of the same window is refused.
    EXPECT_FALSE(model::DestroyWindow(window)) << "a destroy inside its own WM_DESTROY";
  }
  return 0;
}

TEST_F(Win32Model, AProcedureThatDestroysItsWindowWhileShownEndsTheShow) {
  Register("Doomed", DestroysOnActivation);
  // A small popup window of the doomed class, hidden at first.
  const HWND window = model::AddWindow(*model::FindWindowClass("Doomed"), "d", WS_POPUP, 0, 8, 8);
  // The window dies during the show, which then ends: ShowWindow gives FALSE and no WM_SIZE is
  // sent.
  EXPECT_FALSE(model::ShowWindow(window, SW_SHOW));
  EXPECT_EQ(model::FindWindow(window), nullptr);
  // The destroy deactivates the window it has just activated, then sends WM_DESTROY.
  EXPECT_EQ(gReceived,
            (std::vector<Received>{Activate(window, WA_ACTIVE, 0), Activate(window, WA_INACTIVE, 0),
                                   Destroyed(window)}));
}

TEST_F(Win32Model, FocusFollowsOutsideChangesOnlyForItsOwnWindow) {
  const HWND first = NewWindow();
  const HWND second = NewWindow();
  // An outside gain of focus moves the focus to the window and tells it WA_ACTIVE.
  model::ReportFocus(first, true, model::Delivery::kSend);
  EXPECT_EQ(model::GetFocus(), first);
  // The second window is still told WA_INACTIVE, but the focus stays with first.
  model::ReportFocus(second, false, model::Delivery::kSend);
  EXPECT_EQ(model::GetFocus(), first) << "another window losing the focus leaves it";
  model::ReportFocus(first, false, model::Delivery::kSend);
  EXPECT_EQ(model::GetFocus(), nullptr);
  // SetFocus sends nothing: the log holds only the three reports.
  EXPECT_EQ(model::SetFocus(first), nullptr);
  EXPECT_EQ(model::SetFocus(nullptr), first);
  EXPECT_EQ(gReceived,
            (std::vector<Received>{Activate(first, WA_ACTIVE, 0), Activate(second, WA_INACTIVE, 0),
                                   Activate(first, WA_INACTIVE, 0)}));
}

// ShowCursor's display counter: visible while it is at least 0; each call
// returns the new value.
TEST_F(Win32Model, ShowCursorKeepsTheDisplayCounter) {
  const struct {
    bool show;
    int counter;
  } steps[] = {{false, -1}, {false, -2}, {true, -1}, {true, 0}, {true, 1}, {false, 0}};
  for (const auto& step : steps) {
    EXPECT_EQ(model::ShowCursor(step.show), step.counter);
    // CursorCounter reads the same value without changing it.
    EXPECT_EQ(model::CursorCounter(), step.counter);
  }
}

TEST_F(Win32Model, ResetForgetsEverythingButTheCounter) {
  // Registered here so that NewWindow finds the class rather than registering it.
  Register("Test");
  const HWND window = NewWindow();
  model::SetFocus(window);
  model::PostQuitMessage(1);
  model::SetDisplayModeChanged(true);
  // The counter stands at -1 before the reset.
  EXPECT_EQ(model::ShowCursor(false), -1);
  model::Reset();
  EXPECT_EQ(model::FindWindowClass("Test"), nullptr);
  EXPECT_TRUE(model::LiveWindows().empty());
  EXPECT_EQ(model::NewestWindow(), nullptr);
  EXPECT_EQ(model::GetFocus(), nullptr);
  EXPECT_TRUE(TakeAll().empty());
  EXPECT_FALSE(model::DisplayModeChanged());
  // After Reset the cursor counter reads 0 again.
  EXPECT_EQ(model::CursorCounter(), 0);
  // Reset drops the window without telling its procedure anything.
  EXPECT_TRUE(gReceived.empty()) << "nothing is sent";
}

}  // namespace
