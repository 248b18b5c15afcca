// Checks of the SDL2 layer that need no display: the virtual-key table, the
// display-mode rule against SDL's dummy video driver (one 1024x768 mode in
// 32-bit pixels), the cursor counter and the quit message as the layer hands
// them out, message boxes with nowhere to show them, and calls with null,
// stale or made-up handles. What the Win32 model does on its own (classes,
// the counter's rules, the queue's order) is tested in tests/model.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/model/win32_model.h"  // the constants beyond the program's own
#include "platform/sdl2/sdl_dialog_tools.h"
#include "platform/sdl2/sdl_keys.h"
#include "platform/win32_api.h"

using halden_sdl::VirtualKey;
using halden_sdl::VirtualKeyFromSdl;

namespace {

// Builds a keysym from zero, so every field the case does not name is left at 0.
SDL_Keysym Key(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Keysym key{};
  key.scancode = scancode;
  key.sym = sym;
  key.mod = mod;
  return key;
}

struct KeyCase {
  const char* name;
  SDL_Keysym key;
  UINT code;
  bool extended;
};

TEST(VirtualKeyTable, GivesWindowsCodes) {
  // The cases fix the table's rules: a letter or digit takes the Latin key SDL reports, such as A
  // typed on the Q position, and falls back to the key's position when the layout reports
  // something else. Shift does not change the code. Keypad digits without NumLock become the
  // navigation keys and are not flagged extended, while the arrow block, keypad Enter and the
  // right-hand Ctrl and Alt are. A key with no Windows counterpart gives code 0.
  const KeyCase cases[] = {
      {"letter", Key(SDL_SCANCODE_A, SDLK_a), 'A', false},
      {"letter z", Key(SDL_SCANCODE_Z, SDLK_z), 'Z', false},
      {"letter with Shift held", Key(SDL_SCANCODE_B, SDLK_b, KMOD_LSHIFT), 'B', false},
      {"layout moves letters (AZERTY A on the Q key)", Key(SDL_SCANCODE_Q, SDLK_a), 'A', false},
      {"non-Latin layout falls back to the position", Key(SDL_SCANCODE_D, 0x0432), 'D', false},
      {"digit", Key(SDL_SCANCODE_5, SDLK_5), '5', false},
      {"digit zero", Key(SDL_SCANCODE_0, SDLK_0), '0', false},
      {"AZERTY digit row types symbols", Key(SDL_SCANCODE_2, 0x00E9), '2', false},
      {"Escape", Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), VK_ESCAPE, false},
      {"Return", Key(SDL_SCANCODE_RETURN, SDLK_RETURN), VK_RETURN, false},
      {"keypad Enter", Key(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), VK_RETURN, true},
      {"Space", Key(SDL_SCANCODE_SPACE, SDLK_SPACE), VK_SPACE, false},
      {"Tab", Key(SDL_SCANCODE_TAB, SDLK_TAB), VK_TAB, false},
      {"Backspace", Key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE), VK_BACK, false},
      {"Up", Key(SDL_SCANCODE_UP, SDLK_UP), VK_UP, true},
      {"Down", Key(SDL_SCANCODE_DOWN, SDLK_DOWN), VK_DOWN, true},
      {"Left", Key(SDL_SCANCODE_LEFT, SDLK_LEFT), VK_LEFT, true},
      {"Right", Key(SDL_SCANCODE_RIGHT, SDLK_RIGHT), VK_RIGHT, true},
      {"F1", Key(SDL_SCANCODE_F1, SDLK_F1), VK_F1, false},
      {"F10", Key(SDL_SCANCODE_F10, SDLK_F10), VK_F10, false},
      {"F12", Key(SDL_SCANCODE_F12, SDLK_F12), VK_F12, false},
      {"F13 follows F12", Key(SDL_SCANCODE_F13, SDLK_F13), 0x7C, false},
      {"left Shift", Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT), VK_SHIFT, false},
      {"right Shift", Key(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT), VK_SHIFT, false},
      {"left Ctrl", Key(SDL_SCANCODE_LCTRL, SDLK_LCTRL), VK_CONTROL, false},
      {"right Ctrl", Key(SDL_SCANCODE_RCTRL, SDLK_RCTRL), VK_CONTROL, true},
      {"left Alt", Key(SDL_SCANCODE_LALT, SDLK_LALT), VK_MENU, false},
      {"right Alt", Key(SDL_SCANCODE_RALT, SDLK_RALT), VK_MENU, true},
      {"Page Up", Key(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), VK_PRIOR, true},
      {"Delete", Key(SDL_SCANCODE_DELETE, SDLK_DELETE), VK_DELETE, true},
      {"Pause", Key(SDL_SCANCODE_PAUSE, SDLK_PAUSE), VK_PAUSE, false},
      {"Caps Lock", Key(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK), VK_CAPITAL, false},
      {"keypad 7 with NumLock", Key(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM), VK_NUMPAD0 + 7, false},
      {"keypad 7 without NumLock is Home", Key(SDL_SCANCODE_KP_7, SDLK_KP_7), VK_HOME, false},
      {"keypad 8 without NumLock is Up, not extended", Key(SDL_SCANCODE_KP_8, SDLK_KP_8), VK_UP,
       false},
      {"keypad point without NumLock is Delete", Key(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD),
       VK_DELETE, false},
      {"keypad divide", Key(SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE), 0x6F, true},
      {"semicolon", Key(SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON), 0xBA, false},
      {"minus", Key(SDL_SCANCODE_MINUS, SDLK_MINUS), 0xBD, false},
      {"left Windows key", Key(SDL_SCANCODE_LGUI, SDLK_LGUI), 0x5B, true},
      {"media key has no code", Key(SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY), 0, false},
  };
  // Each check streams the case name, so a failure names the key that went wrong.
  for (const KeyCase& c : cases) {
    const VirtualKey key = VirtualKeyFromSdl(c.key);
    EXPECT_EQ(key.code, c.code) << c.name;
    EXPECT_EQ(key.extended, c.extended) << c.name;
  }
}

// Expects the documented layout of a key message's lParam: a repeat count of 1 in the low bits,
// bit 24 for an extended key, bit 30 for a key already down, and bits 30 and 31 together for a
// release.
TEST(VirtualKeyTable, KeyMessageLParamBits) {
  const VirtualKey up{VK_UP, true};
  // Widens the signed LPARAM to an unsigned value, so a result with bit 31 set, such as
  // 0xC1000001, compares as the positive number written in the test.
  const auto bits = [](LPARAM lParam) { return static_cast<ULONG_PTR>(lParam); };
  EXPECT_EQ(bits(halden_sdl::KeyMessageLParam(up, false, false)), 0x01000001u);
  EXPECT_EQ(bits(halden_sdl::KeyMessageLParam(up, false, true)), 0x41000001u);  // auto-repeat
  EXPECT_EQ(bits(halden_sdl::KeyMessageLParam(up, true, false)), 0xC1000001u);  // release
}

// ---- Display modes, on the dummy driver ----

DEVMODEA Mode(DWORD width, DWORD height, DWORD bits) {
  DEVMODEA mode{};
  mode.dmSize = sizeof(DEVMODEA);  // 156, the size the program passes
  mode.dmPelsWidth = width;
  mode.dmPelsHeight = height;
  mode.dmBitsPerPel = bits;
  // Names the three fields the mode sets, since the mode rule reads only these fields.
  mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  return mode;
}

// The cases show a requested mode is accepted at the offered size with as many bits per pixel as
// offered or fewer, so 16 and 32 pass but 48 fails. The size must match exactly: 1023 or 769
// pixels is already a bad mode.
TEST(DisplayMode, FullscreenNeedsExactSizeAndEnoughBits) {
  struct Case {
    const char* name;
    DEVMODEA mode;
    LONG result;
  } cases[] = {
      {"the offered size at 16 bits", Mode(1024, 768, 16), DISP_CHANGE_SUCCESSFUL},
      {"the offered size at 32 bits (32-bit pixels)", Mode(1024, 768, 32), DISP_CHANGE_SUCCESSFUL},
      {"more bits than offered", Mode(1024, 768, 48), DISP_CHANGE_BADMODE},
      {"640x480 is not offered", Mode(640, 480, 16), DISP_CHANGE_BADMODE},
      {"one pixel narrower", Mode(1023, 768, 16), DISP_CHANGE_BADMODE},
      {"one pixel taller", Mode(1024, 769, 16), DISP_CHANGE_BADMODE},
  };
  // The loop variable is not const because ChangeDisplaySettingsA takes a non-const DEVMODEA
  // pointer.
  for (Case& c : cases) {
    EXPECT_EQ(ChangeDisplaySettingsA(&c.mode, CDS_FULLSCREEN), c.result) << c.name;
  }
  // A null mode restores the desktop. Doing it again, with nothing changed, still reports success.
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL) << "restoring twice";
}

// Without CDS_FULLSCREEN even the offered mode is refused with DISP_CHANGE_FAILED rather than a
// bad-mode result.
TEST(DisplayMode, OnlyFullscreenChangesAreMade) {
  DEVMODEA mode = Mode(1024, 768, 16);
  EXPECT_EQ(ChangeDisplaySettingsA(&mode, 0), DISP_CHANGE_FAILED);
}

// ---- Cursor and queue ----

// The counter itself is the Win32 model's (tests/model); the layer hands out
// its value both ways.
TEST(Cursor, ShowCursorGivesTheModelsCounter) {
  // The expected values assume the counter is 0 when the test starts; hiding once gives -1, and
  // showing once brings it back to 0 for later tests.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(win32_model::CursorCounter(), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(win32_model::CursorCounter(), 0);
}

// The queue must be empty at the start. A PM_NOREMOVE peek shows the quit message and leaves it
// queued, the PM_REMOVE peek takes it with the code 3 in wParam, and the last peek proves it comes
// out only once.
TEST(MessageQueue, QuitComesOutOnceWithItsCode) {
  MSG message{};
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  PostQuitMessage(3);
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 3u);
  EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
}

// ---- Message boxes with no display ----

// Runs MessageBoxA with stderr sent to a file, and returns what it wrote.
std::string MessageBoxOutput(UINT type, int* answer) {
  // The file sits in googletest's temporary directory and is truncated on each call, so each call
  // reads only its own box's output.
  const std::string path = testing::TempDir() + "message_box_stderr.txt";
  // Flushes anything already buffered for stderr before fd 2 is swapped, so earlier output does
  // not land in the file.
  std::fflush(stderr);
  // Keeps a duplicate of the real stderr so it can be put back afterwards.
  const int saved = dup(STDERR_FILENO);
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // If either descriptor could not be made, the box is never shown and *answer is left as the
  // caller set it.
  if (saved < 0 || file < 0) return "";
  dup2(file, STDERR_FILENO);
  // After dup2 the file stays open through fd 2, so the extra descriptor can be closed at once.
  close(file);
  *answer = MessageBoxA(nullptr, "Line one\nline two", "Probe Caption", type);
  // Flushes what the box wrote before fd 2 points back at the real stderr; otherwise buffered text
  // could go to the terminal instead of the file.
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::ifstream written(path);
  std::stringstream text;
  text << written.rdbuf();
  return text.str();
}

// With no display the box answers with its first button: IDYES for a Yes/No box and IDOK for an OK
// box. The caption and the two-line text, newline included, appear in what it writes to stderr.
TEST(MessageBoxWithoutDisplay, WritesToStderrAndGivesTheDefaultAnswer) {
  int answer = 0;
  std::string output = MessageBoxOutput(MB_YESNO | MB_ICONQUESTION, &answer);
  EXPECT_EQ(answer, IDYES);
  EXPECT_NE(output.find("Probe Caption"), std::string::npos) << output;
  EXPECT_NE(output.find("Line one\nline two"), std::string::npos) << output;

  output = MessageBoxOutput(MB_OK | MB_ICONEXCLAMATION, &answer);
  EXPECT_EQ(answer, IDOK);
  EXPECT_NE(output.find("Probe Caption"), std::string::npos) << output;
}

// ---- The desktop's dialog tools ----

using halden_sdl::DialogOutcome;
using halden_sdl::DialogTool;

// KDE comes first only when it is a whole colon-separated entry of the desktop name. "KDEX" and
// "XKDE:LXQt" therefore keep zenity first, as do an unset or empty name.
TEST(DialogTools, KdialogComesFirstOnlyOnKde) {
  struct Case {
    const char* desktop;
    DialogTool first;
  };
  const Case cases[] = {
      {nullptr, DialogTool::kZenity},       {"", DialogTool::kZenity},
      {"GNOME", DialogTool::kZenity},       {"ubuntu:GNOME", DialogTool::kZenity},
      {"KDE", DialogTool::kKdialog},        {"X-Generic:KDE", DialogTool::kKdialog},
      {"KDE:Plasma", DialogTool::kKdialog}, {"KDEX", DialogTool::kZenity},
      {"XKDE:LXQt", DialogTool::kZenity},
  };
  for (const Case& c : cases) {
    // A null desktop cannot be streamed, so the trace names it "(unset)" instead.
    SCOPED_TRACE(c.desktop != nullptr ? c.desktop : "(unset)");
    const std::vector<DialogTool> order = halden_sdl::DialogToolOrder(c.desktop);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], c.first);
    // With the size fixed at 2, this means the order holds each of the two tools once.
    EXPECT_NE(order[1], c.first);
  }
}

// A tool that could not show its box must never pass for No.
TEST(DialogTools, AFailureIsNeverAnAnswer) {
  // Status 0 is accepted for both tools. Status 1 is a decline, and kdialog's 2 is one too, unless
  // stderr reports that no display could be opened; then even 1 counts as a failure. Unrelated
  // stderr chatter changes nothing. Every other status fails, and so does a process that did not
  // exit on its own, whatever its code.
  struct Case {
    const char* what;
    DialogTool tool;
    bool exited;
    int code;
    const char* errors;
    DialogOutcome outcome;
  };
  const char* noDisplay = "(zenity:1): Gtk-WARNING **: 02:15:35.031: cannot open display: :9\n";
  const char* qtNoDisplay = "qt.qpa.xcb: could not connect to display :9\n";
  const Case cases[] = {
      {"zenity Yes or OK", DialogTool::kZenity, true, 0, "", DialogOutcome::kAccepted},
      {"zenity No, Escape, closed", DialogTool::kZenity, true, 1, "", DialogOutcome::kDeclined},
      {"zenity's chatter", DialogTool::kZenity, true, 1,
       "Gtk-Message: GtkDialog mapped without a transient parent.\n", DialogOutcome::kDeclined},
      {"zenity without a display", DialogTool::kZenity, true, 1, noDisplay, DialogOutcome::kFailed},
      {"zenity's error status", DialogTool::kZenity, true, 255, "", DialogOutcome::kFailed},
      {"zenity's timeout", DialogTool::kZenity, true, 5, "", DialogOutcome::kFailed},
      {"zenity cancelled is not a status", DialogTool::kZenity, true, 2, "",
       DialogOutcome::kFailed},
      {"killed", DialogTool::kZenity, false, 9, "", DialogOutcome::kFailed},
      {"kdialog Yes or OK", DialogTool::kKdialog, true, 0, "", DialogOutcome::kAccepted},
      {"kdialog No", DialogTool::kKdialog, true, 1, "", DialogOutcome::kDeclined},
      {"kdialog Escape, closed", DialogTool::kKdialog, true, 2, "", DialogOutcome::kDeclined},
      {"kdialog without a display", DialogTool::kKdialog, false, 6, qtNoDisplay,
       DialogOutcome::kFailed},
      {"kdialog saying so and exiting 1", DialogTool::kKdialog, true, 1, qtNoDisplay,
       DialogOutcome::kFailed},
      {"kdialog's error status", DialogTool::kKdialog, true, 254, "", DialogOutcome::kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(halden_sdl::ReadDialogToolEnding(c.tool, c.exited, c.code, c.errors), c.outcome);
  }
}

// Matches whole arguments only, so "--text=" plus the text must equal a complete argument, not
// just part of one.
bool HasArgument(const std::vector<std::string>& arguments, const std::string& wanted) {
  return std::find(arguments.begin(), arguments.end(), wanted) != arguments.end();
}

// The kind of each box, and its text, caption and parent, as each tool is told.
TEST(DialogTools, EachBoxKeepsItsKindTextCaptionAndParent) {
  // The box kind and icon come from the type bits. An icon-less MB_OK still gets an --icon-name=
  // argument, with nothing after the equals sign.
  struct Case {
    UINT type;
    const char* zenityKind;
    const char* zenityIcon;
    const char* kdialogKind;
  };
  const Case cases[] = {
      {MB_YESNO | MB_ICONQUESTION, "--question", "dialog-question", "--yesno"},
      {MB_YESNO | MB_ICONEXCLAMATION, "--question", "dialog-warning", "--warningyesno"},
      {MB_OK | MB_ICONINFORMATION, "--info", "dialog-information", "--msgbox"},
      {MB_OK | MB_ICONEXCLAMATION, "--warning", "dialog-warning", "--sorry"},
      {MB_OK | MB_ICONSTOP, "--error", "dialog-error", "--error"},
      {MB_OK, "--info", "", "--msgbox"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type);
    halden_sdl::DialogRequest request;
    // The text mixes markup, an entity, a backslash and a newline, so the checks below show what
    // each tool does with such characters.
    request.text = "The Requested Mode <b>&amp; C:\\new\nYour Card?";
    request.caption = "Tarn & <GL>";
    request.type = c.type;
    // Only the button bits under MB_TYPEMASK decide Yes/No, so the icon bits in c.type do not
    // affect it.
    const bool yesNo = (c.type & MB_TYPEMASK) == MB_YESNO;

    const auto zenity = halden_sdl::DialogToolArguments(DialogTool::kZenity, request);
    EXPECT_EQ(zenity[0], "zenity");
    EXPECT_TRUE(HasArgument(zenity, c.zenityKind));
    EXPECT_TRUE(HasArgument(zenity, std::string("--icon-name=") + c.zenityIcon));
    // zenity gets the text unchanged, with --no-markup so its markup characters are not
    // interpreted.
    EXPECT_TRUE(HasArgument(zenity, "--text=" + request.text)) << "the text as it is";
    EXPECT_TRUE(HasArgument(zenity, "--no-markup"));
    EXPECT_TRUE(HasArgument(zenity, "--title=" + request.caption));
    EXPECT_TRUE(HasArgument(zenity, yesNo ? "--ok-label=Yes" : "--ok-label=OK"));
    EXPECT_EQ(HasArgument(zenity, "--cancel-label=No"), yesNo);
    EXPECT_FALSE(HasArgument(zenity, "--modal")) << "no parent, not modal";

    const auto kdialog = halden_sdl::DialogToolArguments(DialogTool::kKdialog, request);
    EXPECT_EQ(kdialog[0], "kdialog");
    // kdialog's text is the argument right after the kind flag. The two asserts make sure kind[1]
    // exists before it is read.
    const auto kind = std::find(kdialog.begin(), kdialog.end(), c.kdialogKind);
    ASSERT_NE(kind, kdialog.end());
    ASSERT_NE(kind + 1, kdialog.end());
    // kdialog reads escapes and markup: the text goes as HTML with entities.
    EXPECT_EQ(kind[1],
              "<qt><p style=\"white-space:pre-wrap\">The Requested Mode &lt;b&gt;&amp;amp; "
              "C:&#92;new\nYour Card?</p></qt>");
    EXPECT_TRUE(HasArgument(kdialog, request.caption));
    EXPECT_FALSE(HasArgument(kdialog, "--attach"));

    // The parent goes to both tools as a decimal number: 0x2a00007 is 42 × 1048576 + 7 = 44040199.
    // zenity also gets --modal once there is a parent.
    request.parent = 0x2a00007;
    EXPECT_TRUE(HasArgument(halden_sdl::DialogToolArguments(DialogTool::kZenity, request),
                            "--attach=44040199"));
    EXPECT_TRUE(
        HasArgument(halden_sdl::DialogToolArguments(DialogTool::kZenity, request), "--modal"));
    EXPECT_TRUE(
        HasArgument(halden_sdl::DialogToolArguments(DialogTool::kKdialog, request), "44040199"));
  }
}

// ---- Misuse ----

TEST(Misuse, NullAndMadeUpHandlesFailCleanly) {
  // Passes the value straight through, so each handle below is made from an integer the layer
  // never gave out.
  const auto fake = [](std::uintptr_t value) { return value; };
  const HWND window = reinterpret_cast<HWND>(fake(0x1234));
  const HDC deviceContext = reinterpret_cast<HDC>(fake(0x5678));
  const HGLRC renderContext = reinterpret_cast<HGLRC>(fake(0x9abc));
  PIXELFORMATDESCRIPTOR format{};
  format.dwFlags = PFD_SUPPORT_OPENGL | PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;

  EXPECT_FALSE(DestroyWindow(nullptr));
  EXPECT_FALSE(DestroyWindow(window));
  EXPECT_EQ(ReleaseDC(nullptr, nullptr), 0);
  EXPECT_EQ(ReleaseDC(window, deviceContext), 0);
  EXPECT_FALSE(wglDeleteContext(nullptr));
  EXPECT_FALSE(wglDeleteContext(renderContext));
  EXPECT_FALSE(wglMakeCurrent(deviceContext, renderContext));
  // Releasing with both arguments null succeeds even though nothing is current, unlike making a
  // made-up context current.
  EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr)) << "releasing no context is not an error";
  // No context is current here, so lookups of GL functions give null.
  EXPECT_EQ(wglGetProcAddress("glActiveTextureARB"), nullptr) << "no current context";
  EXPECT_EQ(wglCreateContext(nullptr), nullptr);
  EXPECT_EQ(wglCreateContext(deviceContext), nullptr);
  EXPECT_FALSE(SwapBuffers(nullptr));
  EXPECT_FALSE(SwapBuffers(deviceContext));
  EXPECT_EQ(GetDC(nullptr), nullptr);
  EXPECT_EQ(GetDC(window), nullptr);
  EXPECT_EQ(ChoosePixelFormat(nullptr, &format), 0);
  EXPECT_EQ(ChoosePixelFormat(deviceContext, &format), 0);
  EXPECT_FALSE(SetPixelFormat(deviceContext, 1, &format));
  EXPECT_FALSE(ShowWindow(window, SW_SHOW));
  EXPECT_FALSE(SetForegroundWindow(window));
  EXPECT_EQ(SetFocus(window), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_FALSE(AdjustWindowRectEx(nullptr, WS_OVERLAPPEDWINDOW, FALSE, 0));
  EXPECT_FALSE(PeekMessageA(nullptr, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(DispatchMessageA(nullptr), 0);
  // A message for a window the layer never created dispatches to nothing and gives 0.
  MSG stale{};
  stale.hwnd = window;
  stale.message = WM_CLOSE;
  EXPECT_EQ(DispatchMessageA(&stale), 0);
  EXPECT_EQ(DefWindowProcA(window, WM_CLOSE, 0, 0), 0);
  // A class name that was never registered makes window creation give null.
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            nullptr, nullptr),
            nullptr);
}

}  // namespace

// The environment is changed before any test runs, so SDL picks the dummy driver when the layer
// first starts its video.
int main(int argc, char** argv) {
  // No display at all: SDL's dummy driver for the video calls, and nowhere
  // for a message box to go.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
