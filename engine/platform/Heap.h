#pragma once

namespace eng {

// Hands the free pages of the C heap back to the system, so that memory freed after a burst of work
// (decoded images, a rendered song, a scene's art) stops counting as resident. The allocator keeps
// freed memory for reuse otherwise, for good. One call runs at a time: a call made while another
// runs returns at once, the other doing the work. Nothing happens where the C library has no way.
void TrimHeap();

// From now on every block of 256 KB or more (an image's pixels, a sound, a kept picture) gets pages
// of its own, given back to the system the moment it is freed. The C allocator otherwise raises that
// limit as large blocks come and go, and a game that makes and frees pictures all the time ends up
// with them scattered over a heap that only grows. Called once, at start, by the game.
void KeepLargeBlocksApart();

}  // namespace eng
