/*
 * Checks segment calls from allocation to release: DosAllocSeg returns a selector, MAKEP turns it
 * and an offset into a host pointer, and DosSubSet must prepare a segment before DosSubAlloc can
 * hand out parts of it. After DosFreeSeg, using the selector again must fail.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/doscalls.h"

namespace {

TEST(Memory, SegmentsAreRealZeroedMemory) {
  SEL full = 0;
  SEL small = 0;
  ASSERT_EQ(DosAllocSeg(0, &full, SEG_NONSHARED), NO_ERROR);
  ASSERT_EQ(DosAllocSeg(100, &small, SEG_NONSHARED), NO_ERROR);
  EXPECT_NE(full, small);
  auto* bytes = static_cast<unsigned char*>(MAKEP(full, 0));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(MAKEP(full, 65535), bytes + 65535);  // size 0 is 65536 bytes
  // Offsets 0 to 99 belong to this segment, so 100 is the first one past its end.
  EXPECT_EQ(MAKEP(small, 100), nullptr);
  unsigned char zeros[65536] = {};
  EXPECT_EQ(std::memcmp(bytes, zeros, sizeof zeros), 0);
  EXPECT_EQ(DosFreeSeg(full), NO_ERROR);
  EXPECT_EQ(MAKEP(full, 0), nullptr);
  EXPECT_EQ(DosFreeSeg(full), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosFreeSeg(small), NO_ERROR);
}

TEST(Memory, SubAllocationHandsOutDisjointBlocksUntilFull) {
  SEL selector = 0;
  ASSERT_EQ(DosAllocSeg(64, &selector, SEG_NONSHARED), NO_ERROR);
  USHORT offset = 0;
  EXPECT_EQ(DosSubAlloc(selector, &offset, 8), ERROR_INVALID_PARAMETER);  // not prepared
  ASSERT_EQ(DosSubSet(selector, 1, 0), NO_ERROR);
  USHORT a = 0;
  USHORT b = 0;
  ASSERT_EQ(DosSubAlloc(selector, &a, 10), NO_ERROR);
  ASSERT_EQ(DosSubAlloc(selector, &b, 10), NO_ERROR);
  // The start of the segment is never handed out as a block.
  EXPECT_NE(a, 0);
  EXPECT_GE(b, a + 10);
  EXPECT_LE(b + 10, 64);
  // 20 of the 64 bytes are already handed out, so 64 more cannot fit.
  EXPECT_EQ(DosSubAlloc(selector, &offset, 64), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(DosSubAlloc(selector, &offset, 0), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosSubSet(selector, 1, 65), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosFreeSeg(selector), NO_ERROR);
  EXPECT_EQ(DosSubAlloc(selector, &offset, 8), ERROR_INVALID_PARAMETER);
}

}  // namespace
