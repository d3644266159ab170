#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vtx {

// Code page 437 as the text screen shows it: codes 1..31 and 127 are the
// glyphs of the video character set (smileys, arrows), not control codes;
// code 0 shows as a blank.
char32_t cp437ToUnicode(std::uint8_t code);
std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint);

std::string cp437ToUtf8(std::string_view cp437);
void appendUtf8(std::string& out, char32_t codePoint);
// The code points of a UTF-8 text.
std::u32string utf8CodePoints(std::string_view utf8);
// Characters without a code page 437 glyph become "?".
std::string utf8ToCp437(std::string_view utf8);

}  // namespace vtx
