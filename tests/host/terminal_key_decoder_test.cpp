/*
 * Checks how raw terminal bytes become keys, including bytes that arrive in pieces or never
 * finish. Bytes go in through feed with the time they came, and next is then called with the
 * current time until it has nothing more to give. Time is passed in rather than read from a clock,
 * so timeouts are tested exactly and without sleeping. The table covers complete input from
 * several terminals; the tests after it walk through single timelines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/key_decoder.h"

namespace qn {
namespace {

using namespace std::chrono_literals;
using Clock = KeyDecoder::Clock;

Key special(ExtendedKey k) { return Key::special(k); }
// The cast through an unsigned byte keeps a char above 127 from turning negative where char is
// signed.
Key ch(char c) { return Key::character(static_cast<std::uint8_t>(c)); }

// Everything the bytes make when they arrive at once and nothing follows them.
std::vector<TypedKey> decode_all(std::string_view bytes) {
  KeyDecoder decoder;
  // An arbitrary origin; only differences from it matter. Reading one second later puts a lone Esc
  // past its timeout, so it comes out as a key instead of being held for more bytes.
  const Clock::time_point start{};
  decoder.feed(bytes, start);
  std::vector<TypedKey> out;
  while (auto key = decoder.next(start + 1s)) out.push_back(*key);
  return out;
}

// Turning keys into text makes a failed comparison readable. It also means two keys count as equal
// whenever describe_key gives them the same text.
std::string names(const std::vector<TypedKey>& keys) {
  std::string out;
  for (const TypedKey& k : keys) out += k.refused ? "{refused}" : describe_key(k.key);
  return out;
}

struct Case {
  const char* terminal;
  // Some literals are split because a hex escape takes every hex digit after it: "\x80a" would be
  // one escape, not the byte 80 followed by the letter a.
  std::string bytes;
  // The keys in order. A refusal is an entry of its own, for input that was understood but has no
  // key here, such as shift-tab or the euro sign. Focus reports and paste marks leave no entry at
  // all.
  std::vector<TypedKey> keys;
};

TypedKey key(Key k) { return TypedKey::of(k); }

TEST(KeyDecoder, DecodesWhatEachTerminalSends) {
  // In xterm's sequences the second number is 1 plus the modifier bits: shift 1, alt 2, ctrl 4. So
  // 1;6D carries 5, which includes ctrl, and gives ctrl_left, while 1;2D carries 1 and gives plain
  // left. Where no ctrl form is expected, as for F1, the modifier is dropped. Carriage return is
  // Enter but line feed stays a separate key, while both DEL and BS are backspace.
  const std::vector<Case> cases = {
      // xterm, VTE, kitty and the like
      {"xterm", "\x1b[A", {key(special(ExtendedKey::up))}},
      {"xterm",
       "\x1b[B\x1b[C\x1b[D",
       {key(special(ExtendedKey::down)), key(special(ExtendedKey::right)), key(special(ExtendedKey::left))}},
      {"xterm app cursor", "\x1bOA\x1bOD", {key(special(ExtendedKey::up)), key(special(ExtendedKey::left))}},
      {"xterm", "\x1b[H\x1b[F", {key(special(ExtendedKey::home)), key(special(ExtendedKey::end))}},
      {"xterm", "\x1bOH\x1bOF", {key(special(ExtendedKey::home)), key(special(ExtendedKey::end))}},
      {"xterm", "\x1b[2~\x1b[3~", {key(special(ExtendedKey::insert)), key(special(ExtendedKey::del))}},
      {"xterm", "\x1b[5~\x1b[6~", {key(special(ExtendedKey::page_up)), key(special(ExtendedKey::page_down))}},
      {"xterm ctrl",
       "\x1b[1;5D\x1b[1;5C",
       {key(special(ExtendedKey::ctrl_left)), key(special(ExtendedKey::ctrl_right))}},
      {"xterm ctrl", "\x1b[1;5H\x1b[1;5F", {key(special(ExtendedKey::ctrl_home)), key(special(ExtendedKey::ctrl_end))}},
      {"xterm ctrl",
       "\x1b[5;5~\x1b[6;5~",
       {key(special(ExtendedKey::ctrl_page_up)), key(special(ExtendedKey::ctrl_page_down))}},
      {"xterm ctrl-shift", "\x1b[1;6D", {key(special(ExtendedKey::ctrl_left))}},
      {"xterm shift is not ctrl", "\x1b[1;2D", {key(special(ExtendedKey::left))}},
      {"xterm alt is not ctrl", "\x1b[1;3C", {key(special(ExtendedKey::right))}},
      {"xterm F1-F4",
       "\x1bOP\x1bOQ\x1bOR\x1bOS",
       {key(special(ExtendedKey::f1)), key(special(ExtendedKey::f2)), key(special(ExtendedKey::f3)),
        key(special(ExtendedKey::f4))}},
      {"xterm ctrl-F1", "\x1b[1;5P", {key(special(ExtendedKey::f1))}},
      {"xterm F5-F12",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {key(special(ExtendedKey::f5)), key(special(ExtendedKey::f6)), key(special(ExtendedKey::f7)),
        key(special(ExtendedKey::f8)), key(special(ExtendedKey::f9)), key(special(ExtendedKey::f10)),
        key(special(ExtendedKey::f11)), key(special(ExtendedKey::f12))}},
      {"xterm shift-tab", "\x1b[Z", {TypedKey::refusal()}},
      // tmux and screen (TERM=screen / tmux-256color)
      {"tmux", "\x1b[1~\x1b[4~", {key(special(ExtendedKey::home)), key(special(ExtendedKey::end))}},
      {"tmux", "\x1b[1;5D", {key(special(ExtendedKey::ctrl_left))}},
      {"screen", "\x1bOA\x1b[2~", {key(special(ExtendedKey::up)), key(special(ExtendedKey::insert))}},
      {"tmux F11", "\x1b[23~", {key(special(ExtendedKey::f11))}},
      // the Linux console
      {"linux F1-F5",
       "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {key(special(ExtendedKey::f1)), key(special(ExtendedKey::f2)), key(special(ExtendedKey::f3)),
        key(special(ExtendedKey::f4)), key(special(ExtendedKey::f5))}},
      {"linux F6", "\x1b[17~", {key(special(ExtendedKey::f6))}},
      // rxvt
      {"rxvt ctrl", "\x1bOd\x1bOc", {key(special(ExtendedKey::ctrl_left)), key(special(ExtendedKey::ctrl_right))}},
      {"rxvt ctrl",
       "\x1b[7^\x1b[8^\x1b[6^",
       {key(special(ExtendedKey::ctrl_home)), key(special(ExtendedKey::ctrl_end)),
        key(special(ExtendedKey::ctrl_page_down))}},
      {"rxvt home", "\x1b[7~", {key(special(ExtendedKey::home))}},
      // single bytes
      {"backspace as DEL", "\x7f", {key(keys::backspace)}},
      {"backspace as BS", "\x08", {key(keys::backspace)}},
      {"enter", "\r", {key(keys::enter)}},
      {"ctrl-j", "\n", {key(ch('\n'))}},
      {"ctrl-c", "\x03", {key(keys::ctrl_c)}},
      {"ctrl-backslash, ctrl-]", "\x1c\x1d", {key(ch(28)), key(ch(29))}},
      {"tab", "\t", {key(keys::tab)}},
      {"text", "1.5", {key(ch('1')), key(ch('.')), key(ch('5'))}},
      {"lone esc", "\x1b", {key(keys::escape)}},
      {"esc then a letter", "\x1bx", {key(keys::escape), key(ch('x'))}},
      {"esc esc sequence", "\x1b\x1b[A", {key(keys::escape), key(special(ExtendedKey::up))}},
      // UTF-8 to code page 437
      {"ohm", "\xe2\x84\xa6", {key(Key::character(234))}},
      {"capital omega", "\xce\xa9", {key(Key::character(234))}},
      {"e acute", "\xc3\xa9", {key(Key::character(130))}},
      {"box drawing", "\xe2\x95\x90", {key(Key::character(205))}},
      {"euro sign is not in code page 437", "\xe2\x82\xac", {TypedKey::refusal()}},
      {"a stray continuation byte",
       "\x80"
       "a",
       {TypedKey::refusal(), key(ch('a'))}},
      {"a broken sequence keeps the byte after it",
       "\xc3"
       "a",
       {TypedKey::refusal(), key(ch('a'))}},
      // sequences that stand for no key are dropped whole
      {"focus report",
       "\x1b[I"
       "a",
       {key(ch('a'))}},
      {"private report",
       "\x1b[?1;2c"
       "b",
       {key(ch('b'))}},
      {"bracketed paste marks", "\x1b[200~x\x1b[201~", {key(ch('x'))}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names(decode_all(c.bytes)), names(c.keys)) << c.terminal;
  }
}

TEST(KeyDecoder, EscAloneWaitsForItsTimeout) {
  KeyDecoder decoder(50ms);
  const Clock::time_point t0{};
  decoder.feed("\x1b", t0);
  // An Esc may be the start of a longer sequence, so at 10 ms it is held back. The deadline tells
  // a caller how long it may sleep before asking again.
  EXPECT_EQ(decoder.next(t0 + 10ms), std::nullopt);
  ASSERT_TRUE(decoder.deadline().has_value());
  EXPECT_EQ(*decoder.deadline(), t0 + 50ms);
  // The timeout is inclusive: at exactly 50 ms the Esc is given out, and with nothing pending
  // there is no deadline either.
  EXPECT_EQ(decoder.next(t0 + 50ms), TypedKey::of(keys::escape));
  EXPECT_TRUE(decoder.empty());
  EXPECT_EQ(decoder.deadline(), std::nullopt);
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
  KeyDecoder decoder(50ms);
  const Clock::time_point t0{};
  decoder.feed("\x1b[1;", t0);
  EXPECT_EQ(decoder.next(t0 + 5ms), std::nullopt);
  decoder.feed("5D", t0 + 20ms);
  // The timeout counts from the last byte, so a slow link still gives one key.
  EXPECT_EQ(decoder.next(t0 + 60ms), TypedKey::of(Key::special(ExtendedKey::ctrl_left)));
  // Nothing may be left over: the first part must not come out again later as an Esc and text.
  EXPECT_EQ(decoder.next(t0 + 200ms), std::nullopt);
}

TEST(KeyDecoder, UnfinishedSequenceAfterTimeoutIsEscThenText) {
  KeyDecoder decoder(50ms);
  const Clock::time_point t0{};
  decoder.feed("\x1b[", t0);
  EXPECT_EQ(decoder.next(t0 + 49ms), std::nullopt);
  // Once the wait is over, the Esc is given out alone and the bracket follows at the same moment,
  // with no second wait. Only the first of the two calls depends on the timeout.
  EXPECT_EQ(decoder.next(t0 + 51ms), TypedKey::of(keys::escape));
  EXPECT_EQ(decoder.next(t0 + 51ms), TypedKey::of(Key::character('[')));
}

TEST(KeyDecoder, HalfAUtf8CharacterWaitsThenIsRefused) {
  KeyDecoder decoder(50ms);
  const Clock::time_point t0{};
  // The first two of the ohm sign's three bytes. With the third they make one character, code page
  // 437's 234.
  decoder.feed("\xe2\x84", t0);
  EXPECT_EQ(decoder.next(t0 + 1ms), std::nullopt);
  decoder.feed("\xa6", t0 + 2ms);
  EXPECT_EQ(decoder.next(t0 + 3ms), TypedKey::of(Key::character(234)));

  decoder.feed("\xe2\x84", t0 + 10ms);
  // Fed at 10 ms, so the 50 ms run out at 60. Both bytes together make a single refusal, not one
  // each.
  EXPECT_EQ(decoder.next(t0 + 70ms), TypedKey::refusal());
  EXPECT_TRUE(decoder.empty());
}

TEST(KeyDecoder, EndlessSequenceIsDroppedNotHeldForever) {
  KeyDecoder decoder(50ms);
  const Clock::time_point t0{};
  // 42 bytes with no final letter. The decoder must give up on length, as no time passes between
  // feed and next.
  decoder.feed("\x1b[" + std::string(40, '1'), t0);
  EXPECT_EQ(decoder.next(t0), std::nullopt);
  EXPECT_TRUE(decoder.empty());
  // A z could also end such a sequence, so getting it back as a key shows that the decoder has
  // really left the old one.
  decoder.feed("z", t0);
  EXPECT_EQ(decoder.next(t0), TypedKey::of(Key::character('z')));
}

// The terminal's answer to the attributes query may come late and in pieces;
// no part of it is ever a key, and keys after it are.
TEST(KeyDecoder, ALateAnswerInPiecesIsNeverKeys) {
  KeyDecoder decoder(50ms);
  const Clock::time_point t0{};
  // The question mark after the bracket marks a report, which no key sends. It gets the longer
  // report_timeout, and at 200 ms, four times the Esc timeout, it is still held.
  decoder.feed("\x1b[?63;4", t0);
  EXPECT_EQ(decoder.next(t0 + 200ms), std::nullopt);  // well past the Esc timeout: still waiting
  EXPECT_EQ(*decoder.deadline(), t0 + KeyDecoder::report_timeout);
  decoder.feed(
      "c"
      "q",
      t0 + 300ms);
  // One call both drops the completed report and returns the key behind it.
  EXPECT_EQ(decoder.next(t0 + 300ms), TypedKey::of(Key::character('q')));
  EXPECT_TRUE(decoder.empty());

  // The rest never comes: what came is dropped, and typing goes on.
  decoder.feed("\x1b[?6", t0 + 1s);
  // Unlike the unfinished bracket sequence above, a report that times out gives neither an Esc nor
  // text.
  EXPECT_EQ(decoder.next(t0 + 1s + KeyDecoder::report_timeout), std::nullopt);
  EXPECT_TRUE(decoder.empty());
  decoder.feed("1", t0 + 3s);
  EXPECT_EQ(decoder.next(t0 + 3s), TypedKey::of(Key::character('1')));
}

}  // namespace
}  // namespace qn
