#pragma once
// The date text of each of the 20 save slots (1,280 bytes), stored as its
// raw image in "save/svl01.dat".
#include <cstddef>

inline constexpr const char kSlotListFile[] = "save/svl01.dat";

struct SlotList {
  static constexpr int kSlots = 20;
  static constexpr char kEmptySlot[] = "----/--/-- --:--:--";

  char dates[kSlots][64];

  // The text of slot 1 to 20; null for any other number.
  char* Entry(int slot);
  // Every slot empty.
  void SetEmpty();
  // "%04d/%02d/%02d %02d:%02d:%02d" (month 1 to 12).
  void SetDate(int slot, int year, int month, int day, int hour, int minute, int second);
};

static_assert(sizeof(SlotList) == 1280);

// As LoadConfigFile: 0 read, 1 missing so the empty list was stored, 2 the
// empty list is in memory only.
int LoadSlotList(SlotList* list, const char* path = kSlotListFile);
int StoreSlotList(const SlotList& list, const char* path = kSlotListFile);
