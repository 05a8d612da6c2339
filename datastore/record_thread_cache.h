#pragma once
// One-record caches of the record store, one per calling thread. The UI thread and the
// worker thread (scheduled card import and export) each load a record, change it in
// place and store it; with a cache of their own neither can redirect the other's save.
// A thread that stores a record marks the other threads' copies of it stale, so their
// next load reads it again.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace vigil {

template <typename Record>
class PerThreadRecordCache {
 public:
  static constexpr int32_t kNone = -1;

  struct Entry {
    Record record{};
    std::atomic<int32_t> key{kNone};   // number of the cached record, kNone for none
    std::atomic<bool> stale{false};
  };

  // The calling thread's entry, created zeroed on its first call. The entry, and so a
  // pointer to its record, stays valid for the life of the cache.
  Entry& Mine() {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto& entry = m_entries[std::this_thread::get_id()];
    if (!entry) entry = std::make_unique<Entry>();
    return *entry;
  }

  // Every entry, of every thread, reloads on its next load (the files changed under
  // them).
  void MarkAllStale() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& [id, entry] : m_entries) entry->stale.store(true);
  }

  // Every other entry holding `key` reloads on its next load.
  void MarkStale(int32_t key, const Entry* except) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& [id, entry] : m_entries)
      if (entry.get() != except && entry->key.load() == key) entry->stale.store(true);
  }

 private:
  std::mutex m_mutex;
  std::unordered_map<std::thread::id, std::unique_ptr<Entry>> m_entries;
};

}  // namespace vigil
