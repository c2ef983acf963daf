/*
 * Maps a route key and the current flags to the path of a scenario script. The lookup scans a
 * constant table for the key, has Holds test the entry's condition on values fetched through
 * Value, and returns one of the entry's two paths. Nothing is changed on the way, and the returned
 * pointers are string literals, so they stay valid for the whole run.
 */
#include "game/script/route_table.h"

namespace {

// The first nine enumerators double as indexes into routeFlags, so their order must match that
// array. The two clear flags come last because they live in fields of their own; a new route flag
// has to go before them.
enum Flag { Aruvel, Benisa, Benisa2, Corvale, Dunmire, Group, Harlem, Hitori, Kobetu, LocalClear, GlobalClear };

struct Condition {
  // Only kEquals reads flag and value. The other kinds test a fixed set of four flags, so what
  // their table entries put in those two members has no effect.
  enum Kind { kEquals, kAllOne, kAllZero, kSums } kind;
  Flag flag;
  int value;
};

struct Route {
  const char* key;
  Condition when;
  const char* ifTrue;
  const char* ifFalse;
};

constexpr Condition Is(Flag flag, int value) { return {Condition::kEquals, flag, value}; }

constexpr Route kRoutes[] = {
    {"auto01", Is(GlobalClear, 0), "data/scp/scp01_01_01.txt", "data/scp/scp00_00_01.txt"},
    {"auto02", Is(Aruvel, 1), "data/scp/scp02_10_07.txt", "data/scp/scp02_10_09.txt"},
    {"auto03", Is(Aruvel, 1), "data/scp/scp02_10_07.txt", "data/scp/scp02_10_09.txt"},
    {"auto04", Is(Aruvel, 1), "data/scp/scp02_11_09.txt", "data/scp/scp02_11_10.txt"},
    {"auto05", Is(Aruvel, 1), "data/scp/scp02_11_09.txt", "data/scp/scp02_11_10.txt"},
    {"auto06", Is(Aruvel, 1), "data/scp/scp02_12_05.txt", "data/scp/scp02_12_07.txt"},
    {"auto07", Is(Benisa, 1), "data/scp/scp02_13_04.txt", "data/scp/scp02_13_05.txt"},
    {"auto08", Is(Corvale, 1), "data/scp/scp02_14_02.txt", "data/scp/scp02_14_03.txt"},
    {"auto09", {Condition::kAllOne, Aruvel, 1}, "data/scp/scp02_14_04a1.txt", "data/scp/scp02_14_04b.txt"},
    {"auto10", {Condition::kAllZero, Aruvel, 0}, "data/scp/scp02_14_04b1.txt", "data/scp/scp02_14_04c.txt"},
    {"auto11", {Condition::kSums, Aruvel, 0}, "data/scp/scp02_14_04c1.txt", "data/scp/scp02_14_04d.txt"},
    {"auto12", Is(Group, 0), "data/scp/scp02_15_03.txt", "data/scp/scp02_15_06.txt"},
    {"auto13", Is(Group, 0), "data/scp/scp02_16_03a.txt", "data/scp/scp02_16_03b.txt"},
    {"auto14", Is(Group, 0), "data/scp/scp02_16_09.txt", "data/scp/scp02_16_10.txt"},
    {"auto15", Is(Group, 0), "data/scp/scp02_17_02a.txt", "data/scp/scp02_17_02b.txt"},
    {"auto16", Is(Group, 0), "data/scp/scp02_17_07.txt", "data/scp/scp02_17_09.txt"},
    {"auto17", Is(Group, 0), "data/scp/scp02_17_07.txt", "data/scp/scp02_17_09.txt"},
    {"auto18", Is(Group, 0), "data/scp/scp02_17_07.txt", "data/scp/scp02_17_09.txt"},
    // The odd name is the one the game data holds.
    {"auto19", Is(Group, 0), "data/scp/scp02_17_07.txt", "data/scp/fscp02_17_09ile2.txt"},
    {"auto20", Is(Group, 0), "data/scp/scp02_17_12.txt", "data/scp/scp02_17_15.txt"},
    {"auto21", Is(Group, 0), "data/scp/scp02_17_12.txt", "data/scp/scp02_17_15.txt"},
    {"auto22", Is(Group, 0), "data/scp/scp02_17_12.txt", "data/scp/scp02_17_15.txt"},
    {"auto23", Is(Group, 0), "data/scp/scp02_18_03.txt", "data/scp/scp02_18_06.txt"},
    {"auto24", Is(Group, 0), "data/scp/scp02_19_03.txt", "data/scp/scp02_19_08.txt"},
    {"auto25", Is(Group, 0), "data/scp/scp02_20_02.txt", "data/scp/scp02_20_03.txt"},
    {"auto26", Is(Benisa2, 1), "data/scp/scp02_20_12.txt", "data/scp/scp02_20_13.txt"},
    {"auto27", Is(Group, 0), "data/scp/scp02_20_05a.txt", "data/scp/scp02_20_05b.txt"},
    {"auto28", Is(Benisa2, 1), "data/scp/scp02_20_05a.txt", "data/scp/scp02_20_05c.txt"},
    {"auto29", Is(Harlem, 1), "data/scp/scp02_21_01a.txt", "data/scp/scp02_21_01b.txt"},
    {"auto30", Is(LocalClear, 1), "data/scp/scp16_21_01.txt", "data/scp/scp02_21_02.txt"},
    {"auto31", Is(Hitori, 1), "data/scp/scp02_21_05.txt", "data/scp/scp02_21_01c.txt"},
    {"auto32", Is(Group, 0), "data/scp/scp02_21_02.txt", "data/scp/scp02_21_03.txt"},
    {"auto33", Is(Benisa2, 1), "data/scp/scp03_01_01.txt", "data/scp/scp03_01_02.txt"},
    {"auto34", Is(Benisa2, 1), "data/scp/scp04_01_01.txt", "data/scp/scp04_01_02.txt"},
    {"auto35", Is(Kobetu, 0), "data/scp/scp06_01_01.txt", "data/scp/scp08_01_01.txt"},
};

int Value(const RouteFlagValues& flags, Flag flag) {
  switch (flag) {
    case LocalClear: return flags.localClear;
    case GlobalClear: return flags.globalClear;
    // There is no range check: routeFlags must hold nine ints, from Aruvel at index 0 to Kobetu at
    // index 8.
    default: return flags.routeFlags[flag];
  }
}

bool Holds(const Condition& c, const RouteFlagValues& f) {
  // These four are read whatever the kind, so routeFlags must be valid even for auto01, which
  // tests only GlobalClear.
  const int d = Value(f, Dunmire), co = Value(f, Corvale), a = Value(f, Aruvel), b = Value(f, Benisa);
  switch (c.kind) {
    case Condition::kEquals: return Value(f, c.flag) == c.value;
    case Condition::kAllOne: return d == 1 && co == 1 && a == 1 && b == 1;
    case Condition::kAllZero: return d == 0 && co == 0 && a == 0 && b == 0;
    // Widened so that adding two large ints cannot overflow. A tie holds: Dunmire 1 and Aruvel 0
    // against Corvale 0 and Benisa 1 compares 1 >= 1 and selects ifTrue.
    case Condition::kSums: return static_cast<long long>(d) + a >= static_cast<long long>(co) + b;
  }
  return false;
}

}  // namespace

// For example, auto02 gives scp02_10_07.txt when Aruvel is 1 and scp02_10_09.txt for every other
// value, 2 included.
const char* RouteTableLookup(std::string_view key, const RouteFlagValues& flags) {
  for (const Route& route : kRoutes)
    if (key == route.key) return Holds(route.when, flags) ? route.ifTrue : route.ifFalse;
  return nullptr;
}
