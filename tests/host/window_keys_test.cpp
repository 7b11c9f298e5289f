/*
 * Checks how single SDL events turn into the program's keys, using a table of hand-built events.
 * Small helpers build the events and the expected keys, and one loop passes each event to
 * keys_from_event and compares both the keys and the refused flag. No window is opened and no
 * event queue is used, so every row stands by itself.
 */
#include "host/window/window_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qn {
namespace {

SDL_Event key_down(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  // Zeroing the event first leaves the fields not set here, such as the scancode and repeat count,
  // at 0.
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  return event;
}

SDL_Event text_input(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // Copies at most one byte less than the array holds; as the event starts zeroed, the last byte
  // stays 0 and the text is always terminated. Longer text would be cut, so table entries must be
  // short.
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

// For events whose type alone should decide the result; everything else in them stays 0.
SDL_Event of_type(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  return event;
}

// Takes an int so that rows can give either a character or a code page 437 number such as 130; the
// cast keeps only the low eight bits.
Key ch(int code) { return Key::character(static_cast<std::uint8_t>(code)); }
Key ext(ExtendedKey key) { return Key::special(key); }

struct Case {
  const char* name;
  SDL_Event event;
  std::vector<Key> keys;
  // Separate from the keys because one event can do both: "a", a euro sign and "b" type two keys
  // and are still refused. Rows that leave it out expect false.
  bool refused = false;
};

TEST(WindowKeys, EventsTypeTheirKeys) {
  // Control letters are numbered by their place in the alphabet, so Ctrl-A is 1, Ctrl-R 18 and
  // Ctrl-Z 26. Rows with no keys and no refusal matter too: a plain letter, or a keypad digit with
  // Num Lock on, must type nothing on key down, because its text event brings the character and it
  // would otherwise be typed twice. The literal with the euro sign is split before "b" because b
  // is a hex digit and would be read as part of the \xac escape.
  const Case cases[] = {
      {"letter as text", text_input("a"), {ch('a')}},
      {"digits and point as text", text_input("1.5"), {ch('1'), ch('.'), ch('5')}},
      {"accented letter in code page 437", text_input("\xc3\xa9"), {ch(130)}},
      {"ohm sign", text_input("\xce\xa9"), {ch(234)}},
      {"character missing from code page 437 is refused", text_input("\xe2\x82\xac"), {}, true},
      {"refused character keeps its neighbours",
       text_input("a\xe2\x82\xac"
                  "b"),
       {ch('a'), ch('b')},
       true},
      {"malformed text is refused", text_input("\xff"), {}, true},
      {"Enter", key_down(SDLK_RETURN), {keys::enter}},
      {"keypad Enter", key_down(SDLK_KP_ENTER, KMOD_NUM), {keys::enter}},
      {"Backspace", key_down(SDLK_BACKSPACE), {keys::backspace}},
      {"Tab", key_down(SDLK_TAB), {keys::tab}},
      {"Esc", key_down(SDLK_ESCAPE), {keys::escape}},
      {"Del", key_down(SDLK_DELETE), {ext(ExtendedKey::del)}},
      {"Ins", key_down(SDLK_INSERT), {ext(ExtendedKey::insert)}},
      {"Home", key_down(SDLK_HOME), {ext(ExtendedKey::home)}},
      {"End", key_down(SDLK_END), {ext(ExtendedKey::end)}},
      {"PgUp", key_down(SDLK_PAGEUP), {ext(ExtendedKey::page_up)}},
      {"PgDn", key_down(SDLK_PAGEDOWN), {ext(ExtendedKey::page_down)}},
      {"Up", key_down(SDLK_UP), {ext(ExtendedKey::up)}},
      {"Down", key_down(SDLK_DOWN), {ext(ExtendedKey::down)}},
      {"Left", key_down(SDLK_LEFT), {ext(ExtendedKey::left)}},
      {"Right", key_down(SDLK_RIGHT), {ext(ExtendedKey::right)}},
      {"F1", key_down(SDLK_F1), {ext(ExtendedKey::f1)}},
      {"F7", key_down(SDLK_F7), {ext(ExtendedKey::f7)}},
      {"F12", key_down(SDLK_F12), {ext(ExtendedKey::f12)}},
      {"F13 is no key of the console", key_down(SDLK_F13), {}},
      {"Ctrl-Left", key_down(SDLK_LEFT, KMOD_LCTRL), {ext(ExtendedKey::ctrl_left)}},
      {"Ctrl-Right with the right Ctrl", key_down(SDLK_RIGHT, KMOD_RCTRL), {ext(ExtendedKey::ctrl_right)}},
      {"Ctrl-Home", key_down(SDLK_HOME, KMOD_LCTRL), {ext(ExtendedKey::ctrl_home)}},
      {"Ctrl-End", key_down(SDLK_END, KMOD_LCTRL), {ext(ExtendedKey::ctrl_end)}},
      {"Ctrl-PgUp", key_down(SDLK_PAGEUP, KMOD_LCTRL), {ext(ExtendedKey::ctrl_page_up)}},
      {"Ctrl-PgDn", key_down(SDLK_PAGEDOWN, KMOD_LCTRL), {ext(ExtendedKey::ctrl_page_down)}},
      {"Ctrl-A", key_down(SDLK_a, KMOD_LCTRL), {ch(1)}},
      {"Ctrl-C", key_down(SDLK_c, KMOD_LCTRL), {keys::ctrl_c}},
      {"Ctrl-Z", key_down(SDLK_z, KMOD_RCTRL), {ch(26)}},
      {"Ctrl-Shift-R", key_down(SDLK_r, KMOD_LCTRL | KMOD_LSHIFT), {ch(18)}},
      {"Ctrl-backslash", key_down(SDLK_BACKSLASH, KMOD_LCTRL), {ch(28)}},
      {"Ctrl-]", key_down(SDLK_RIGHTBRACKET, KMOD_LCTRL), {ch(29)}},
      {"Ctrl-^ on the 6 key", key_down(SDLK_6, KMOD_LCTRL | KMOD_LSHIFT), {ch(30)}},
      {"Ctrl-_ on the minus key", key_down(SDLK_MINUS, KMOD_LCTRL | KMOD_LSHIFT), {ch(31)}},
      {"AltGr (Ctrl with Alt) types text, not a control code", key_down(SDLK_q, KMOD_LCTRL | KMOD_RALT), {}},
      {"a letter key alone leaves its character to the text event", key_down(SDLK_a), {}},
      {"Ctrl-Pause is Ctrl-Break", key_down(SDLK_PAUSE, KMOD_LCTRL), {ext(ExtendedKey::ctrl_break)}},
      {"Pause alone types nothing", key_down(SDLK_PAUSE), {}},
      {"the break key", key_down(SDLK_CANCEL), {ext(ExtendedKey::ctrl_break)}},
      {"keypad 7 without Num Lock is Home", key_down(SDLK_KP_7), {ext(ExtendedKey::home)}},
      {"keypad 3 with Ctrl, no Num Lock, is Ctrl-PgDn",
       key_down(SDLK_KP_3, KMOD_LCTRL),
       {ext(ExtendedKey::ctrl_page_down)}},
      {"keypad point without Num Lock is Del", key_down(SDLK_KP_PERIOD), {ext(ExtendedKey::del)}},
      {"keypad 7 with Num Lock leaves its digit to the text event", key_down(SDLK_KP_7, KMOD_NUM), {}},
      {"the close button is a break", of_type(SDL_QUIT), {ext(ExtendedKey::ctrl_break)}},
      {"a key release types nothing", of_type(SDL_KEYUP), {}},
      {"a mouse click types nothing", of_type(SDL_MOUSEBUTTONDOWN), {}},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since all rows share the same checks.
    SCOPED_TRACE(c.name);
    const TypedKeys typed = keys_from_event(c.event);
    // Joining the descriptions compares number, order and identity of the keys at once, and a
    // failure prints readable names. Two empty strings match, which is how rows without keys pass.
    std::string got, want;
    for (Key key : typed.keys) got += describe_key(key);
    for (Key key : c.keys) want += describe_key(key);
    EXPECT_EQ(got, want);
    EXPECT_EQ(typed.refused, c.refused);
  }
}

}  // namespace
}  // namespace qn
