#pragma once
#include <cstddef>
#include <string_view>

namespace qn {

// The length of the well-formed UTF-8 character at the front of `text`, and
// its code point; 0 when the first byte begins none (a stray continuation
// byte, an overlong form, a surrogate, beyond U+10FFFF, or cut short).
std::size_t utf8_character(std::string_view text, char32_t& code);

}  // namespace qn
