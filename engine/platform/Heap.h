#pragma once

namespace eng {

// Hands the free pages of the C heap back to the system, so that memory freed after a burst of work
// (decoded images, a rendered song, a scene's art) stops counting as resident. The allocator keeps
// freed memory for reuse otherwise, for good. One call runs at a time: a call made while another
// runs returns at once, the other doing the work. Nothing happens where the C library has no way.
void TrimHeap();

}  // namespace eng
