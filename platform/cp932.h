#pragma once
// Shift-JIS (code page 932) text at the platform's edges.
#include <string>

namespace platform {

// Bytes that do not convert become U+FFFD.
std::string Cp932ToUtf8(const std::string& text);
std::string Utf8ToCp932(const std::string& text);

}  // namespace platform
