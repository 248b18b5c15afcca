// SDL keys to Windows virtual-key codes (see sdl_keys.h for what is covered).
#include "platform/sdl2/sdl_keys.h"

#include "platform/model/key_positions.h"

namespace halden_sdl {
namespace {

// SDL's scancodes are the USB usages the model's key tables list.
static_assert(SDL_SCANCODE_ESCAPE == 0x29 && SDL_SCANCODE_UP == 0x52 && SDL_SCANCODE_KP_0 == 0x62 &&
                  SDL_SCANCODE_NONUSBACKSLASH == 0x64 && SDL_SCANCODE_RETURN2 == 0x9E &&
                  SDL_SCANCODE_RGUI == 0xE7,
              "SDL scancodes are USB HID usages");

// Compares a scancode with a table's USB usage as plain numbers, which the static_assert above
// makes valid.
bool IsKey(SDL_Scancode scancode, int usage) {
  return static_cast<int>(scancode) == usage;
}

// Punctuation, by the character the layout gives (US meanings).
struct CharacterKey {
  SDL_Keycode key;
  UINT code;
};
// Searched by keycode, so the key that types a semicolon on the active layout maps to VK_OEM_1
// wherever it sits.
constexpr CharacterKey kCharacterKeys[] = {
    {SDLK_SEMICOLON, VK_OEM_1},    {SDLK_EQUALS, VK_OEM_PLUS},   {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},    {SDLK_PERIOD, VK_OEM_PERIOD}, {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},    {SDLK_LEFTBRACKET, VK_OEM_4}, {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6}, {SDLK_QUOTE, VK_OEM_7},
};

}  // namespace

// Tries fixed keys and the keypad by position first, then function keys, then the layout's
// character, and last the physical position; a key that matches none gives code 0.
VirtualKey VirtualKeyFromSdl(const SDL_Keysym& key) {
  const SDL_Scancode scancode = key.scancode;
  for (const win32_model::KeyPosition& entry : win32_model::kFixedKeys) {
    if (IsKey(scancode, entry.usage)) return {entry.virtualKey, entry.extended};
  }
  for (const win32_model::KeypadPosition& entry : win32_model::kKeypadKeys) {
    if (IsKey(scancode, entry.usage)) {
      // The keypad answer depends on NumLock at the time of the event, as with KMOD_NUM set it
      // yields withNumLock.
      return {(key.mod & KMOD_NUM) != 0 ? entry.withNumLock : entry.withoutNumLock, false};
    }
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    // SDL's F1 to F12 are consecutive, so F5 gives VK_F1 + 4.
    return {VK_F1 + static_cast<UINT>(scancode - SDL_SCANCODE_F1), false};
  }
  if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) {
    return {VK_F13 + static_cast<UINT>(scancode - SDL_SCANCODE_F13), false};
  }

  // The typing block: the layout's meaning first.
  const SDL_Keycode sym = key.sym;
  // SDLK_a to SDLK_z are the lowercase characters, so 'c' gives 'C', the letter's Windows code.
  if (sym >= SDLK_a && sym <= SDLK_z) return {'A' + static_cast<UINT>(sym - SDLK_a), false};
  if (sym >= SDLK_0 && sym <= SDLK_9) return {'0' + static_cast<UINT>(sym - SDLK_0), false};
  for (const CharacterKey& entry : kCharacterKeys) {
    if (entry.key == sym) return {entry.code, false};
  }

  // Then the position, for characters that have no Windows code.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return {'A' + static_cast<UINT>(scancode - SDL_SCANCODE_A), false};
  }
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    // USB usages run 1 to 9 and then 0, which is why 0 is matched on its own below.
    return {'1' + static_cast<UINT>(scancode - SDL_SCANCODE_1), false};
  }
  if (scancode == SDL_SCANCODE_0) return {'0', false};
  for (const win32_model::KeyPosition& entry : win32_model::kPunctuationKeys) {
    if (IsKey(scancode, entry.usage)) return {entry.virtualKey, entry.extended};
  }
  return {0, false};
}

// Only the extended flag of the key reaches the model; the code itself does not.
LPARAM KeyMessageLParam(const VirtualKey& key, bool keyUp, bool repeat) {
  return win32_model::KeyMessageLParam(key.extended, keyUp, repeat);
}

}  // namespace halden_sdl
