// Segments and sub-allocation: real, zeroed memory behind selectors, so
// that MAKEP gives a usable pointer.
#include <iterator>
#include <map>
#include <memory>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/fault_injection.h"
#include "platform/kernel/fault_seam.h"
#include "platform/kernel/segments.h"

namespace {

constexpr unsigned kFullSegment = 65536;
// Sub-allocations start past a header, as on the legacy system, so that no
// block has offset 0, and are rounded to 4 bytes.
constexpr unsigned kSubHeader = 8;
constexpr unsigned kSubGranule = 4;

struct Segment {
  std::unique_ptr<unsigned char[]> bytes;
  unsigned size = 0;
  bool system = false;
  // Sub-allocation: free blocks by offset, and the end of the managed area.
  bool subdivided = false;
  unsigned subEnd = 0;
  std::map<unsigned, unsigned> freeBlocks;
};

std::map<SEL, Segment>& Segments() {
  static std::map<SEL, Segment> segments;
  return segments;
}

// Selectors are not reused while others are free, so that a stale one is
// found out rather than reaching a new segment.
SEL NextSelector() {
  static SEL next = 0;
  auto& segments = Segments();
  for (unsigned tries = 0; tries < 0xFFFF; ++tries) {
    next = static_cast<SEL>(next == 0xFFFF ? 1 : next + 1);
    if (segments.count(next) == 0) return next;
  }
  return 0;
}

SEL Allocate(unsigned size, bool system) {
  SEL selector = NextSelector();
  if (selector == 0) return 0;
  Segment segment;
  segment.bytes = std::make_unique<unsigned char[]>(size);  // zeroed
  segment.size = size;
  segment.system = system;
  Segments().emplace(selector, std::move(segment));
  return selector;
}

Segment* Find(SEL selector) {
  auto it = Segments().find(selector);
  return it == Segments().end() ? nullptr : &it->second;
}

}  // namespace

namespace kernel {

SEL AllocateSystemSegment(unsigned size) { return Allocate(size, true); }

}  // namespace kernel

USHORT DosAllocSeg(USHORT size, SEL* selector, USHORT /*flags*/) {
  if (selector == nullptr) return ERROR_INVALID_PARAMETER;
  if (kernel::faults::detail::RefuseAllocation()) return ERROR_NOT_ENOUGH_MEMORY;
  SEL allocated = Allocate(size == 0 ? kFullSegment : size, false);
  if (allocated == 0) return ERROR_NOT_ENOUGH_MEMORY;
  *selector = allocated;
  return NO_ERROR;
}

USHORT DosFreeSeg(SEL selector) {
  Segment* segment = Find(selector);
  if (segment == nullptr) return ERROR_INVALID_PARAMETER;
  if (segment->system) return ERROR_ACCESS_DENIED;
  Segments().erase(selector);
  return NO_ERROR;
}

// flags 1 prepares the segment (size 0 meaning the whole segment); flags 0
// changes the size of an area already prepared.
USHORT DosSubSet(SEL selector, USHORT flags, USHORT size) {
  Segment* segment = Find(selector);
  if (segment == nullptr || segment->system) return ERROR_INVALID_PARAMETER;
  unsigned area = size == 0 ? segment->size : size;
  if (area > segment->size || area < kSubHeader + kSubGranule) return ERROR_INVALID_PARAMETER;
  if (flags == 1) {
    segment->subdivided = true;
    segment->subEnd = area;
    segment->freeBlocks = {{kSubHeader, area - kSubHeader}};
    return NO_ERROR;
  }
  if (!segment->subdivided || area < segment->subEnd) return ERROR_INVALID_PARAMETER;
  // Growing: the new room joins a free block at the old end, or is one.
  auto last = segment->freeBlocks.empty() ? segment->freeBlocks.end() : std::prev(segment->freeBlocks.end());
  if (last != segment->freeBlocks.end() && last->first + last->second == segment->subEnd) {
    last->second += area - segment->subEnd;
  } else if (area > segment->subEnd) {
    segment->freeBlocks[segment->subEnd] = area - segment->subEnd;
  }
  segment->subEnd = area;
  return NO_ERROR;
}

USHORT DosSubAlloc(SEL selector, USHORT* offset, USHORT size) {
  if (offset == nullptr || size == 0) return ERROR_INVALID_PARAMETER;
  Segment* segment = Find(selector);
  if (segment == nullptr || !segment->subdivided) return ERROR_INVALID_PARAMETER;
  if (kernel::faults::detail::RefuseAllocation()) return ERROR_NOT_ENOUGH_MEMORY;
  unsigned wanted = (size + kSubGranule - 1) / kSubGranule * kSubGranule;
  for (auto it = segment->freeBlocks.begin(); it != segment->freeBlocks.end(); ++it) {
    if (it->second < wanted) continue;
    unsigned start = it->first;
    unsigned rest = it->second - wanted;
    segment->freeBlocks.erase(it);
    if (rest != 0) segment->freeBlocks[start + wanted] = rest;
    *offset = static_cast<USHORT>(start);
    return NO_ERROR;
  }
  return ERROR_NOT_ENOUGH_MEMORY;
}

void* MAKEP(SEL selector, USHORT offset) {
  Segment* segment = Find(selector);
  if (segment == nullptr || offset >= segment->size) return nullptr;
  return segment->bytes.get() + offset;
}
