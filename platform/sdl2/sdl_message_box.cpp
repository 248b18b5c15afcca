// Message boxes: the desktop's dialog tool (zenity or kdialog) where one is
// installed, SDL2's own boxes otherwise.
//
// Implements: MessageBoxA with MB_OK or MB_YESNO and the hand (error),
// exclamation (warning), asterisk (information) and question icons, or none.
// Return picks the default button (OK or Yes), Escape picks OK or No; a box
// closed from its frame answers as Escape does. The owner, when it is a live
// window, becomes the box's parent (and the tool's box is modal to it).
// - The tools (sdl_dialog_tools.*) are tried in the desktop's order: kdialog
//   first on KDE, zenity first elsewhere. A tool that is not installed is
//   passed over; one that fails (it could not open the display, it crashed)
//   is never read as an answer, and the next is tried.
// - SDL's own box is shown only where no tool is installed, and only on X11:
//   SDL hands a box it cannot show to zenity itself, and reads zenity's
//   failure as the second button.
// - Where no box can be shown (no display, SDL's dummy driver, every tool
//   failed), the caption and text go to stderr and the default answer comes
//   back at once.
// Leaves out: the other button sets (they show OK), default-button and
// modality flags; SDL's boxes have no question-mark icon (they show
// information), kdialog's no box without an icon (information again).
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sdl2/sdl_dialog_tools.h"
#include "platform/sdl2/sdl_state.h"

using namespace halden_sdl;

namespace {

// The X11 window behind an SDL window, for a tool's box to be modal to.
unsigned long X11WindowOf(SDL_Window* window) {
  if (window == nullptr) return 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return 0;
  return static_cast<unsigned long>(info.info.x11.window);
}

bool DriverIs(const char* name) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, name) == 0;
}

enum class ToolBox { kAnswered, kNoneInstalled, kFailed };

// Shows the box with the first dialog tool that can show it.
ToolBox ShowWithDialogTool(const DialogRequest& request, bool* accepted) {
  bool anyInstalled = false;
  for (DialogTool tool : DialogToolOrder(std::getenv("XDG_CURRENT_DESKTOP"))) {
    std::string errors;
    switch (RunDialogTool(tool, request, &errors)) {
      case DialogRun::kAccepted:
        *accepted = true;
        return ToolBox::kAnswered;
      case DialogRun::kDeclined:
        *accepted = false;
        return ToolBox::kAnswered;
      case DialogRun::kFailed:
        anyInstalled = true;
        // Its own words on why, for whoever reads the program's stderr.
        std::fputs(errors.c_str(), stderr);
        break;
      case DialogRun::kNotInstalled:
        break;
    }
  }
  return anyInstalled ? ToolBox::kFailed : ToolBox::kNoneInstalled;
}

}  // namespace

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (text == nullptr) text = "";
  if (caption == nullptr) caption = "Error";  // Windows' own default caption
  const bool yesNo = (type & MB_TYPEMASK) == MB_YESNO;
  const int defaultAnswer = yesNo ? IDYES : IDOK;
  const int escapeAnswer = yesNo ? IDNO : IDOK;

  const SDL_MessageBoxButtonData yesNoButtons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"},
  };
  const SDL_MessageBoxButtonData okButton[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK,
       "OK"},
  };

  Uint32 flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      flags |= SDL_MESSAGEBOX_ERROR;
      break;
    case MB_ICONEXCLAMATION:
      flags |= SDL_MESSAGEBOX_WARNING;
      break;
    case MB_ICONASTERISK:
    case MB_ICONQUESTION:
      flags |= SDL_MESSAGEBOX_INFORMATION;
      break;
    default:
      break;
  }

  SDL_MessageBoxData box{};
  box.flags = flags;
  const SdlWindow* parent = FindSdlWindow(owner);
  box.window = parent != nullptr ? parent->window : nullptr;
  box.title = caption;
  box.message = text;
  box.numbuttons = yesNo ? 2 : 1;
  box.buttons = yesNo ? yesNoButtons : okButton;

  // Without a display nothing can be shown, and a box nobody can see would
  // hang the program: say it on stderr and answer for the user. A tool is
  // only started once SDL has a real display open, so that its failure to
  // open one cannot pass for an answer.
  if (EnsureVideo() && (DriverIs("x11") || DriverIs("wayland"))) {
    DialogRequest request;
    request.text = text;
    request.caption = caption;
    request.type = type;
    request.parent = X11WindowOf(box.window);
    bool accepted = false;
    switch (ShowWithDialogTool(request, &accepted)) {
      case ToolBox::kAnswered:
        return accepted ? defaultAnswer : escapeAnswer;
      case ToolBox::kNoneInstalled: {
        int pressed = -1;
        if (DriverIs("x11") && SDL_ShowMessageBox(&box, &pressed) == 0) {
          return pressed == IDYES || pressed == IDNO || pressed == IDOK ? pressed : escapeAnswer;
        }
        break;
      }
      case ToolBox::kFailed:
        break;
    }
  }
  std::fprintf(stderr, "%s: %s\n", caption, text);
  std::fflush(stderr);
  return defaultAnswer;
}
