#pragma once
// Reads and writes of a whole buffer at a file offset: the calls are repeated after a
// short transfer or an interrupted call, so a caller sees all of the bytes or a failure.
#include <sys/types.h>

#include <cstddef>

namespace vigil {

// True when all `size` bytes were read from `offset`; false on an error (errno set) or
// when the file ends first (errno EIO).
bool ReadWholeAt(int fd, void* data, size_t size, off_t offset);

// True when all `size` bytes were written at `offset`; false on an error (errno set).
bool WriteWholeAt(int fd, const void* data, size_t size, off_t offset);

}  // namespace vigil
