#pragma once
// Route keys given to ScpCall ("auto01" to "auto35") and the flags that
// pick each key's next scenario script.
#include <string_view>

struct RouteFlagValues {
  const int* routeFlags;  // the nine route flags, in the SaveState's order
  int localClear;
  int globalClear;
};

// The file the key selects under the flags, or null when the text is no
// key (same bytes, same case, nothing after it).
const char* RouteTableLookup(std::string_view key, const RouteFlagValues& flags);
