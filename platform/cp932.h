#pragma once
// Shift-JIS (code page 932) text at the platform's edges.
#include <string>

namespace platform {

// First bytes of two-byte characters.
constexpr bool IsSjisLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Bytes that do not convert become U+FFFD.
std::string Cp932ToUtf8(const std::string& text);
std::string Utf8ToCp932(const std::string& text);

}  // namespace platform
