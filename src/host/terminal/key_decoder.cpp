#include "host/terminal/key_decoder.h"

#include <array>
#include <vector>

#include "screen/cp437.h"

namespace qn {
namespace {

constexpr char esc = '\x1b';
// Longer than any key sequence a terminal sends; a run this long is noise.
constexpr std::size_t longest_sequence = 32;

using Status = DecodeStep::Status;

DecodeStep key_step(std::size_t length, Key key) { return {Status::key, length, TypedKey::of(key)}; }
DecodeStep special_step(std::size_t length, ExtendedKey key) { return key_step(length, Key::special(key)); }
DecodeStep refused_step(std::size_t length) { return {Status::key, length, TypedKey::refusal()}; }
DecodeStep skip_step(std::size_t length) { return {Status::skip, length, {}}; }
DecodeStep need_more() { return {Status::need_more, 0, {}}; }

// xterm's modifier parameter is 1 plus a bit set: 1 Shift, 2 Alt, 4 Ctrl.
bool has_ctrl(int modifier) { return modifier >= 2 && ((modifier - 1) & 4) != 0; }

ExtendedKey with_ctrl(ExtendedKey key, bool ctrl) {
  if (!ctrl) return key;
  switch (key) {
    case ExtendedKey::left: return ExtendedKey::ctrl_left;
    case ExtendedKey::right: return ExtendedKey::ctrl_right;
    case ExtendedKey::home: return ExtendedKey::ctrl_home;
    case ExtendedKey::end: return ExtendedKey::ctrl_end;
    case ExtendedKey::page_up: return ExtendedKey::ctrl_page_up;
    case ExtendedKey::page_down: return ExtendedKey::ctrl_page_down;
    default: return key;  // the PC keyboard has no Ctrl form of it we tell apart
  }
}

// The keys of xterm's final letters (CSI or SS3): arrows, Home, End, F1 to F4.
ExtendedKey letter_key(char final) {
  switch (final) {
    case 'A': return ExtendedKey::up;
    case 'B': return ExtendedKey::down;
    case 'C': return ExtendedKey::right;
    case 'D': return ExtendedKey::left;
    case 'H': return ExtendedKey::home;
    case 'F': return ExtendedKey::end;
    case 'P': return ExtendedKey::f1;
    case 'Q': return ExtendedKey::f2;
    case 'R': return ExtendedKey::f3;
    case 'S': return ExtendedKey::f4;
    default: return ExtendedKey::none;
  }
}

// The keys of the "CSI number ~" family (vt220, xterm, Linux console, rxvt).
ExtendedKey tilde_key(int number) {
  // Kept as written: a key a line, with the numbers that give it.
  // clang-format off
  switch (number) {
    case 1: case 7: return ExtendedKey::home;
    case 2: return ExtendedKey::insert;
    case 3: return ExtendedKey::del;
    case 4: case 8: return ExtendedKey::end;
    case 5: return ExtendedKey::page_up;
    case 6: return ExtendedKey::page_down;
    case 11: return ExtendedKey::f1;
    case 12: return ExtendedKey::f2;
    case 13: return ExtendedKey::f3;
    case 14: return ExtendedKey::f4;
    case 15: return ExtendedKey::f5;
    case 17: return ExtendedKey::f6;
    case 18: return ExtendedKey::f7;
    case 19: return ExtendedKey::f8;
    case 20: return ExtendedKey::f9;
    case 21: return ExtendedKey::f10;
    case 23: return ExtendedKey::f11;
    case 24: return ExtendedKey::f12;
    default: return ExtendedKey::none;
  }
  // clang-format on
}

// Parameters "1;5" as numbers; an empty parameter counts as 1.
std::vector<int> parameters(std::string_view text) {
  std::vector<int> out;
  int value = -1;
  for (char ch : text) {
    if (ch >= '0' && ch <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (ch - '0');
      if (value > 9999) value = 9999;
    } else {  // ';' or ':' (sub-parameters are not told apart here)
      out.push_back(value < 0 ? 1 : value);
      value = -1;
    }
  }
  out.push_back(value < 0 ? 1 : value);
  return out;
}

DecodeStep decode_csi(std::string_view bytes) {
  // bytes[0] == ESC, bytes[1] == '['.
  if (bytes.size() < 3) return need_more();
  if (bytes[2] == '[') {  // Linux console F1 to F5: ESC [ [ A .. E
    if (bytes.size() < 4) return need_more();
    const char letter = bytes[3];
    if (letter >= 'A' && letter <= 'E') {
      return special_step(4, static_cast<ExtendedKey>(static_cast<int>(ExtendedKey::f1) + (letter - 'A')));
    }
    return skip_step(4);
  }
  std::size_t pos = 2;
  while (pos < bytes.size() && bytes[pos] >= 0x30 && bytes[pos] <= 0x3f) ++pos;
  const std::string_view params_text = bytes.substr(2, pos - 2);
  while (pos < bytes.size() && bytes[pos] >= 0x20 && bytes[pos] <= 0x2f) ++pos;
  // A sequence that runs on is dropped; what follows it is dropped by the decoder as it comes.
  if (pos >= longest_sequence) return skip_step(pos);
  if (pos >= bytes.size()) return need_more();
  const char final = bytes[pos];
  const std::size_t length = pos + 1;
  // rxvt ends Ctrl and Shift forms with '^' and '$', outside the usual final range.
  if (final == '^' || final == '$') {
    const std::vector<int> p = parameters(params_text);
    const ExtendedKey key = tilde_key(p[0]);
    if (key == ExtendedKey::none) return skip_step(length);
    return special_step(length, with_ctrl(key, final == '^'));
  }
  if (final < 0x40 || final > 0x7e) {
    // Not a sequence after all: the Esc was a key of its own.
    return key_step(1, keys::escape);
  }
  const bool private_params = !params_text.empty() && (params_text[0] < '0' || params_text[0] > ';');
  if (private_params) return skip_step(length);  // reports we never asked for
  const std::vector<int> p = parameters(params_text);
  if (final == '~') {
    const ExtendedKey key = tilde_key(p[0]);
    if (key == ExtendedKey::none) return skip_step(length);  // pastes, F13 and above
    return special_step(length, with_ctrl(key, p.size() >= 2 && has_ctrl(p[1])));
  }
  if (final == 'Z') return refused_step(length);  // Shift-Tab: no character code
  if (final >= 'a' && final <= 'd') {             // rxvt Shift-arrows
    return special_step(length, letter_key(static_cast<char>(final - 'a' + 'A')));
  }
  const ExtendedKey key = letter_key(final);
  if (key == ExtendedKey::none) return skip_step(length);
  // "CSI 1 ; 5 D" is xterm's form; some older terminals send "CSI 5 D".
  const int modifier = p.size() >= 2 ? p[1] : (params_text.empty() ? 1 : p[0]);
  return special_step(length, with_ctrl(key, has_ctrl(modifier)));
}

DecodeStep decode_ss3(std::string_view bytes) {
  // bytes[0] == ESC, bytes[1] == 'O'.
  std::size_t pos = 2;
  while (pos < bytes.size() && ((bytes[pos] >= '0' && bytes[pos] <= '9') || bytes[pos] == ';')) ++pos;
  if (pos >= longest_sequence) return skip_step(pos);
  if (pos >= bytes.size()) return need_more();
  const char final = bytes[pos];
  const std::size_t length = pos + 1;
  const std::vector<int> p = parameters(bytes.substr(2, pos - 2));
  const int modifier = p.back();
  if (final >= 'a' && final <= 'd') {  // rxvt Ctrl-arrows
    return special_step(length, with_ctrl(letter_key(static_cast<char>(final - 'a' + 'A')), true));
  }
  if (const ExtendedKey key = letter_key(final); key != ExtendedKey::none) {
    return special_step(length, with_ctrl(key, pos > 2 && has_ctrl(modifier)));
  }
  // The keypad in application mode sends what its keys are labelled with.
  if (final == 'M') return key_step(length, keys::enter);
  if (final >= 'j' && final <= 'y') {
    static constexpr std::string_view keypad = "*+,-./0123456789";
    return key_step(length, Key::character(static_cast<std::uint8_t>(keypad[static_cast<std::size_t>(final - 'j')])));
  }
  if (final == 'X') return key_step(length, Key::character('='));
  if (static_cast<unsigned char>(final) < 0x20) return key_step(1, keys::escape);
  return skip_step(length);
}

DecodeStep decode_utf8(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 0;
  // Kept as written: a range of lead bytes a line.
  // clang-format off
  if (lead >= 0xc2 && lead <= 0xdf) length = 2;
  else if (lead >= 0xe0 && lead <= 0xef) length = 3;
  else if (lead >= 0xf0 && lead <= 0xf4) length = 4;
  else return refused_step(1);
  // clang-format on
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return need_more();
    if ((static_cast<unsigned char>(bytes[i]) & 0xc0) != 0x80) return refused_step(i);
  }
  std::size_t pos = 0;
  const std::optional<char32_t> ch = next_utf8(bytes.substr(0, length), pos);
  if (!ch) return refused_step(length);
  const std::optional<std::uint8_t> code = unicode_to_cp437(*ch);
  // C1 controls and characters the PC has no glyph for cannot be typed.
  if (!code || *ch < 0xa0) return refused_step(length);
  return key_step(length, Key::character(*code));
}

}  // namespace

DecodeStep decode_key(std::string_view bytes) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first == 0x1b) {
    if (bytes.size() < 2) return need_more();
    if (bytes[1] == '[') return decode_csi(bytes);
    if (bytes[1] == 'O') return decode_ss3(bytes);
    return key_step(1, keys::escape);  // Esc, then whatever follows it as a key of its own
  }
  if (first == 0x7f) return key_step(1, keys::backspace);  // most terminals send DEL for Backspace
  if (first < 0x80) return key_step(1, Key::character(first));
  return decode_utf8(bytes);
}

std::size_t unfinished_report_length(std::string_view bytes) {
  // "ESC [ ?" and "ESC [ >" begin what a terminal reports (device attributes),
  // never a key.
  if (bytes.size() < 3 || bytes[0] != esc || bytes[1] != '[' || (bytes[2] != '?' && bytes[2] != '>')) return 0;
  std::size_t length = 3;
  while (length < bytes.size() && bytes[length] >= 0x20 && bytes[length] <= 0x3f) ++length;
  return length == bytes.size() ? length : 0;
}

void KeyDecoder::feed(std::string_view bytes, Clock::time_point now) {
  if (bytes.empty()) return;
  pending_.append(bytes);
  last_byte_ = now;
}

namespace {

// The bytes that carry on a sequence which ran on: parameters and
// intermediates after ESC [, digits and ';' after ESC O.
bool continues_sequence(char kind, char byte) {
  if (kind == '[') return byte >= 0x20 && byte <= 0x3f;
  return (byte >= '0' && byte <= '9') || byte == ';';
}

}  // namespace

std::optional<TypedKey> KeyDecoder::next(Clock::time_point now) {
  while (!pending_.empty()) {
    // The rest of a sequence that ran on is dropped as it arrives, so that it
    // goes the same way whether it came in one read or in many.
    if (overlong_ != 0) {
      if (continues_sequence(overlong_, pending_[0])) {
        pending_.erase(0, 1);
        continue;
      }
      overlong_ = 0;
    }
    DecodeStep step = decode_key(pending_);
    if (step.status == Status::need_more) {
      if (const std::size_t report = unfinished_report_length(pending_)) {
        // The rest of an answer may still come; what came of it is never keys.
        if (now - last_byte_ < report_timeout) return std::nullopt;
        pending_.erase(0, report);
        continue;
      }
      if (now - last_byte_ < escape_timeout_) return std::nullopt;
      // The rest never came: a held-back Esc is the Esc key, a broken character is refused.
      step = pending_[0] == esc ? key_step(1, keys::escape) : refused_step(pending_.size());
    }
    if (step.status == Status::skip && step.length >= longest_sequence && (pending_[1] == '[' || pending_[1] == 'O') &&
        continues_sequence(pending_[1], pending_[step.length - 1])) {
      overlong_ = pending_[1];
    }
    pending_.erase(0, step.length);
    if (step.status == Status::key) return step.key;
  }
  return std::nullopt;
}

std::optional<KeyDecoder::Clock::time_point> KeyDecoder::deadline() const {
  if (pending_.empty()) return std::nullopt;
  if (unfinished_report_length(pending_)) return last_byte_ + report_timeout;
  return last_byte_ + escape_timeout_;
}

}  // namespace qn
