/*
 * Keeps the date texts of the save slots and moves them to and from disk as one block. Slots count
 * from 1 while the array counts from 0, so slot 20 is dates[19].
 */
#include "game/app/slot_list.h"

#include <cstdio>
#include <cstring>

#include "game/app/record_file.h"

char* SlotList::Entry(int slot) { return slot >= 1 && slot <= kSlots ? dates[slot - 1] : nullptr; }

void SlotList::SetEmpty() {
  std::memset(dates, 0, sizeof dates);
  for (auto& date : dates) std::memcpy(date, kEmptySlot, sizeof kEmptySlot);
}

void SlotList::SetDate(int slot, int year, int month, int day, int hour, int minute, int second) {
  char* entry = Entry(slot);
  if (entry == nullptr) return;
  std::memset(entry, 0, sizeof dates[0]);
  std::snprintf(entry, sizeof dates[0], "%04d/%02d/%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
}

int LoadSlotList(SlotList* list, const char* path) {
  const int result = LoadRecordFile(path, list, [](SlotList* l) { l->SetEmpty(); });
  // Only a block read from disk can lack terminators; the empty list is built with them.
  if (result == 0) CutText(list->dates);
  return result;
}

int StoreSlotList(const SlotList& list, const char* path) { return WriteRecordFile(path, &list, sizeof list); }
