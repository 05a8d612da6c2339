#pragma once
// Byte buffers for pictures and bit maps moved through binary columns, and a read
// stream over such bytes for the image loaders.
//
// Failures are reported by a 0 result and errno (the platform's last-error value);
// nothing is shown to the operator here.
#include <wx/mstream.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace vigil {

// A growable byte buffer with a lock count: while a Lock is outstanding the bytes can
// be neither freed nor replaced, so a pointer handed out by Lock stays valid.
class CBlobBuffer {
 public:
  CBlobBuffer() = default;
  virtual ~CBlobBuffer();
  CBlobBuffer(const CBlobBuffer&) = delete;
  CBlobBuffer& operator=(const CBlobBuffer&) = delete;

  uint32_t GetSize() const { return m_size; }
  // The held bytes (null when empty); increments the lock count.
  uint8_t* Lock();
  // Decrements the lock count when it is above 0 and returns the new count.
  uint32_t Unlock();
  uint32_t LockCount() const { return m_lockCount; }
  // Frees owned bytes unless locked.
  void Free();
  // Replaces the bytes by `size` new bytes (contents undefined); fails while locked.
  int Allocate(uint32_t size);
  // Replaces the bytes by a copy of `data`.
  int SetData(const void* data, uint32_t length);
  // Replaces the bytes by the contents of a file.
  int LoadFromFile(const wxString& path);

 private:
  uint8_t* m_data = nullptr;
  int m_owned = 0;
  uint32_t m_size = 0;
  uint32_t m_lockCount = 0;
};

// A read stream over a copy of picture bytes, positioned at the start, for
// wxImage::LoadFile(wxInputStream&). The stream stays valid until Release.
class CStreamBuffer {
 public:
  CStreamBuffer() = default;
  virtual ~CStreamBuffer();
  CStreamBuffer(const CStreamBuffer&) = delete;
  CStreamBuffer& operator=(const CStreamBuffer&) = delete;

  void Release();
  int LoadFromMemory(const void* data, uint32_t length);
  int IsLoaded() const { return m_loaded; }

  // Null until a successful LoadFromMemory.
  wxMemoryInputStream* m_pStream = nullptr;

 private:
  std::vector<uint8_t> m_bytes;
  std::unique_ptr<wxMemoryInputStream> m_stream;
  int m_loaded = 0;
};

}  // namespace vigil
