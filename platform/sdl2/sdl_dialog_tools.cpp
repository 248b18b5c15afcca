// zenity and kdialog as message boxes: their command lines, running them
// without a shell, and reading how they ended.
#include "platform/sdl2/sdl_dialog_tools.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/model/win32_model.h"  // MB_TYPEMASK, MB_ICONMASK

extern char** environ;

namespace halden_sdl {
namespace {

enum class IconKind { kNone, kInformation, kWarning, kQuestion, kError };

IconKind IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return IconKind::kError;
    case MB_ICONEXCLAMATION:
      return IconKind::kWarning;
    case MB_ICONQUESTION:
      return IconKind::kQuestion;
    case MB_ICONASTERISK:
      return IconKind::kInformation;
    default:
      return IconKind::kNone;
  }
}

bool IsYesNo(UINT type) {
  return (type & MB_TYPEMASK) == MB_YESNO;
}

// zenity: --no-markup and --no-wrap show the text as it is, line breaks and
// all. The icon is named whatever the dialog's kind, so that a Yes/No box
// keeps an exclamation icon and a box without an icon has none.
std::vector<std::string> ZenityArguments(const DialogRequest& request) {
  const IconKind icon = IconOf(request.type);
  std::vector<std::string> arguments{"zenity"};
  if (IsYesNo(request.type)) {
    arguments.insert(arguments.end(), {"--question", "--ok-label=Yes", "--cancel-label=No"});
  } else {
    arguments.push_back(icon == IconKind::kError     ? "--error"
                        : icon == IconKind::kWarning ? "--warning"
                                                     : "--info");
    arguments.push_back("--ok-label=OK");
  }
  const char* iconName = "";
  switch (icon) {
    case IconKind::kInformation:
      iconName = "dialog-information";
      break;
    case IconKind::kWarning:
      iconName = "dialog-warning";
      break;
    case IconKind::kQuestion:
      iconName = "dialog-question";
      break;
    case IconKind::kError:
      iconName = "dialog-error";
      break;
    case IconKind::kNone:
      break;
  }
  arguments.push_back(std::string("--icon-name=") + iconName);
  arguments.push_back("--title=" + request.caption);
  arguments.push_back("--text=" + request.text);
  arguments.insert(arguments.end(), {"--no-markup", "--no-wrap"});
  if (request.parent != 0) {
    arguments.push_back("--modal");
    arguments.push_back("--attach=" + std::to_string(request.parent));
  }
  return arguments;
}

// kdialog reads backslash escapes in its text and shows it as rich text when
// it looks like HTML. Written as HTML with every special character an entity
// and the white space kept, the text comes out exactly as given.
std::string KdialogText(const std::string& text) {
  std::string html = "<qt><p style=\"white-space:pre-wrap\">";
  for (char c : text) {
    switch (c) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      case '\\':
        html += "&#92;";
        break;
      default:
        html += c;
        break;
    }
  }
  return html + "</p></qt>";
}

// kdialog's kinds carry their icons: a question or a warning for Yes/No, and
// information, warning ("sorry") or error for OK. It has no box without an
// icon; such a box shows information.
std::vector<std::string> KdialogArguments(const DialogRequest& request) {
  const IconKind icon = IconOf(request.type);
  const bool alarming = icon == IconKind::kWarning || icon == IconKind::kError;
  std::vector<std::string> arguments{"kdialog", "--title", request.caption};
  if (IsYesNo(request.type)) {
    arguments.insert(arguments.end(),
                     {alarming ? "--warningyesno" : "--yesno", KdialogText(request.text),
                      "--yes-label", "Yes", "--no-label", "No"});
  } else {
    arguments.insert(arguments.end(), {icon == IconKind::kError     ? "--error"
                                       : icon == IconKind::kWarning ? "--sorry"
                                                                    : "--msgbox",
                                       KdialogText(request.text), "--ok-label", "OK"});
  }
  if (request.parent != 0) {
    arguments.insert(arguments.end(), {"--attach", std::to_string(request.parent)});
  }
  return arguments;
}

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

std::vector<DialogTool> DialogToolOrder(const char* currentDesktop) {
  bool kde = false;
  const std::string desktops = currentDesktop != nullptr ? currentDesktop : "";
  std::size_t start = 0;
  while (start <= desktops.size()) {
    std::size_t end = desktops.find(':', start);
    if (end == std::string::npos) end = desktops.size();
    if (desktops.compare(start, end - start, "KDE") == 0) kde = true;
    start = end + 1;
  }
  if (kde) return {DialogTool::kKdialog, DialogTool::kZenity};
  return {DialogTool::kZenity, DialogTool::kKdialog};
}

std::vector<std::string> DialogToolArguments(DialogTool tool, const DialogRequest& request) {
  return tool == DialogTool::kZenity ? ZenityArguments(request) : KdialogArguments(request);
}

DialogOutcome ReadDialogToolEnding(DialogTool tool, bool exited, int code,
                                   const std::string& errors) {
  if (!exited) return DialogOutcome::kFailed;  // ended by a signal (Qt aborts without a display)
  // GTK's and Qt's words for a display they could not open.
  if (Contains(errors, "cannot open display") || Contains(errors, "could not connect to display")) {
    return DialogOutcome::kFailed;
  }
  if (code == 0) return DialogOutcome::kAccepted;
  if (code == 1 || (code == 2 && tool == DialogTool::kKdialog)) return DialogOutcome::kDeclined;
  return DialogOutcome::kFailed;
}

DialogRun RunDialogTool(DialogTool tool, const DialogRequest& request, std::string* errors) {
  errors->clear();
  const std::vector<std::string> arguments = DialogToolArguments(tool, request);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return DialogRun::kFailed;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  pid_t child = 0;
  // posix_spawnp reports a program it cannot execute (not on PATH, say) as
  // its own error, so a missing tool is told from one that ran and failed.
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    return spawned == ENOENT || spawned == EACCES || spawned == ENOTDIR ? DialogRun::kNotInstalled
                                                                        : DialogRun::kFailed;
  }

  // stderr is read while the tool runs, so that a chatty tool never blocks on
  // a full pipe; once the tool has ended, only what is already in the pipe is
  // read, even if something it started still holds the pipe open.
  const std::size_t kKeep = 16384;
  char buffer[1024];
  bool pipeOpen = true;
  int status = 0;
  for (;;) {
    if (pipeOpen) {
      pollfd readable{pipeEnds[0], POLLIN, 0};
      if (poll(&readable, 1, 100) > 0) {
        const ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
        if (count > 0 && errors->size() < kKeep) errors->append(buffer, static_cast<size_t>(count));
        if (count == 0 || (count < 0 && errno != EINTR)) pipeOpen = false;
      }
    }
    const pid_t waited = waitpid(child, &status, pipeOpen ? WNOHANG : 0);
    if (waited == child) break;
    if (waited < 0 && errno != EINTR) {
      close(pipeEnds[0]);
      return DialogRun::kFailed;
    }
  }
  fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
  for (ssize_t count; pipeOpen && (count = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
    if (errors->size() < kKeep) errors->append(buffer, static_cast<size_t>(count));
  }
  close(pipeEnds[0]);

  const bool exited = WIFEXITED(status);
  switch (ReadDialogToolEnding(tool, exited, exited ? WEXITSTATUS(status) : WTERMSIG(status),
                               *errors)) {
    case DialogOutcome::kAccepted:
      return DialogRun::kAccepted;
    case DialogOutcome::kDeclined:
      return DialogRun::kDeclined;
    case DialogOutcome::kFailed:
      break;
  }
  return DialogRun::kFailed;
}

}  // namespace halden_sdl
