/*
 * Moves a wrapping cursor and logs the positions it leaves, so that Get can look back. Advance and
 * Retreat push the old position before they step. Push and FreeNodes keep `count` equal to the
 * deque's size, while a direct write to `cursor` leaves no history.
 */
#include "game/script/cursor_ring.h"

void CursorRing::Init(int historyCapacity, int startCursor) {
  upperBound = 100;
  lowerBound = 0;
  cursor = startCursor;
  resetValue = startCursor;
  capacity = historyCapacity;
  count = 0;
  history_.clear();
}

int CursorRing::Push(int value) {
  if (capacity <= 0) return -1;
  if (count >= capacity) {
    history_.pop_front();
    --count;
  }
  history_.push_back(value);
  ++count;
  return 0;
}

int CursorRing::TakeAndAdvance() {
  const int before = cursor;
  Advance();
  return before;
}

int CursorRing::Advance() {
  Push(cursor);
  // From 99 the step gives 100, which becomes 0.
  if (++cursor >= upperBound) cursor = lowerBound;
  return cursor;
}

int CursorRing::Retreat() {
  Push(cursor);
  if (--cursor < lowerBound) cursor = upperBound - 1;
  return cursor;
}

int CursorRing::Get(int n) const {
  if (n < 0) n = 0;
  if (n >= capacity || n >= count) return -1;
  return history_[static_cast<std::size_t>(n)];
}

int CursorRing::Reset() {
  FreeNodes();
  cursor = resetValue;
  return 0;
}

void CursorRing::FreeNodes() {
  history_.clear();
  count = 0;
}

void CursorRing::Delete(CursorRing* ring) { delete ring; }
