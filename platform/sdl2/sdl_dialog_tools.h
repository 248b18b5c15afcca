// The desktop's own dialog tools, zenity and kdialog, as the SDL2 layer's
// message boxes: which tool a desktop prefers, the arguments that give a
// Win32 box's text, caption, buttons and icon, running the tool, and telling
// its answer from its failure. sdl_message_box.cpp decides when they are used.
#pragma once

#include <string>
#include <vector>

#include "platform/win32_api.h"

namespace halden_sdl {

enum class DialogTool { kZenity, kKdialog };

struct DialogRequest {
  std::string text;
  std::string caption;
  UINT type = MB_OK;         // MB_OK or MB_YESNO with an MB_ICON* kind
  unsigned long parent = 0;  // X11 window the box is modal to; 0 for none
};

// The order in which the tools are tried: kdialog first on KDE (where
// XDG_CURRENT_DESKTOP, a colon-separated list, names it), zenity first
// everywhere else. `currentDesktop` may be null.
std::vector<DialogTool> DialogToolOrder(const char* currentDesktop);

// The command line (program name first) that shows `request` with `tool`.
// The text and caption are data: nothing in them is read as markup or as an
// escape sequence.
std::vector<std::string> DialogToolArguments(DialogTool tool, const DialogRequest& request);

// What a finished tool said. `exited` and `code` are from waitpid (an exit
// status, or the signal that ended it); `errors` is what it wrote to stderr.
// Both tools answer 0 for the accepting button (Yes, OK) and 1 for No; Escape
// and closing the box give 1 with zenity and 2 (cancelled) with kdialog.
// zenity also exits with 1 when it cannot open the display, and says so on
// stderr; Qt aborts. Any other ending is a failure, never an answer.
enum class DialogOutcome { kAccepted, kDeclined, kFailed };
DialogOutcome ReadDialogToolEnding(DialogTool tool, bool exited, int code,
                                   const std::string& errors);

// Runs the tool (fork and exec, no shell; stdin and stdout on /dev/null) and
// waits for it. kNotInstalled when it cannot be started; `errors` gets what it
// wrote to stderr.
enum class DialogRun { kAccepted, kDeclined, kFailed, kNotInstalled };
DialogRun RunDialogTool(DialogTool tool, const DialogRequest& request, std::string* errors);

}  // namespace halden_sdl
