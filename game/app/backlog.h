#pragma once
// The message history of the backlog screen: 100 entries of text, voice file
// name and used flag, written at the BacklogRing's cursor. Never stored.
#include <cstring>

struct Backlog {
  static constexpr int kEntries = 100;

  char texts[kEntries][256];
  char voices[kEntries][64];
  int used[kEntries];

  // Null for an index outside 0 to 99 (CursorRing::Get gives -1 when empty).
  char* Text(int index) { return InRange(index) ? texts[index] : nullptr; }
  char* Voice(int index) { return InRange(index) ? voices[index] : nullptr; }
  int* Used(int index) { return InRange(index) ? &used[index] : nullptr; }

  void Clear() { std::memset(this, 0, sizeof *this); }

 private:
  static bool InRange(int index) { return index >= 0 && index < kEntries; }
};
