/*
 * CBlobBuffer owns one malloc block guarded by a lock count, and CStreamBuffer owns a byte copy
 * with a stream reading from it. Loading either one first lets the old contents go, so a failure
 * after that point leaves it empty, unless a lock kept the old bytes.
 */
#include "datastore/odbc/blob_buffer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace vigil {

CBlobBuffer::~CBlobBuffer() {
  // Free does nothing while locked, so the count is cleared first or the block would leak.
  // Pointers from Lock end here.
  m_lockCount = 0;
  Free();
}

uint8_t* CBlobBuffer::Lock() {
  ++m_lockCount;
  return m_data;
}

uint32_t CBlobBuffer::Unlock() {
  if (m_lockCount > 0) --m_lockCount;
  return m_lockCount;
}

void CBlobBuffer::Free() {
  if (m_lockCount != 0) return;
  if (m_owned) std::free(m_data);
  m_data = nullptr;
  m_owned = 0;
  m_size = 0;
}

int CBlobBuffer::Allocate(uint32_t size) {
  if (m_lockCount != 0) return 0;
  Free();
  // malloc(0) may return null; a one-byte block keeps "owned" meaning "allocated".
  m_data = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  m_owned = m_data != nullptr;
  m_size = m_owned ? size : 0;
  if (!m_owned) errno = ENOMEM;
  return m_owned;
}

int CBlobBuffer::SetData(const void* data, uint32_t length) {
  errno = 0;
  // The old bytes go before the copy is made, so `data` must not point into this buffer.
  Free();
  if (!Allocate(length)) return 0;
  if (length) std::memcpy(m_data, data, length);
  return 1;
}

int CBlobBuffer::LoadFromFile(const wxString& path) {
  FILE* f = std::fopen(path.utf8_str(), "rb");
  if (!f) return 0;  // errno holds the open error
  errno = 0;
  // Reached only once the file is open: a failed open keeps the old bytes.
  Free();
  int ok = 0;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long length = std::ftell(f);
    if (length >= 0 && static_cast<unsigned long>(length) <= UINT32_MAX &&
        std::fseek(f, 0, SEEK_SET) == 0 && Allocate(static_cast<uint32_t>(length))) {
      // An empty file succeeds: 0 bytes read equals an m_size of 0.
      ok = std::fread(m_data, 1, m_size, f) == m_size;
      if (!ok) {
        errno = EIO;
        Free();
      }
    }
  }
  std::fclose(f);
  return ok;
}

CStreamBuffer::~CStreamBuffer() { Release(); }

void CStreamBuffer::Release() {
  m_loaded = 0;
  m_pStream = nullptr;
  // The stream reads from m_bytes, so it goes before the bytes do.
  m_stream.reset();
  m_bytes.clear();
  m_bytes.shrink_to_fit();
}

int CStreamBuffer::LoadFromMemory(const void* data, uint32_t length) {
  errno = 0;
  Release();
  try {
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_bytes.assign(bytes, bytes + length);
    // wxMemoryInputStream reads the given memory in place without copying it, so m_bytes must not
    // change while the stream lives.
    m_stream = std::make_unique<wxMemoryInputStream>(m_bytes.data(), m_bytes.size());
  } catch (const std::bad_alloc&) {
    Release();
    errno = ENOMEM;
    return 0;
  }
  m_pStream = m_stream.get();
  m_loaded = 1;
  return 1;
}

}  // namespace vigil
