#pragma once
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "screen/key.h"

namespace qn {

struct KeyScriptError {
  std::string message;  // says what is wrong and where
};

// Reads a key script: each character types itself (UTF-8, mapped to code
// page 437), line feeds and carriage returns are skipped, {Name} names a key,
// {#N} is the character code N and {{ a literal brace.
std::variant<std::vector<Key>, KeyScriptError> parse_key_script(std::string_view script);

}  // namespace qn
