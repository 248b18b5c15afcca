// The keyboard's keys by position, for every layer that reads a physical
// keyboard: each key's USB HID usage (page 7, which SDL's scancodes are) and
// its name in the browser's KeyboardEvent.code, with the Windows
// virtual-key code it gives. The SDL2 layer reads these tables directly;
// the browser layer hands them to its page when the program starts.
//
// Letters, digits and F1 to F24 are not listed: their codes follow from
// their order (usages 0x04-0x1D "KeyA".."KeyZ", 0x1E-0x27 "Digit1".."Digit0",
// 0x3A-0x45 "F1".."F12", 0x68-0x73 "F13".."F24").
#pragma once

#include <cstddef>

#include "platform/model/win32_model.h"  // the virtual-key codes beyond the program's own

namespace win32_model {

struct KeyPosition {
  int usage;         // USB HID usage on the keyboard page
  const char* code;  // KeyboardEvent.code
  UINT virtualKey;
  bool extended;  // bit 24 of the key message's lParam
};

// Keys whose meaning does not depend on the layout.
inline constexpr KeyPosition kFixedKeys[] = {
    {0x29, "Escape", VK_ESCAPE, false},
    {0x28, "Enter", VK_RETURN, false},
    {0x9E, "", VK_RETURN, false},  // Return beside Enter on some keyboards
    {0x2C, "Space", VK_SPACE, false},
    {0x2B, "Tab", VK_TAB, false},
    {0x2A, "Backspace", VK_BACK, false},
    {0xE1, "ShiftLeft", VK_SHIFT, false},
    {0xE5, "ShiftRight", VK_SHIFT, false},
    {0xE0, "ControlLeft", VK_CONTROL, false},
    {0xE4, "ControlRight", VK_CONTROL, true},
    {0xE2, "AltLeft", VK_MENU, false},
    {0xE6, "AltRight", VK_MENU, true},
    {0xE3, "MetaLeft", VK_LWIN, true},
    {0xE7, "MetaRight", VK_RWIN, true},
    {0x65, "ContextMenu", VK_APPS, true},
    {0x39, "CapsLock", VK_CAPITAL, false},
    {0x53, "NumLock", VK_NUMLOCK, true},
    {0x47, "ScrollLock", VK_SCROLL, false},
    {0x48, "Pause", VK_PAUSE, false},
    {0x46, "PrintScreen", VK_SNAPSHOT, true},
    {0x50, "ArrowLeft", VK_LEFT, true},
    {0x52, "ArrowUp", VK_UP, true},
    {0x4F, "ArrowRight", VK_RIGHT, true},
    {0x51, "ArrowDown", VK_DOWN, true},
    {0x49, "Insert", VK_INSERT, true},
    {0x4C, "Delete", VK_DELETE, true},
    {0x4A, "Home", VK_HOME, true},
    {0x4D, "End", VK_END, true},
    {0x4B, "PageUp", VK_PRIOR, true},
    {0x4E, "PageDown", VK_NEXT, true},
    {0x58, "NumpadEnter", VK_RETURN, true},
    {0x54, "NumpadDivide", VK_DIVIDE, true},
    {0x55, "NumpadMultiply", VK_MULTIPLY, false},
    {0x56, "NumpadSubtract", VK_SUBTRACT, false},
    {0x57, "NumpadAdd", VK_ADD, false},
};

// The keypad's digit block: with NumLock on it types, with it off it is a
// second set of navigation keys (not extended, unlike the dedicated ones).
struct KeypadPosition {
  int usage;
  const char* code;
  UINT withNumLock;
  UINT withoutNumLock;
};
inline constexpr KeypadPosition kKeypadKeys[] = {
    {0x62, "Numpad0", VK_NUMPAD0 + 0, VK_INSERT},   {0x59, "Numpad1", VK_NUMPAD0 + 1, VK_END},
    {0x5A, "Numpad2", VK_NUMPAD0 + 2, VK_DOWN},     {0x5B, "Numpad3", VK_NUMPAD0 + 3, VK_NEXT},
    {0x5C, "Numpad4", VK_NUMPAD0 + 4, VK_LEFT},     {0x5D, "Numpad5", VK_NUMPAD0 + 5, VK_CLEAR},
    {0x5E, "Numpad6", VK_NUMPAD0 + 6, VK_RIGHT},    {0x5F, "Numpad7", VK_NUMPAD0 + 7, VK_HOME},
    {0x60, "Numpad8", VK_NUMPAD0 + 8, VK_UP},       {0x61, "Numpad9", VK_NUMPAD0 + 9, VK_PRIOR},
    {0x63, "NumpadDecimal", VK_DECIMAL, VK_DELETE},
};

// The punctuation keys by their position on a US keyboard, for layouts whose
// characters there have no Windows code of their own.
inline constexpr KeyPosition kPunctuationKeys[] = {
    {0x33, "Semicolon", VK_OEM_1, false},   {0x2E, "Equal", VK_OEM_PLUS, false},
    {0x36, "Comma", VK_OEM_COMMA, false},   {0x2D, "Minus", VK_OEM_MINUS, false},
    {0x37, "Period", VK_OEM_PERIOD, false}, {0x38, "Slash", VK_OEM_2, false},
    {0x35, "Backquote", VK_OEM_3, false},   {0x2F, "BracketLeft", VK_OEM_4, false},
    {0x31, "Backslash", VK_OEM_5, false},   {0x30, "BracketRight", VK_OEM_6, false},
    {0x34, "Quote", VK_OEM_7, false},       {0x64, "IntlBackslash", VK_OEM_102, false},
};

}  // namespace win32_model
