/*
 * Turns one SDL event into the keys it types, keeping nothing between events. Key-down events give
 * editing keys, function keys and control codes, while printable characters come from text events
 * and pass through code page 437. The split matters because SDL reports a typed letter as both
 * kinds of event, and taking it from both would type it twice. WindowHost::handle queues the
 * resulting keys in order and rings the bell when a character was refused.
 */
#include "host/window/window_keys.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "screen/cp437.h"

namespace qn {
namespace {

// The keypad's second meaning, which it has while Num Lock is off.
SDL_Keycode keypad_as_editing_key(SDL_Keycode sym) {
  // Only these ten keys have a second meaning; keypad 5, Enter and the operators pass through
  // unchanged, so editing_key still has to know the keypad's Enter.
  switch (sym) {
    case SDLK_KP_7: return SDLK_HOME;
    case SDLK_KP_8: return SDLK_UP;
    case SDLK_KP_9: return SDLK_PAGEUP;
    case SDLK_KP_4: return SDLK_LEFT;
    case SDLK_KP_6: return SDLK_RIGHT;
    case SDLK_KP_1: return SDLK_END;
    case SDLK_KP_2: return SDLK_DOWN;
    case SDLK_KP_3: return SDLK_PAGEDOWN;
    case SDLK_KP_0: return SDLK_INSERT;
    case SDLK_KP_PERIOD: return SDLK_DELETE;
    default: return sym;
  }
}

// Gives nullopt for a key it does not know, which lets from_key_down try it as a control code.
// Ctrl makes a difference only to the sideways arrows, Home, End, the page keys and Pause.
std::optional<Key> editing_key(SDL_Keycode sym, bool ctrl) {
  auto pick = [ctrl](ExtendedKey plain, ExtendedKey with_ctrl) { return Key::special(ctrl ? with_ctrl : plain); };
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return keys::enter;
    case SDLK_BACKSPACE: return keys::backspace;
    case SDLK_TAB: return keys::tab;
    case SDLK_ESCAPE: return keys::escape;
    case SDLK_INSERT: return Key::special(ExtendedKey::insert);
    case SDLK_DELETE: return Key::special(ExtendedKey::del);
    case SDLK_UP: return Key::special(ExtendedKey::up);
    case SDLK_DOWN: return Key::special(ExtendedKey::down);
    case SDLK_LEFT: return pick(ExtendedKey::left, ExtendedKey::ctrl_left);
    case SDLK_RIGHT: return pick(ExtendedKey::right, ExtendedKey::ctrl_right);
    case SDLK_HOME: return pick(ExtendedKey::home, ExtendedKey::ctrl_home);
    case SDLK_END: return pick(ExtendedKey::end, ExtendedKey::ctrl_end);
    case SDLK_PAGEUP: return pick(ExtendedKey::page_up, ExtendedKey::ctrl_page_up);
    case SDLK_PAGEDOWN: return pick(ExtendedKey::page_down, ExtendedKey::ctrl_page_down);
    case SDLK_CANCEL: return Key::special(ExtendedKey::ctrl_break);
    case SDLK_PAUSE:
      if (ctrl) return Key::special(ExtendedKey::ctrl_break);
      return std::nullopt;
    default: break;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F12) {
    // Counts on f1 to f12 standing in unbroken order in ExtendedKey, as they do in SDL: F3 becomes
    // f1 + 2.
    return Key::special(static_cast<ExtendedKey>(static_cast<int>(ExtendedKey::f1) + (sym - SDLK_F1)));
  }
  return std::nullopt;
}

// Ctrl with a letter or one of [ \ ] ^ _ gives the control codes 1 to 31.
// ^ and _ are shifted on most keyboards, so their unshifted keys 6 and - count too.
std::optional<Key> control_code(SDL_Keycode sym) {
  // SDL names a letter key by its lower-case letter, with or without Shift, so Ctrl-C gives 99 -
  // 97 + 1 = 3.
  if (sym >= SDLK_a && sym <= SDLK_z) return Key::character(static_cast<std::uint8_t>(sym - SDLK_a + 1));
  switch (sym) {
    case SDLK_LEFTBRACKET: return Key::character(27);
    case SDLK_BACKSLASH: return Key::character(28);
    case SDLK_RIGHTBRACKET: return Key::character(29);
    case SDLK_CARET:
    case SDLK_6: return Key::character(30);
    case SDLK_UNDERSCORE:
    case SDLK_MINUS: return Key::character(31);
    default: return std::nullopt;
  }
}

TypedKeys from_key_down(const SDL_Keysym& keysym) {
  const bool ctrl = (keysym.mod & KMOD_CTRL) != 0;
  // AltGr arrives as Ctrl with Alt on some systems; what it types comes as text.
  const bool alt = (keysym.mod & KMOD_ALT) != 0 || (keysym.mod & KMOD_MODE) != 0;
  SDL_Keycode sym = keysym.sym;
  // Must come before the lookup. With Num Lock on the keypad code stays as it is, matches no
  // editing key, and the digit arrives as text instead.
  if ((keysym.mod & KMOD_NUM) == 0) sym = keypad_as_editing_key(sym);
  TypedKeys typed;
  // Editing keys are tried first, and Alt does not stop them; it stops only the control codes.
  if (std::optional<Key> key = editing_key(sym, ctrl)) {
    typed.keys.push_back(*key);
  } else if (ctrl && !alt) {
    if (std::optional<Key> code = control_code(sym)) typed.keys.push_back(*code);
  }
  return typed;
}

TypedKeys from_text(const char* text, std::size_t capacity) {
  const std::string_view utf8(text, ::strnlen(text, capacity));
  TypedKeys typed;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // Only next_utf8 moves pos, so the loop ends only if it moves forward over malformed bytes
    // too. Those count as refused.
    const std::optional<char32_t> ch = next_utf8(utf8, pos);
    const std::optional<std::uint8_t> code = ch ? unicode_to_cp437(*ch) : std::nullopt;
    if (code) {
      typed.keys.push_back(Key::character(*code));
    } else {
      // The rest of the text is still typed, and several refused characters in one event ring the
      // bell once.
      typed.refused = true;
    }
  }
  return typed;
}

}  // namespace

TypedKeys keys_from_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: return from_key_down(event.key.keysym);
    case SDL_TEXTINPUT: return from_text(event.text.text, sizeof event.text.text);
    case SDL_QUIT: return TypedKeys{{Key::special(ExtendedKey::ctrl_break)}, false};
    default: return {};
  }
}

}  // namespace qn
