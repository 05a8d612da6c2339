#pragma once
// How handles share a store file, between threads and processes alike. Each open
// file description holds shared byte-range locks (open-file-description locks, so
// two handles of one process are told apart and closing one never drops the
// other's) on two marker bytes: a reader holds the reader byte, a writer the
// writer byte, a handle alone holds both. A share is taken by first holding its
// bytes and then testing that no other handle holds the bytes it excludes, so of
// two conflicting handles arriving together at least one sees the other.
#include <string>

namespace vigil::mime {

// Shares: readers exclude writers, writers share with writers, alone excludes all.
constexpr unsigned kShareRead = 1, kShareWrite = 2, kShareAlone = kShareRead | kShareWrite;

// Takes `share` on `fd`, which already holds `held`: false when another handle's
// share conflicts (errno EBUSY) or a lock call fails, and `fd` then holds `held` again.
bool TakeStoreShare(int fd, unsigned share, unsigned held);

// Keeps only `share` of what `fd` holds (giving up part of a share never conflicts).
void KeepStoreShare(int fd, unsigned share);

// Opens `path` with the open(2) `flags` and takes `share` on the file the path
// names once the share is held (a rewrite may move another file onto the path
// in between): the descriptor, or -1 with errno (EBUSY: another handle's share
// conflicts).
int OpenSharedFile(const std::string& path, int flags, unsigned share);

// Moves `temp` over `path` once no handle holds `path` but `heldFd` (-1: none),
// which holds `held` and keeps it. The result is a read-write descriptor of the
// moved file, held alone, so that no open takes it before its new owner has
// chosen its share; or -1 with errno (EBUSY: another handle holds `path`), and
// `temp` is left in place.
int ReplaceSharedFile(const std::string& temp, const std::string& path, int heldFd, unsigned held);

}  // namespace vigil::mime
