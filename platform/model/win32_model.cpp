// The Win32 model (see win32_model.h): classes, handles, windows and their
// device contexts, the message queue, frames, focus and what each window
// procedure was told.
#include "platform/model/win32_model.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>

namespace win32_model {
namespace {

// Where Windows numbers registered classes; MAKEINTATOM values stay below
// 0x10000, which is where handles start.
constexpr ATOM kFirstAtom = 0xC000;
// NextHandleValue increments before it returns, so the first handle issued is 0x10001. Every
// handle therefore sits above the 0xFFFF limit that IsAtom uses, and no handle can be taken for an
// atom or MAKEINTRESOURCE value.
constexpr std::uintptr_t kFirstHandle = 0x10000;

// All mutable model state lives in one value, so Reset can swap in a fresh copy. The handle
// counter and the stock icon and cursor tables are function statics outside it, so they survive
// Reset.
struct State {
  std::map<std::string, WindowClass> classes;  // by lower-cased name
  ATOM nextAtom = kFirstAtom;
  // Handle values only grow, so ordering this map by key also orders it by creation. LiveWindows
  // and NewestWindow rely on that order.
  std::map<std::uintptr_t, Window> windows;  // by handle value: oldest first
  // Maps each DC handle back to its window, for lookups that start from an HDC. DestroyWindow
  // erases the entry together with the window.
  std::map<std::uintptr_t, HWND> deviceContexts;
  HWND focus = nullptr;
  std::deque<MSG> queue;
  bool quitPosted = false;
  int quitCode = 0;
  bool displayModeChanged = false;
  int cursorCounter = 0;
};

// A function-local static, so the state is built on first use and not at static-initialisation
// time.
State& S() {
  static State state;
  return state;
}

// Null until SetMessageClock runs. PostMessage and PeekMessage then stamp messages with time 0.
DWORD (*gClock)() = nullptr;

std::uintptr_t ValueOf(const void* handle) {
  return reinterpret_cast<std::uintptr_t>(handle);
}

template <typename Handle>
Handle HandleOf(std::uintptr_t value) {
  return reinterpret_cast<Handle>(value);
}

std::string LowerCase(const char* text) {
  std::string result(text);
  // Each char is cast to unsigned char before std::tolower, because passing a negative char value
  // is undefined.
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

// An atom passed where a class name is expected (MAKEINTATOM).
bool IsAtom(LPCSTR name) {
  // A null pointer also counts as an atom here. RegisterClass, FindWindowClass and StockHandle
  // each test for null before they reach this.
  return ValueOf(name) <= 0xFFFF;
}

// A stock icon or cursor is named by number (MAKEINTRESOURCE) or by the
// string "#number", which Win32 takes as the same name.
template <typename Handle>
Handle StockHandle(std::map<std::string, Handle>& stock, HINSTANCE instance, LPCSTR name) {
  // A non-null instance names a module's own resources, and this model keeps none. Such a call
  // gets no handle.
  if (instance != nullptr || name == nullptr) return nullptr;
  // MAKEINTRESOURCE(32512) becomes the key "#32512", the same key as the string "#32512", so both
  // spellings get one shared handle.
  const std::string key = IsAtom(name) ? "#" + std::to_string(ValueOf(name)) : std::string(name);
  auto found = stock.find(key);
  if (found == stock.end()) found = stock.emplace(key, NewHandle<Handle>()).first;
  return found->second;
}

WPARAM MakeLong(unsigned low, unsigned high) {
  // Each half is masked to 16 bits. For example, low 640 and high 480 give 0x01E00280.
  return static_cast<WPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}

bool Matches(const MSG& message, HWND window, UINT filterMin, UINT filterMax) {
  // (HWND)-1, with every bit set, selects only thread messages, whose hwnd is null. A null filter
  // passes every window.
  if (window == HandleOf<HWND>(~std::uintptr_t{0})) {
    if (message.hwnd != nullptr) return false;
  } else if (window != nullptr && message.hwnd != window) {
    return false;
  }
  // Both bounds 0 means no range. Otherwise the range is inclusive, so 0x0100..0x0100 passes only
  // message 0x0100.
  if (filterMin == 0 && filterMax == 0) return true;
  return message.message >= filterMin && message.message <= filterMax;
}

void DropQueuedMessages(HWND window) {
  auto& queue = S().queue;
  // Thread messages have a null hwnd, and the window passed in is live, so they are never matched
  // and stay queued.
  queue.erase(std::remove_if(queue.begin(), queue.end(),
                             [window](const MSG& message) { return message.hwnd == window; }),
              queue.end());
}

bool ToldActive(HWND window) {
  const Window* record = FindWindow(window);
  // Only an active WM_ACTIVATE that was actually delivered needs a matching inactive one.
  return record != nullptr && record->told.activation && record->told.active;
}

}  // namespace

std::uintptr_t NextHandleValue() {
  static std::uintptr_t last = kFirstHandle;
  return ++last;
}

HMODULE GetModuleHandle(LPCSTR moduleName) {
  // Made on the first call and kept for the whole process, so every NULL lookup returns the same
  // handle.
  static const HMODULE program = NewHandle<HMODULE>();
  return moduleName == nullptr ? program : nullptr;
}

HICON LoadIcon(HINSTANCE instance, LPCSTR iconName) {
  // Kept outside State so that a stock handle stays the same across Reset.
  static std::map<std::string, HICON> icons;
  return StockHandle(icons, instance, iconName);
}

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR cursorName) {
  static std::map<std::string, HCURSOR> cursors;
  return StockHandle(cursors, instance, cursorName);
}

void Reset() {
  S() = State();
}

// ---- Window classes ----

ATOM RegisterClass(const WNDCLASSA* windowClass) {
  if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr ||
      windowClass->lpszClassName == nullptr || IsAtom(windowClass->lpszClassName) ||
      windowClass->lpszClassName[0] == '\0') {
    return 0;
  }
  State& state = S();
  const std::string key = LowerCase(windowClass->lpszClassName);
  auto found = state.classes.find(key);
  if (found == state.classes.end()) {
    // Atoms run from 0xC000 up to 0xFFFE; once 0xFFFF would be next, new names are refused.
    // Re-registering a known name still succeeds.
    if (state.nextAtom == 0xFFFF) return 0;  // out of atoms, as Windows would be
    // The atom is given only when the name is first seen, so re-registering keeps the atom the
    // class already had.
    found = state.classes.emplace(key, WindowClass{}).first;
    found->second.atom = state.nextAtom++;
  }
  WindowClass& entry = found->second;
  entry.name = windowClass->lpszClassName;
  entry.fields = *windowClass;
  // `name` is assigned first, so this points into the map node's own string. The pointer stays
  // valid until this name is registered again or Reset runs.
  entry.fields.lpszClassName = entry.name.c_str();
  entry.fields.lpszMenuName = nullptr;
  return entry.atom;
}

const WindowClass* FindWindowClass(LPCSTR nameOrAtom) {
  if (nameOrAtom == nullptr) return nullptr;
  const auto& classes = S().classes;
  if (IsAtom(nameOrAtom)) {
    const auto atom = static_cast<ATOM>(ValueOf(nameOrAtom));
    // The map is keyed by name, so finding an atom needs a linear scan.
    for (const auto& entry : classes) {
      if (entry.second.atom == atom) return &entry.second;
    }
    return nullptr;
  }
  const auto found = classes.find(LowerCase(nameOrAtom));
  return found == classes.end() ? nullptr : &found->second;
}

// ---- Frames ----

Frame WindowFrame(DWORD style, DWORD exStyle, bool menu) {
  LONG side = 0;
  // The checks run in order and the first match wins. WS_CAPTION includes WS_DLGFRAME, so a
  // captioned window without WS_THICKFRAME gets the dialog frame of 3.
  if ((style & WS_THICKFRAME) != 0) {
    side = kSizingFrame;
  } else if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0) {
    side = kDialogFrame;
  } else if ((style & WS_BORDER) != 0) {
    side = kThinBorder;
  }
  if ((exStyle & WS_EX_CLIENTEDGE) != 0) side += kClientEdge;
  if ((exStyle & WS_EX_STATICEDGE) != 0) side += kStaticEdge;
  LONG top = side;
  // Both bits of WS_CAPTION must be set, so WS_BORDER or WS_DLGFRAME alone adds no caption height.
  if ((style & WS_CAPTION) == WS_CAPTION) top += kCaptionHeight;
  if (menu) top += kMenuHeight;
  // For WS_CAPTION | WS_THICKFRAME the result is side 8 and top 8 + 23 = 31. A 640×480 client then
  // grows to 656×519.
  return Frame{side, top, side, side};
}

bool AdjustWindowRectEx(RECT* rect, DWORD style, bool menu, DWORD exStyle) {
  if (rect == nullptr) return false;
  const Frame frame = WindowFrame(style, exStyle, menu);
  rect->left -= frame.left;
  rect->top -= frame.top;
  rect->right += frame.right;
  rect->bottom += frame.bottom;
  return true;
}

Size ClientSizeOfWindow(int width, int height, DWORD style, DWORD exStyle, bool menu) {
  const Frame frame = WindowFrame(style, exStyle, menu);
  // Clamped at 0, so an outer size smaller than the frame gives an empty client rather than a
  // negative one.
  return Size{std::max(0, width - static_cast<int>(frame.left + frame.right)),
              std::max(0, height - static_cast<int>(frame.top + frame.bottom))};
}

// ---- Windows ----

HWND AddWindow(const WindowClass& windowClass, LPCSTR title, DWORD style, DWORD exStyle,
               int clientWidth, int clientHeight) {
  const std::uintptr_t value = NextHandleValue();
  // operator[] default-constructs the record under the new key. The key is fresh, so nothing
  // existing is overwritten.
  Window& record = S().windows[value];
  record.classAtom = windowClass.atom;
  record.procedure = windowClass.fields.lpfnWndProc;
  record.title = title != nullptr ? title : "";
  // Windows start hidden whatever the style says. Only ShowWindow sets WS_VISIBLE.
  record.style = style & ~static_cast<DWORD>(WS_VISIBLE);
  record.exStyle = exStyle;
  record.clientWidth = std::max(0, clientWidth);
  record.clientHeight = std::max(0, clientHeight);
  return HandleOf<HWND>(value);
}

Window* FindWindow(HWND window) {
  auto& windows = S().windows;
  const auto found = windows.find(ValueOf(window));
  return found == windows.end() ? nullptr : &found->second;
}

std::vector<HWND> LiveWindows() {
  std::vector<HWND> handles;
  for (const auto& entry : S().windows) handles.push_back(HandleOf<HWND>(entry.first));
  return handles;
}

HWND NewestWindow() {
  const auto& windows = S().windows;
  return windows.empty() ? nullptr : HandleOf<HWND>(windows.rbegin()->first);
}

bool ShowWindow(HWND window, int showCommand) {
  Window* record = FindWindow(window);
  if (record == nullptr) return false;
  const bool wasVisible = record->visible;
  // Any command other than SW_HIDE, including SW_MINIMIZE, counts as a show.
  const bool show = showCommand != SW_HIDE;
  // No change sends nothing. The call still returns the earlier visibility.
  if (show == wasVisible) return wasVisible;
  record->visible = show;
  if (show) {
    record->style |= WS_VISIBLE;
    // Win32 activates a window it shows and tells the procedure its size
    // before ShowWindow returns; the procedure may destroy the window first.
    ReportActivation(window, true, Delivery::kSend);
    ReportClientSize(window, Delivery::kSend);
  } else {
    record->style &= ~static_cast<DWORD>(WS_VISIBLE);
    // Only a window previously told it was active is told it is inactive, so hiding a window that
    // was never activated stays silent.
    if (ToldActive(window)) ReportActivation(window, false, Delivery::kSend);
  }
  return wasVisible;
}

bool DestroyWindow(HWND window, void (*releaseNative)(HWND)) {
  Window* record = FindWindow(window);
  // The flag makes a DestroyWindow issued by the window's own WM_DESTROY handler fail instead of
  // recursing.
  if (record == nullptr || record->destroying) return false;
  record->destroying = true;
  if (ToldActive(window)) ReportActivation(window, false, Delivery::kSend);
  SendMessage(window, WM_DESTROY, 0, 0);
  if (releaseNative != nullptr) releaseNative(window);

  State& state = S();
  // Looked up again because the sent messages and releaseNative run outside code, which may have
  // changed the tables, for example through Reset.
  record = FindWindow(window);
  if (record != nullptr) {
    if (record->deviceContext != nullptr)
      state.deviceContexts.erase(ValueOf(record->deviceContext));
    state.windows.erase(ValueOf(window));
  }
  // Cleared whether or not the record was still found, so focus never points at a dead handle.
  if (state.focus == window) state.focus = nullptr;
  DropQueuedMessages(window);
  return true;
}

// ---- Device contexts ----

HDC GetDC(HWND window) {
  Window* record = FindWindow(window);
  if (record == nullptr) return nullptr;
  // The DC handle comes from the same counter as windows, so an HDC passed as an HWND finds no
  // window.
  if (record->deviceContext == nullptr) {
    const std::uintptr_t value = NextHandleValue();
    record->deviceContext = HandleOf<HDC>(value);
    S().deviceContexts[value] = window;
  }
  // Counts outstanding GetDC calls, which ReleaseDC decrements. The handle itself stays the same
  // until the window is destroyed.
  ++record->deviceContextUses;
  return record->deviceContext;
}

bool ReleaseDC(HWND window, HDC deviceContext) {
  Window* record = FindWindow(window);
  if (record == nullptr || deviceContext == nullptr || record->deviceContext != deviceContext ||
      record->deviceContextUses == 0) {
    return false;
  }
  --record->deviceContextUses;
  return true;
}

HWND WindowOfDeviceContext(HDC deviceContext) {
  const auto& deviceContexts = S().deviceContexts;
  const auto found = deviceContexts.find(ValueOf(deviceContext));
  // The window is checked as well as the map entry, so a DC is answered only while its window
  // lives.
  if (found == deviceContexts.end() || FindWindow(found->second) == nullptr) return nullptr;
  return found->second;
}

// ---- Pixel formats ----

int ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* format) {
  if (WindowOfDeviceContext(deviceContext) == nullptr || format == nullptr) return 0;
  // Only the pixel type and the OpenGL flag are checked. Depth, buffering and other fields never
  // change the answer here.
  if (format->iPixelType != PFD_TYPE_RGBA || (format->dwFlags & PFD_SUPPORT_OPENGL) == 0) return 0;
  return kOnlyPixelFormat;
}

// ---- Messages ----

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const Window* record = FindWindow(window);
  if (record == nullptr || record->procedure == nullptr) return 0;
  const WNDPROC procedure = record->procedure;  // the record may go while it runs
  return procedure(window, message, wParam, lParam);
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window is allowed and queues a thread message. A non-null window must be live.
  if (window != nullptr && FindWindow(window) == nullptr) return false;
  MSG entry{};
  entry.hwnd = window;
  entry.message = message;
  entry.wParam = wParam;
  entry.lParam = lParam;
  // The stamp is taken when the message is queued, not when PeekMessage returns it.
  entry.time = gClock != nullptr ? gClock() : 0;
  S().queue.push_back(entry);
  return true;
}

void Deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Delivery delivery) {
  if (delivery == Delivery::kSend) {
    SendMessage(window, message, wParam, lParam);
  } else {
    PostMessage(window, message, wParam, lParam);
  }
}

void SetMessageClock(DWORD (*clock)()) {
  gClock = clock;
}

void PostQuitMessage(int exitCode) {
  S().quitPosted = true;
  S().quitCode = exitCode;
}

bool PeekMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeMessage) {
  if (message == nullptr) return false;
  State& state = S();
  const bool remove = (removeMessage & PM_REMOVE) != 0;
  for (auto it = state.queue.begin(); it != state.queue.end(); ++it) {
    if (!Matches(*it, window, filterMin, filterMax)) continue;
    *message = *it;
    // Erasing is safe here because the loop returns at once and never touches `it` again.
    if (remove) state.queue.erase(it);
    return true;
  }
  // The pending quit is reported only to a NULL or (HWND)-1 filter, and after every queued
  // message. It ignores the min/max range.
  const bool threadMessagesWanted =
      window == nullptr || window == HandleOf<HWND>(~std::uintptr_t{0});
  if (state.quitPosted && threadMessagesWanted) {
    *message = MSG{};
    message->message = WM_QUIT;
    message->wParam = static_cast<WPARAM>(state.quitCode);
    message->time = gClock != nullptr ? gClock() : 0;
    // Without PM_REMOVE the flag stays set, so later peeks keep seeing WM_QUIT.
    if (remove) state.quitPosted = false;
    return true;
  }
  return false;
}

void PostCloseRequest() {
  HWND window = GetFocus();
  // GetFocus already returns null for a dead focus window, so a stale focus falls through to the
  // newest window.
  if (window == nullptr) window = NewestWindow();
  if (window != nullptr) {
    PostMessage(window, WM_CLOSE, 0, 0);
  } else {
    PostQuitMessage(0);
  }
}

LPARAM KeyMessageLParam(bool extended, bool keyUp, bool repeat) {
  ULONG_PTR bits = 1;  // repeat count
  // For a released extended key the value is 1 | 1<<24 | 1<<30 | 1<<31, which is 0xC1000001.
  if (extended) bits |= ULONG_PTR{1} << 24;
  if (keyUp || repeat) bits |= ULONG_PTR{1} << 30;
  if (keyUp) bits |= ULONG_PTR{1} << 31;
  return static_cast<LPARAM>(bits);
}

bool TranslateMessage(const MSG* message) {
  if (message == nullptr) return false;
  const UINT kind = message->message;
  // No character message is ever queued. The answer only reports whether the message is a key
  // message.
  return kind == WM_KEYDOWN || kind == WM_KEYUP || kind == WM_SYSKEYDOWN || kind == WM_SYSKEYUP;
}

LRESULT DispatchMessage(const MSG* message) {
  if (message == nullptr) return 0;
  return SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

// ---- Reports ----

void ReportActivation(HWND window, bool active, Delivery delivery) {
  Window* record = FindWindow(window);
  if (record == nullptr) return;
  Told& told = record->told;
  // A report repeats nothing the procedure already holds. Active state and minimised state must
  // both match before it is skipped.
  if (told.activation && told.active == active && told.minimised == record->minimised) return;
  told.activation = true;
  told.active = active;
  told.minimised = record->minimised;
  // The low word is WA_ACTIVE or WA_INACTIVE, and the high word is 1 while minimised. Inactive and
  // minimised gives 0x00010000.
  Deliver(window, WM_ACTIVATE,
          MakeLong(active ? WA_ACTIVE : WA_INACTIVE, record->minimised ? 1 : 0), 0, delivery);
}

void ReportClientSize(HWND window, Delivery delivery) {
  Window* record = FindWindow(window);
  if (record == nullptr) return;
  int width = 0;
  int height = 0;
  // While minimised, the report is 0×0 with SIZE_MINIMIZED, and the stored client size is left
  // untouched for the restore.
  WPARAM kind = SIZE_MINIMIZED;
  if (!record->minimised) {
    width = record->clientWidth;
    height = record->clientHeight;
    kind = record->maximised ? SIZE_MAXIMIZED : SIZE_RESTORED;
  }
  Told& told = record->told;
  // The told width and height start at -1, so the first report for any window is always delivered.
  if (told.width == width && told.height == height && told.sizeKind == kind) return;
  told.width = width;
  told.height = height;
  told.sizeKind = kind;
  Deliver(
      window, WM_SIZE, kind,
      static_cast<LPARAM>(MakeLong(static_cast<unsigned>(width), static_cast<unsigned>(height))),
      delivery);
}

void ReportMinimised(HWND window, Delivery delivery) {
  Window* record = FindWindow(window);
  if (record == nullptr) return;
  record->minimised = true;
  // Activation goes before size when minimising. ReportRestored uses the reverse order.
  ReportActivation(window, false, delivery);
  ReportClientSize(window, delivery);
}

void ReportRestored(HWND window, bool maximised, Delivery delivery) {
  Window* record = FindWindow(window);
  if (record == nullptr) return;
  record->minimised = false;
  record->maximised = maximised;
  ReportClientSize(window, delivery);
  ReportActivation(window, true, delivery);
}

void ReportFocus(HWND window, bool gained, Delivery delivery) {
  if (FindWindow(window) == nullptr) return;
  State& state = S();
  if (gained) {
    // The focus moves only to a live window. Losing focus clears it only when this window held it.
    state.focus = window;
  } else if (state.focus == window) {
    state.focus = nullptr;
  }
  ReportActivation(window, gained, delivery);
}

void SetClientSize(HWND window, int width, int height) {
  Window* record = FindWindow(window);
  if (record == nullptr) return;
  record->clientWidth = std::max(0, width);
  record->clientHeight = std::max(0, height);
}

void NoteActivation(HWND window, WPARAM wParam) {
  Window* record = FindWindow(window);
  if (record == nullptr) return;
  // The record takes the high word as its minimised state, then marks the message as already told.
  // A later report with the same state is then skipped.
  record->minimised = HIWORD(wParam) != 0;
  record->told.activation = true;
  record->told.active = LOWORD(wParam) != WA_INACTIVE;
  record->told.minimised = record->minimised;
}

HWND SetFocus(HWND window) {
  State& state = S();
  if (window != nullptr && FindWindow(window) == nullptr) return nullptr;
  // Taken through GetFocus, so a focus window that has since died is returned as NULL.
  const HWND previous = GetFocus();
  state.focus = window;
  return previous;
}

HWND GetFocus() {
  const HWND focus = S().focus;
  return FindWindow(focus) != nullptr ? focus : nullptr;
}

// ---- Display mode and cursor ----

bool DisplayModeChanged() {
  return S().displayModeChanged;
}

void SetDisplayModeChanged(bool changed) {
  S().displayModeChanged = changed;
}

int ShowCursor(bool show) {
  // The counter starts at 0, so the cursor shows. One hide makes it -1 and hides it, and a show
  // takes it back to 0.
  S().cursorCounter += show ? 1 : -1;
  return S().cursorCounter;
}

int CursorCounter() {
  return S().cursorCounter;
}

// ---- Entry points ----

PROC ProcFromAddress(void* address) {
  PROC procedure = nullptr;
  static_assert(sizeof(procedure) == sizeof(address), "function and data pointers differ");
  // Function and data pointers cannot be cast into each other in portable C++, so the bits are
  // copied. The static_assert above guarantees the two sizes match.
  std::memcpy(&procedure, &address, sizeof(procedure));
  return procedure;
}

}  // namespace win32_model
