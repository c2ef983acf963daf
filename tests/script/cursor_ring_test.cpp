/*
 * Checks a cursor that steps through 0 to 99 and wraps, together with a bounded history of the
 * positions it has left. Init sets the capacity and the start; each move then records the position
 * being left, dropping the oldest once the history is full. Get reads that history from the oldest
 * entry and answers -1 where there is none.
 */
#include "game/script/cursor_ring.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Leaving out -1 can't lose a real entry, because positions run from 0 to 99.
std::vector<int> History(const CursorRing& ring) {
  std::vector<int> values;
  for (int n = 0; n < ring.capacity; ++n) {
    if (ring.Get(n) != -1) values.push_back(ring.Get(n));
  }
  return values;
}

}  // namespace

// Three moves from 0 leave 0, 1 and 2; the fourth leaves 3 and pushes out 0. Index 3 is past the
// capacity and gives -1, while -4 gives the oldest value.
TEST(CursorRing, KeepsTheLastPositionsLeftOldestFirst) {
  CursorRing ring;
  ring.Init(3, 0);
  for (int i = 0; i < 3; ++i) ring.Advance();
  EXPECT_EQ(ring.cursor, 3);
  EXPECT_EQ(History(ring), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ring.Advance(), 4);
  EXPECT_EQ(History(ring), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ring.Get(0), 1);
  EXPECT_EQ(ring.Get(2), 3);
  EXPECT_EQ(ring.Get(3), -1);
  EXPECT_EQ(ring.Get(-4), 1);
}

TEST(CursorRing, WrapsWithinZeroToNinetyNine) {
  struct Case {
    const char* what;
    int start;
    // A member pointer lets one table drive all three moves. Advance and Retreat return the new
    // position, TakeAndAdvance the one it left.
    int (CursorRing::*move)();
    int returned, cursor;
  };
  const Case cases[] = {
      {"Advance from 99", 99, &CursorRing::Advance, 0, 0},
      {"TakeAndAdvance from 99", 99, &CursorRing::TakeAndAdvance, 99, 0},
      {"TakeAndAdvance from 5", 5, &CursorRing::TakeAndAdvance, 5, 6},
      {"Retreat from 0", 0, &CursorRing::Retreat, 99, 99},
      {"Retreat from 50", 50, &CursorRing::Retreat, 49, 49},
  };
  for (const Case& c : cases) {
    CursorRing ring;
    ring.Init(3, c.start);
    EXPECT_EQ((ring.*c.move)(), c.returned) << c.what;
    EXPECT_EQ(ring.cursor, c.cursor) << c.what;
    EXPECT_EQ(History(ring), std::vector<int>{c.start}) << c.what;
  }
}

// With capacity 0 the cursor still goes 5, 6, 5, 4, but Push fails with -1 and Get finds nothing.
TEST(CursorRing, WithoutCapacityMovesButRecordsNothing) {
  CursorRing ring;
  ring.Init(0, 5);
  EXPECT_EQ(ring.Push(1), -1);
  EXPECT_EQ(ring.Advance(), 6);
  EXPECT_EQ(ring.Retreat(), 5);
  EXPECT_EQ(ring.Retreat(), 4);
  for (int n : {-1, 0, 1}) EXPECT_EQ(ring.Get(n), -1);
}

// Five moves take the cursor from 7 to 12 and overfill the history, so Reset has both to undo. The
// next move records 7 in slot 0, as on a new ring.
TEST(CursorRing, ResetRestoresTheStartAndEmptiesTheHistory) {
  auto* ring = new CursorRing;
  ring->Init(3, 7);
  for (int i = 0; i < 5; ++i) ring->Advance();
  EXPECT_EQ(ring->Reset(), 0);
  EXPECT_EQ(ring->cursor, 7);
  EXPECT_EQ(ring->Get(0), -1);
  EXPECT_EQ(ring->count, 0);
  ring->Advance();
  EXPECT_EQ(ring->Get(0), 7);
  CursorRing::Delete(ring);
}

// The Backlog's order: read Get(0), then Advance, once per message.
TEST(CursorRing, OldestValueWhileTheBacklogIsWritten) {
  CursorRing ring;
  ring.Init(3, 0);
  for (int k = 0; k < 250; ++k) {
    // Before any move there is nothing to read; then 0 stays the oldest until a fourth move drops
    // it. From there the oldest trails k by 3 and wraps with the cursor: 99 at k = 102, 0 at k =
    // 103.
    const int expected = k == 0 ? -1 : k <= 3 ? 0 : (k - 3) % 100;
    EXPECT_EQ(ring.Get(0), expected) << k;
    ring.Advance();
  }
  ring.FreeNodes();
  EXPECT_EQ(ring.Get(0), -1);
}
