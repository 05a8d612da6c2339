#pragma once
// The frame shared by the mail libraries: reference-counted initialisation, the
// library lock, the per-thread last error and the table of opaque handles.
//
// Each library (and each build of the MIME code) owns one Frame, so its handles,
// counts and last errors are its own.
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vigil::mail {

// Identifier of the calling thread (the kernel thread id).
uint32_t CurrentThreadId();

class Frame {
 public:
  Frame();
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  // The library lock: guards the handle table, the count and object creation.
  std::recursive_mutex& Mutex() { return m_mutex; }

  // Initialisation count (call under the lock).
  int InitCount() const { return m_initCount; }
  void RaiseCount() { ++m_initCount; }
  // Lowers the count when above 0; true when it has just reached 0.
  bool LowerCount();

  // Per-thread last error (codes normalised as by NormalizeErrorCode).
  void SetLastError(uint32_t code);
  uint32_t LastError() const;

  // Handles: base + index into the table; the base lies in 0x1000..0x10FF.
  int32_t HandleBase() const { return m_handleBase; }
  // Stores an object in the lowest empty entry; its owner is the calling thread.
  int32_t Insert(void* object);
  // The object of a handle, or null after setting QZ_ERROR_INVALID_HANDLE.
  void* Find(int32_t handle);
  // Empties the entry of a handle.
  void Remove(int32_t handle);
  // Makes `threadId` (0: the calling thread) the owner; returns the previous one,
  // or 0xFFFFFFFF after setting QZ_ERROR_INVALID_HANDLE.
  uint32_t AttachThread(int32_t handle, uint32_t threadId);
  // Handles of every live object, in table order.
  std::vector<int32_t> LiveHandles();

 private:
  struct Entry {
    void* object = nullptr;
    uint32_t owner = 0;
  };
  std::recursive_mutex m_mutex;
  int m_initCount = 0;
  pthread_key_t m_errorKey{};
  bool m_haveKey = false;
  // The last error of the process, for when no per-thread slot could be made; any
  // thread may set it.
  std::atomic<uint32_t> m_processError{0};
  int32_t m_handleBase = 0x1000;
  std::vector<Entry> m_table;
};

}  // namespace vigil::mail
