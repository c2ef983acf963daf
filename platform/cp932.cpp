/*
 * Converts text between CP932 and UTF-8 through iconv, one replacement for each byte that does not
 * convert. If iconv offers no such conversion, the text comes back unchanged.
 */
#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace platform {
namespace {

std::string Convert(const char* to, const char* from, const std::string& text, const std::string& replacement) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out;
  std::vector<char> buffer(text.size() * 4 + 16);
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  while (inLeft > 0) {
    char* o = buffer.data();
    size_t oLeft = buffer.size();
    const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buffer.data(), static_cast<size_t>(o - buffer.data()));
    if (r == static_cast<size_t>(-1)) {
      // The buffer was full: its contents are already in the result and iconv has advanced the
      // input, so the next round simply continues from there.
      if (errno == E2BIG) continue;
      // An invalid or cut sequence: replace one byte and go on.
      out += replacement;
      ++in;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string Cp932ToUtf8(const std::string& text) { return Convert("UTF-8", "CP932", text, "\xEF\xBF\xBD"); }
std::string Utf8ToCp932(const std::string& text) { return Convert("CP932", "UTF-8", text, "?"); }

}  // namespace platform
