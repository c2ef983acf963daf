#pragma once
// A cursor that wraps within [0, 100) and remembers the positions it left,
// oldest first, up to its capacity. The Backlog's write position is one.
#include <deque>

struct CursorRing {
  int upperBound = 100;
  int lowerBound = 0;
  int cursor = 0;  // read and written directly by the ring's users
  int resetValue = 0;
  int capacity = 0;
  int count = 0;

  // Sets the ring up (allocated or local): bounds 100 and 0, empty history.
  void Init(int historyCapacity, int startCursor);
  // Adds a history value, dropping the oldest when full; -1 without capacity.
  int Push(int value);
  // Each move records the cursor it leaves.
  int TakeAndAdvance();  // returns the cursor before the move
  int Advance();         // returns the new cursor
  int Retreat();         // returns the new cursor
  // The n-th history value from the oldest (a negative n: the oldest); -1
  // when there is none.
  int Get(int n) const;
  int Reset();
  void FreeNodes();
  static void Delete(CursorRing* ring);

 private:
  std::deque<int> history_;
};
