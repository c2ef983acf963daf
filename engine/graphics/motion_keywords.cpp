/*
 * Expands the shared keyword list into a table of texts and searches it front to back, so a
 * returned index equals the keyword's MP enumerator.
 */
#include "engine/graphics/motion_keywords.h"

#include <cstring>

namespace Kestrune::GRAPHICS {

#define KESTRUNE_MOTION_KEYWORD_TEXT(name) #name,
const char* const MotionParameterTable[kMotionParameterCount] = {
    KESTRUNE_MOTION_KEYWORDS(KESTRUNE_MOTION_KEYWORD_TEXT)};
#undef KESTRUNE_MOTION_KEYWORD_TEXT

int FindMotionParameter(const char* keyword) {
  if (!keyword) return -1;
  for (int i = 0; i < kMotionParameterCount; ++i) {
    if (std::strcmp(MotionParameterTable[i], keyword) == 0) return i;
  }
  return -1;
}

}  // namespace Kestrune::GRAPHICS
