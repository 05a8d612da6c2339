/*
 * Maps integer handles to object pointers in a table, and keeps beside it an initialisation count
 * and an error code per thread. A handle is the base picked at construction plus the table index,
 * so the lookups get the index back by subtraction. The table methods take the recursive mutex
 * themselves, while LowerCount relies on its caller to hold it. The table stores bare pointers and
 * frees none of them.
 */
#include "mail/mime/frame.h"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "mail/mime/errors.h"
#include "mail/mime/mimepack.h"

namespace vigil::mail {

uint32_t CurrentThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

Frame::Frame() {
  // The slot holds the code itself, cast to a pointer, so the key needs no destructor.
  m_haveKey = pthread_key_create(&m_errorKey, nullptr) == 0;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  // A clock reading of 0x12345 ms gives base 0x1045, and the entry at index 2 then has handle
  // 0x1047.
  m_handleBase = static_cast<int32_t>((ms & 0xFF) | 0x1000);
}

Frame::~Frame() {
  if (m_haveKey) pthread_key_delete(m_errorKey);
}

bool Frame::LowerCount() {
  // An unmatched call returns false, so the count stays at 0 and no second teardown is signalled.
  if (m_initCount <= 0) return false;
  return --m_initCount == 0;
}

void Frame::SetLastError(uint32_t code) {
  code = NormalizeErrorCode(code);
  if (m_haveKey) pthread_setspecific(m_errorKey, reinterpret_cast<void*>(static_cast<uintptr_t>(code)));
  m_processError = code;
}

uint32_t Frame::LastError() const {
  if (!m_haveKey) return m_processError;
  // A thread that has set no error reads null here, which becomes 0.
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pthread_getspecific(m_errorKey)));
}

int32_t Frame::Insert(void* object) {
  std::lock_guard lock(m_mutex);
  size_t index = 0;
  while (index < m_table.size() && m_table[index].object) ++index;
  if (index == m_table.size()) m_table.resize(m_table.size() + 256);
  m_table[index].object = object;
  m_table[index].owner = CurrentThreadId();
  return m_handleBase + static_cast<int32_t>(index);
}

void* Frame::Find(int32_t handle) {
  std::lock_guard lock(m_mutex);
  // Unsigned subtraction wraps for handles below the base: 0xFFF with base 0x1000 gives
  // 0xFFFFFFFF, so one upper bound check rejects both sides.
  const uint32_t index = static_cast<uint32_t>(handle) - static_cast<uint32_t>(m_handleBase);
  if (index >= m_table.size() || !m_table[index].object) {
    SetLastError(QZ_ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return m_table[index].object;
}

void Frame::Remove(int32_t handle) {
  std::lock_guard lock(m_mutex);
  const uint32_t index = static_cast<uint32_t>(handle) - static_cast<uint32_t>(m_handleBase);
  if (index < m_table.size()) m_table[index] = Entry{};
}

uint32_t Frame::AttachThread(int32_t handle, uint32_t threadId) {
  std::lock_guard lock(m_mutex);
  const uint32_t index = static_cast<uint32_t>(handle) - static_cast<uint32_t>(m_handleBase);
  if (index >= m_table.size() || !m_table[index].object) {
    SetLastError(QZ_ERROR_INVALID_HANDLE);
    return 0xFFFFFFFFU;
  }
  const uint32_t previous = m_table[index].owner;
  m_table[index].owner = threadId ? threadId : CurrentThreadId();
  return previous;
}

std::vector<int32_t> Frame::LiveHandles() {
  std::lock_guard lock(m_mutex);
  std::vector<int32_t> handles;
  for (size_t i = 0; i < m_table.size(); ++i)
    if (m_table[i].object) handles.push_back(m_handleBase + static_cast<int32_t>(i));
  return handles;
}

}  // namespace vigil::mail
