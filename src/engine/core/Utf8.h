#pragma once
// UTF-8 decoding of outside text, one sequence at a time.
#include <cstddef>
#include <string_view>

namespace engine {

// Decodes one UTF-8 sequence at `s[i]` into `cp`: its length, or 0 for an invalid one (overlong
// forms, surrogates, values above U+10FFFF and sequences cut by the end of `s` are invalid).
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp);

}  // namespace engine
