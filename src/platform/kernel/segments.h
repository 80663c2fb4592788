// Segments of memory by selector (internal).
#pragma once

#include "platform/os2def.h"

namespace kernel {

// A zeroed segment of size bytes (1 to 65536) that no allocation switch
// refuses and DosFreeSeg leaves alone; for the system's own segments.
SEL AllocateSystemSegment(unsigned size);

}  // namespace kernel
