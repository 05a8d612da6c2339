// Message stores: open, index, read, search, append, replace, delete, rewrite,
// copy and convert.
#include "mail/mime/store.h"

#include <bzlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "mail/mime/codecs.h"
#include "mail/mime/date.h"
#include "mail/mime/encoded_words.h"
#include "mail/mime/export.h"
#include "mail/mime/message.h"
#include "mail/mime/mime_api.h"
#include "mail/mime/store_sharing.h"
#include "mail/mime/text_util.h"
#include "mail/mime/whole_file.h"

namespace vigil::mime {
namespace {

// OpenStore swaps these mode bits for the form it finds in a file that has contents; for an empty
// file the caller's bits stand.
constexpr uint32_t kFormBits = MIME_STORAGE_COMPRESS | MIME_STORAGE_MAILBOX;
// Bits of Store::state. kStateDeleted means that some entry carries a deletion mark, kStateRewrite
// that the file must be written anew even without deletions, and kStateTemp that `fd` is a
// temporary file whose contents reach the store file only through a rewrite.
constexpr uint32_t kStateDeleted = 1, kStateRewrite = 2, kStateTemp = 4;
// Bits of Entry::flags. A placeholder is the entry left at the end by ReplaceStoredMessage once
// its text has moved to another number; it has no message of its own.
constexpr uint32_t kEntryDeleted = 1, kEntryPlaceholder = 2;
// Seven bytes in front of each message of a native store. They lie outside the range of the entry,
// so WriteLive has to put them back.
constexpr char kNativeSeparator[] = "\x01\x01\x01\x01\x01\r\n";
// Sender of the "From " line of a message without a sender header.
constexpr char kPlaceholderSender[] = "unknown@mailbox.invalid";

// The place of one message in the file behind Store::fd, as absolute offsets. A mailbox entry
// starts at its "From " line, a native one just after its separator line. With native text "A:
// b\r\n\r\nhi\r\n" at the top of a file, the separator fills 0 to 6, start is 7, headerEnd is 15
// and size is 12.
struct Entry {
  int64_t start = 0;
  // Offset just past the blank line that ends the headers; 0 while no such line has been found.
  int64_t headerEnd = 0;
  int64_t size = 0;
  uint32_t flags = 0;
  std::vector<std::pair<std::string, std::string>> headers;
};

// State behind one handle. OpenStore fills it, a rewrite closes the files and fills it again in
// place, and DestroyStore frees it. `entries` must match the contents of `fd`, so whatever changes
// the file also has to update the index.
struct Store {
  // The message that GetStoredMessage reuses when the caller asks for no copy of its own; -1 until
  // the first such call. The store owns it, and DestroyStore deletes it.
  int32_t internalMessage = -1;
  int fd = -1;      // the file worked on: the store file, or the temporary file of a compressed store
  int pathFd = -1;  // the store file, holding the store's share of it while the store is open
  // The open mode, with the form bits corrected to what the file turned out to hold.
  uint32_t mode = 0;
  uint32_t state = 0;
  std::vector<Entry> entries;  // message number n is entries[n - 1]
  int64_t indexedEnd = 0;      // the end of the file as last indexed
  // Text of the message last read, kept here while ImportMessageExA works from its memory.
  std::string text;
  // Used by compressed stores only: the record written in front of the bzip2 stream.
  CompressedStoreHeader header{};
  std::string path;
  // Empty unless the store is compressed; CloseFiles removes the file it names.
  std::string tempPath;
};

// A handle is g_storeBase plus the index into this array. The frame mutex guards the array, the
// taken slots and the base.
std::array<std::unique_ptr<Store>, 256> g_stores;
// Slots taken by an open store or by an open still in progress (whose store is
// not in g_stores yet), so that two opens never share a slot.
std::array<bool, 256> g_slotTaken{};
// Negative until the first open picks a base; from then on it stays, because handles already given
// out depend on it.
int32_t g_storeBase = -1;

bool IsMailbox(const Store* s) { return s->mode & MIME_STORAGE_MAILBOX; }
bool CanWrite(const Store* s) { return s->mode & (MIME_STORAGE_WRITE | MIME_STORAGE_CREATE); }
// A locked store shares nothing; a read-only store shares reading only; a store open
// for writing shares reading and writing.
unsigned ShareOf(uint32_t mode) {
  // The lock bit is tested first, so it outweighs the write bits.
  if (mode & MIME_STORAGE_LOCK) return kShareAlone;
  return (mode & (MIME_STORAGE_WRITE | MIME_STORAGE_CREATE)) ? kShareWrite : kShareRead;
}

// The mutex covers the lookup alone, not the use of the store afterwards. The pointer stays good
// until DestroyStore resets the slot.
Store* FindStore(int32_t handle) {
  std::lock_guard lock(MimeFrame().Mutex());
  // Unsigned subtraction lets one comparison reject handles on both sides of the range: with base
  // 0x810, handle 0x80F gives 0xFFFFFFFF, which is no valid index.
  const uint32_t index = static_cast<uint32_t>(handle) - static_cast<uint32_t>(g_storeBase);
  if (g_storeBase < 0 || index >= g_stores.size() || !g_stores[index]) {
    SetError(QZ_ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return g_stores[index].get();
}

SystemTime NowUtc() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm t{};
  gmtime_r(&now.tv_sec, &t);
  // tm counts years from 1900 and months from 0. The weekday comes before the day of the month in
  // SystemTime.
  return SystemTime{static_cast<uint16_t>(t.tm_year + 1900), static_cast<uint16_t>(t.tm_mon + 1),
                    static_cast<uint16_t>(t.tm_wday), static_cast<uint16_t>(t.tm_mday),
                    static_cast<uint16_t>(t.tm_hour), static_cast<uint16_t>(t.tm_min),
                    static_cast<uint16_t>(t.tm_sec), static_cast<uint16_t>(now.tv_nsec / 1000000)};
}

std::string TempFolder() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

// "a/b" gives "a", "/b" gives "/" and a bare "b" gives ".", so the result can be used as a folder
// in each case.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A new empty file "<folder>/~QZXXXXXX".
bool MakeStoreTemp(const std::string& folder, std::string& name) {
  std::string pattern = folder + "/~QZXXXXXX";
  // mkstemp fills in the X characters in place and creates the file, which reserves the name. The
  // descriptor is closed because callers open the file again by name.
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return false;
  close(fd);
  name = pattern;
  return true;
}

// Reads from `from` to the end of the file. pread leaves the file position alone, and a short read
// just leads to another round; only a read of 0 bytes ends the loop.
bool ReadAll(int fd, std::string& out, int64_t from = 0) {
  out.clear();
  char buffer[65536];
  int64_t offset = from;
  while (true) {
    const ssize_t n = pread(fd, buffer, sizeof buffer, offset);
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buffer, static_cast<size_t>(n));
    offset += n;
  }
}

// pwrite may take fewer bytes than offered, so the rest is offered again at the advanced offset.
// After a failure part of the data may already be in the file.
bool WriteAllAt(int fd, std::string_view data, int64_t offset) {
  while (!data.empty()) {
    const ssize_t n = pwrite(fd, data.data(), data.size(), offset);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
    offset += n;
  }
  return true;
}

// Gives -1 when the size can't be read, which callers must tell apart from an empty file.
int64_t FileSize(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// ---- bzip2 ---------------------------------------------------------------

// Compresses `source` into `target`, preceded by the store header.
uint32_t CompressFile(const std::string& source, const std::string& target, const CompressedStoreHeader& header) {
  FILE* in = std::fopen(source.c_str(), "rb");
  if (!in) return QZ_ERROR_FILE_NOT_FOUND;
  FILE* out = std::fopen(target.c_str(), "wb");
  if (!out) {
    std::fclose(in);
    return QZ_ERROR_FILE_NOT_CREATED;
  }
  uint32_t error = 0;
  if (std::fwrite(&header, sizeof header, 1, out) != 1) error = QZ_ERROR_FILE_WRITE_FAILED;
  // A zeroed bz_stream selects the library's default allocator. It also lets BZ2_bzCompressEnd
  // below run when the initialisation was skipped or failed, since it then finds no state to free.
  bz_stream bz{};
  // The 7 asks for blocks of 700,000 bytes; the zeros mean no progress output and the default work
  // factor.
  if (!error && BZ2_bzCompressInit(&bz, 7, 0, 0) != BZ_OK) error = QZ_ERROR_INVALID_FILE_TYPE;
  char inBuf[4096], outBuf[4096];
  bool finished = false;
  while (!error && !finished) {
    const size_t n = std::fread(inBuf, 1, sizeof inBuf, in);
    if (std::ferror(in)) {
      error = QZ_ERROR_FILE_READ_FAILED;
      break;
    }
    // A short read marks the last piece. A source of exactly 8192 bytes is read as 4096, 4096 and
    // 0, and the empty third piece carries BZ_FINISH; an empty source likewise still yields a
    // complete stream.
    const bool last = n < sizeof inBuf;
    bz.next_in = inBuf;
    bz.avail_in = static_cast<unsigned>(n);
    // One piece of input may need several rounds, because each round can put out at most 4096
    // bytes. With BZ_RUN the loop ends when the input is used up, with BZ_FINISH only at
    // BZ_STREAM_END or an error.
    do {
      bz.next_out = outBuf;
      bz.avail_out = sizeof outBuf;
      const int r = BZ2_bzCompress(&bz, last ? BZ_FINISH : BZ_RUN);
      if (r < 0) {
        error = QZ_ERROR_INVALID_FILE_TYPE;
        break;
      }
      const size_t produced = sizeof outBuf - bz.avail_out;
      if (produced && std::fwrite(outBuf, 1, produced, out) != produced) {
        error = QZ_ERROR_FILE_WRITE_FAILED;
        break;
      }
      if (r == BZ_STREAM_END) finished = true;
    } while (!error && !finished && (bz.avail_in > 0 || last));
  }
  BZ2_bzCompressEnd(&bz);
  std::fclose(in);
  // fclose writes out what stdio still buffers, so a full disk may show up only here. An earlier
  // error keeps precedence.
  if (std::fclose(out) != 0 && !error) error = QZ_ERROR_FILE_WRITE_FAILED;
  if (error) std::remove(target.c_str());
  return error;
}

// Decompresses the store file `source` into `target`; `header` receives its first 52 bytes.
uint32_t DecompressFile(const std::string& source, const std::string& target, CompressedStoreHeader& header) {
  FILE* in = std::fopen(source.c_str(), "rb");
  // errno separates a missing file from one that exists but can't be opened.
  if (!in) return errno == ENOENT ? QZ_ERROR_FILE_NOT_FOUND : QZ_ERROR_ACCESS_DENIED;
  FILE* out = std::fopen(target.c_str(), "wb");
  if (!out) {
    std::fclose(in);
    return QZ_ERROR_FILE_NOT_CREATED;
  }
  uint32_t error = 0;
  // The file must hold a whole header with the right magic; the bzip2 stream begins directly after
  // it, where the reading now stands.
  if (std::fread(&header, sizeof header, 1, in) != 1 || header.magic != kStoreMagic) error = QZ_ERROR_INVALID_FILE_TYPE;
  bz_stream bz{};
  if (!error && BZ2_bzDecompressInit(&bz, 0, 0) != BZ_OK) error = QZ_ERROR_INVALID_FILE_TYPE;
  char inBuf[4096], outBuf[4096];
  bool finished = false;
  while (!error && !finished) {
    const size_t n = std::fread(inBuf, 1, sizeof inBuf, in);
    if (std::ferror(in)) {
      error = QZ_ERROR_FILE_READ_FAILED;
      break;
    }
    if (n == 0) {
      error = QZ_ERROR_INVALID_FILE_TYPE;  // the stream ended early
      break;
    }
    bz.next_in = inBuf;
    bz.avail_in = static_cast<unsigned>(n);
    // A few input bytes can expand to far more than one output buffer, so the same input is
    // offered until it is used up. Bytes that follow the end of the stream are ignored.
    while (!error && !finished && bz.avail_in > 0) {
      bz.next_out = outBuf;
      bz.avail_out = sizeof outBuf;
      const int r = BZ2_bzDecompress(&bz);
      if (r != BZ_OK && r != BZ_STREAM_END) {
        error = QZ_ERROR_INVALID_FILE_TYPE;
        break;
      }
      const size_t produced = sizeof outBuf - bz.avail_out;
      if (produced && std::fwrite(outBuf, 1, produced, out) != produced) error = QZ_ERROR_FILE_WRITE_FAILED;
      if (r == BZ_STREAM_END) finished = true;
    }
  }
  BZ2_bzDecompressEnd(&bz);
  std::fclose(in);
  if (std::fclose(out) != 0 && !error) error = QZ_ERROR_FILE_WRITE_FAILED;
  // The target is removed only after it has been closed, and a partly unpacked file is not left
  // behind.
  if (error) std::remove(target.c_str());
  return error;
}

// ---- index -----------------------------------------------------------------

bool IsSeparatorAt(const std::string& data, size_t pos, bool mailbox) {
  // compare() clips the range at the end of the data, so a tail shorter than five bytes simply
  // doesn't match. `pos` must not exceed the data size.
  if (mailbox) return data.compare(pos, 5, "From ") == 0;
  return data.compare(pos, 5, "\x01\x01\x01\x01\x01") == 0;
}

// Reads and unfolds the header block of an entry into its (name, value) list.
void LoadHeaders(Store* s, Entry& e) {
  e.headers.clear();
  // Without a blank line the whole entry counts as headers.
  const int64_t end = e.headerEnd ? e.headerEnd : e.start + e.size;
  std::string raw(static_cast<size_t>(std::max<int64_t>(end - e.start, 0)), '\0');
  if (!raw.empty() && pread(s->fd, raw.data(), raw.size(), e.start) != static_cast<ssize_t>(raw.size())) return;
  std::string_view block = raw;
  if (IsMailbox(s)) {
    // The first line of a mailbox entry is its "From " line, which is no header and is cut off; an
    // entry with just that line has no headers.
    const size_t lf = block.find('\n');
    block = lf == std::string_view::npos ? std::string_view{} : block.substr(lf + 1);
  }
  std::string unfolded;
  // Unfolding: a line break before a space or tab becomes a space, and the white space after it
  // stays. "Subject: a\r\n b\r\n" turns into "Subject: a  b\n", with two spaces.
  for (size_t i = 0; i < block.size(); ++i) {
    char c = block[i];
    // CR LF is a line break; a CR alone becomes a space, as a tab does.
    if (c == '\r' && i + 1 < block.size() && block[i + 1] == '\n') continue;
    if (c == '\r') c = ' ';
    if (c == '\n' && i + 1 < block.size() && (block[i + 1] == ' ' || block[i + 1] == '\t')) c = ' ';
    if (c == '\t') c = ' ';
    unfolded += c;
  }
  size_t pos = 0;
  while (pos < unfolded.size()) {
    size_t lf = unfolded.find('\n', pos);
    if (lf == std::string::npos) lf = unfolded.size();
    const std::string_view line(unfolded.data() + pos, lf - pos);
    pos = lf + 1;
    const size_t colon = line.find(':');
    // Lines without a colon are passed over, the blank line at the end of the block among them.
    if (colon == std::string_view::npos) continue;
    // The split is at the first colon, so a value may contain more of them. Repeated headers are
    // all kept, in file order.
    e.headers.emplace_back(std::string(TrimView(line.substr(0, colon))), std::string(TrimView(line.substr(colon + 1))));
  }
}

// Indexes the file from `offset` (a line start); offset 0 starts a new index.
bool IndexFrom(Store* s, int64_t offset) {
  if (offset == 0) s->entries.clear();
  std::string data;
  if (!ReadAll(s->fd, data, offset)) {
    SetError(QZ_ERROR_FILE_READ_FAILED);
    return false;
  }
  const bool mailbox = IsMailbox(s);
  const size_t firstNew = s->entries.size();
  // The entry still looking for the empty line that ends its headers, or -1.
  int64_t searching = -1;
  // The last known entry may have been indexed before its blank line was there, so the search goes
  // on for it in the new data.
  if (!s->entries.empty() && s->entries.back().headerEnd == 0) searching = static_cast<int64_t>(s->entries.size()) - 1;
  size_t lineStart = 0;
  size_t i = 0;
  while (i < data.size()) {
    // Separators count at the start of a line only; the same bytes within a line are plain text.
    if (i == lineStart && IsSeparatorAt(data, i, mailbox)) {
      const int64_t separator = offset + static_cast<int64_t>(i);
      size_t next = i + 5;
      int64_t start = separator;
      // In native form the scan jumps over the whole separator line and the message starts behind
      // it. In a mailbox the line belongs to the entry, so only "From " is skipped and the line
      // then ends like others.
      if (!mailbox) {
        const size_t lf = data.find('\n', i);
        next = lf == std::string::npos ? data.size() : lf + 1;
        start = offset + static_cast<int64_t>(next);
        lineStart = next;
      }
      // The size of an entry is known only when the next separator turns up. Line breaks in front
      // of that separator belong to the earlier message.
      if (!s->entries.empty()) s->entries.back().size = separator - s->entries.back().start;
      Entry e;
      e.start = start;
      s->entries.push_back(std::move(e));
      searching = static_cast<int64_t>(s->entries.size()) - 1;
      i = next;
      continue;
    }
    if (data[i] == '\n') {
      // A blank line is a lone LF or CR LF.
      const bool empty = i == lineStart || (i == lineStart + 1 && data[lineStart] == '\r');
      if (empty && searching >= 0) {
        Entry& e = s->entries[static_cast<size_t>(searching)];
        // A blank line that is the very first line of an entry does not end its headers; the
        // search goes on to the next one.
        if (offset + static_cast<int64_t>(lineStart) > e.start) {
          e.headerEnd = offset + static_cast<int64_t>(i) + 1;
          searching = -1;
        }
      }
      lineStart = i + 1;
    }
    ++i;
  }
  const int64_t end = offset + static_cast<int64_t>(data.size());
  s->indexedEnd = end;
  // The last entry has no separator after it and runs to the end of the data.
  if (!s->entries.empty()) s->entries.back().size = end - s->entries.back().start;
  // Header blocks of the new entries, and of the last old one, which may have grown.
  for (size_t k = firstNew > 0 ? firstNew - 1 : 0; k < s->entries.size(); ++k) {
    Entry& e = s->entries[k];
    // A placeholder has no headers of its own, whatever range the scan has given it.
    if (e.flags & kEntryPlaceholder) continue;
    // A header end beyond the entry counts as not found, so LoadHeaders stays within the entry.
    if (e.headerEnd > e.start + e.size) e.headerEnd = 0;
    LoadHeaders(s, e);
  }
  return true;
}

// ---- opening and closing -----------------------------------------------------

// Opens the store file with the access and sharing of `mode`, or takes `heldFd`, a
// file a rewrite has just put in the store's place, held alone. A created store
// is emptied only while it is held alone, so a refused open changes nothing and
// no open empties a store another handle holds.
bool OpenStoreFile(Store* s, uint32_t mode, bool creating, int heldFd) {
  int fd = heldFd;
  if (fd < 0) {
    // A store opened for writing is created if it is missing. O_TRUNC is not asked for, since the
    // file may be emptied only once it is held alone.
    const int flags = (mode & (MIME_STORAGE_WRITE | MIME_STORAGE_CREATE)) ? O_RDWR | O_CREAT : O_RDONLY;
    fd = OpenSharedFile(s->path, flags, creating ? kShareAlone : ShareOf(mode));
    if (fd < 0 || (creating && ftruncate(fd, 0) != 0)) {
      // errno is saved first because close() may change it.
      const int error = errno;
      if (fd >= 0) ::close(fd);
      SetError(creating ? QZ_ERROR_FILE_NOT_CREATED
               : (error == ENOENT || error == ENOTDIR) ? QZ_ERROR_FILE_NOT_FOUND
                                                       : QZ_ERROR_ACCESS_DENIED);
      return false;
    }
  }
  // Creation and rewriting hold the file alone up to here; now the share drops to what the mode
  // calls for.
  KeepStoreShare(fd, ShareOf(mode));
  // Set before the duplication can fail, so that CloseFiles finds the descriptor and closes it.
  s->pathFd = fd;
  // A second descriptor lets OpenStore close `fd` and point it at a temporary file while `pathFd`
  // stays open.
  s->fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (s->fd < 0) {
    SetError(QZ_ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

// Leaves path, mode, entries and header alone, which RewriteAlone needs to open the store again.
// The fields are reset as they are closed, so a second call does nothing.
void CloseFiles(Store* s) {
  if (s->fd >= 0) ::close(s->fd);
  s->fd = -1;
  if (s->pathFd >= 0) ::close(s->pathFd);
  s->pathFd = -1;
  if (!s->tempPath.empty()) std::remove(s->tempPath.c_str());
  s->tempPath.clear();
  s->state &= ~kStateTemp;
}

// Opens the store file of `s->path` (detecting the form) and indexes it; `heldFd`
// as for OpenStoreFile.
bool OpenStore(Store* s, uint32_t mode, bool creating, int heldFd = -1) {
  // Failures from here on return without tidying up; OpenMessageStoreA calls CloseFiles for that.
  if (!OpenStoreFile(s, mode, creating, heldFd)) return false;
  s->mode = mode;
  const int64_t size = FileSize(s->fd);
  // An empty file shows no form, so the one in `mode` is kept. That is how a new store gets its
  // form, and how a mailbox stays one after all its messages have been purged.
  if (size > 0) {
    unsigned char head[5];
    const ssize_t n = pread(s->fd, head, 5, 0);
    if (n < 0) {
      SetError(QZ_ERROR_ACCESS_DENIED);
      return false;
    }
    uint32_t form;
    if (n < 5) {
      SetError(QZ_ERROR_INVALID_FILE_TYPE);
      return false;
    } else if (std::memcmp(head, "From ", 5) == 0) {
      form = MIME_STORAGE_MAILBOX;
    } else if (std::memcmp(head, "\x01\x01\x01\x01\x01", 5) == 0) {
      form = 0;
    } else if (std::memcmp(head, "\xC1\xB6\x28\x9F", 4) == 0) {
      form = MIME_STORAGE_COMPRESS;
    } else {
      SetError(QZ_ERROR_INVALID_FILE_TYPE);
      return false;
    }
    // The form found in the file overrides the one the caller asked for.
    s->mode = (mode & ~kFormBits) | form;
  }
  if (s->mode & MIME_STORAGE_COMPRESS) {
    // A compressed store holds native text; it is worked on in a temporary file,
    // while the store file stays open to hold the store's share.
    s->mode &= ~static_cast<uint32_t>(MIME_STORAGE_MAILBOX);
    ::close(s->fd);
    // Cleared at once, because the steps below can fail and CloseFiles would otherwise close the
    // same number twice.
    s->fd = -1;
    if (!MakeStoreTemp(TempFolder(), s->tempPath)) {
      SetError(QZ_ERROR_FILE_NOT_CREATED);
      return false;
    }
    s->state |= kStateTemp;
    // A new or empty file has no stream to unpack; it starts with a fresh header and an empty
    // temporary file.
    if (!creating && size > 0) {
      if (const uint32_t error = DecompressFile(s->path, s->tempPath, s->header)) {
        SetError(error);
        return false;
      }
    } else {
      s->header = CompressedStoreHeader{};
      s->header.magic = kStoreMagic;
      s->header.version = kStoreVersion;
      s->header.created = NowUtc();
      s->header.written = s->header.created;
    }
    s->fd = ::open(s->tempPath.c_str(), (CanWrite(s) ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (s->fd < 0) {
      SetError(QZ_ERROR_ACCESS_DENIED);
      return false;
    }
  }
  return IndexFrom(s, 0);
}

// The files are closed before the slot is released, so a new open can't take the slot while the
// old store is still closing. `s` is freed here and must not be used by the caller afterwards.
void DestroyStore(int32_t handle, Store* s) {
  if (s->internalMessage != -1) DeleteMessage(s->internalMessage);
  CloseFiles(s);
  std::lock_guard lock(MimeFrame().Mutex());
  const uint32_t index = static_cast<uint32_t>(handle) - static_cast<uint32_t>(g_storeBase);
  g_stores[index].reset();
  g_slotTaken[index] = false;
}

// ---- rewriting -------------------------------------------------------------

// Writes the live messages of the store into `target` (native or mailbox form); a
// failure deletes `target`.
bool WriteLive(Store* s, const std::string& target) {
  std::string data;
  // The offsets in the entries refer to this file from its start, so it is read whole.
  if (!ReadAll(s->fd, data, 0)) {
    SetError(QZ_ERROR_FILE_READ_FAILED);
    std::remove(target.c_str());
    return false;
  }
  std::string out;
  // Messages are written in number order, not in file order. That is how a replaced message, whose
  // text was appended at the end, gets back to its old position.
  for (const Entry& e : s->entries) {
    if (e.size == 0 || (e.flags & kEntryDeleted)) continue;
    // A mailbox entry brings its own "From " line along; a native one needs its separator again.
    if (!IsMailbox(s)) out += kNativeSeparator;
    out.append(data, static_cast<size_t>(e.start), static_cast<size_t>(e.size));
  }
  if (WriteWholeFile(target, out) != WholeFileWrite::Written) {
    SetError(QZ_ERROR_FILE_WRITE_FAILED);
    std::remove(target.c_str());
    return false;
  }
  return true;
}

// Rewrites a store that holds its file alone.
bool RewriteAlone(Store* s) {
  const bool compressed = s->mode & MIME_STORAGE_COMPRESS;
  // Messages that handles closed since appended to the store file are indexed too, so
  // that the rewrite keeps them.
  const int64_t size = compressed ? s->indexedEnd : FileSize(s->fd);
  // The temporary file of a compressed store belongs to this handle alone, so its indexed end is
  // taken as its size. For the others only the new tail is read: with indexedEnd 300 and a size of
  // 420, 120 bytes are indexed and the deletion marks of earlier entries survive.
  if (size < 0 || (size > s->indexedEnd && !IndexFrom(s, s->indexedEnd))) {
    SetError(QZ_ERROR_FILE_READ_FAILED);
    return false;
  }
  std::string temp;
  // The file that will take the store's place is made in the store's own folder. For a compressed
  // store that is the packed file made further down, and this one just holds the plain text.
  if (!MakeStoreTemp(compressed ? TempFolder() : FolderOf(s->path), temp)) {
    SetError(QZ_ERROR_FILE_NOT_CREATED);
    return false;
  }
  if (!WriteLive(s, temp)) return false;
  if (compressed) {
    // Only the time of writing changes; the time of creation goes over from the old header.
    s->header.written = NowUtc();
    std::string packed;
    if (!MakeStoreTemp(FolderOf(s->path), packed)) {
      std::remove(temp.c_str());
      SetError(QZ_ERROR_FILE_NOT_CREATED);
      return false;
    }
    const uint32_t error = CompressFile(temp, packed, s->header);
    std::remove(temp.c_str());
    if (error) {
      std::remove(packed.c_str());
      SetError(error);
      return false;
    }
    temp = packed;
  }
  // Replace the store file in one step: a failure leaves the old file whole and the
  // store open as it was.
  const int replaced = ReplaceSharedFile(temp, s->path, s->pathFd, kShareAlone);
  if (replaced < 0) {
    std::remove(temp.c_str());
    SetError(QZ_ERROR_FILE_NOT_CREATED);
    return false;
  }
  // From here the old descriptors are closed, so a failure below can no longer return to the
  // earlier state.
  CloseFiles(s);
  s->state &= ~(kStateDeleted | kStateRewrite);
  const CompressedStoreHeader header = s->header;
  // The file now exists with its contents, so the create bit is dropped. OpenMessageStoreA added
  // the write bit beside it, and the store stays writable.
  const uint32_t mode = s->mode & ~static_cast<uint32_t>(MIME_STORAGE_CREATE);
  // Indexing starts afresh and numbers close up: with message 2 of 5 deleted, the old 3 becomes 2
  // and the last number is 4.
  if (!OpenStore(s, mode, false, replaced)) return false;
  if (compressed) s->header = header;
  return true;
}

// Rewrites the store (see RewriteAlone) when it has deletions or is marked for
// rewriting. The store is held alone meanwhile: while another handle holds it, the
// rewrite is refused as a failed move, and the store stays as it was.
bool Rewrite(Store* s) {
  // Without pending changes this succeeds before write access is tested, even on a read-only
  // store.
  if (!(s->state & (kStateDeleted | kStateRewrite))) return true;
  if (!CanWrite(s)) {
    SetError(QZ_ERROR_ACCESS_DENIED);
    return false;
  }
  const unsigned share = ShareOf(s->mode);
  if (!TakeStoreShare(s->pathFd, kShareAlone, share)) {
    SetError(QZ_ERROR_FILE_NOT_CREATED);
    return false;
  }
  if (RewriteAlone(s)) return true;
  // After a failure the store goes back to its normal share, so that others can open it again.
  // After a success OpenStoreFile has already done so.
  if (s->pathFd >= 0) KeepStoreShare(s->pathFd, share);
  return false;
}

// mboxrd: a line that begins with any number of '>' and "From " gets one more '>'.
std::string EscapeFromLines(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  bool lineStart = true;
  for (size_t i = 0; i < text.size(); ++i) {
    if (lineStart) {
      size_t k = i;
      while (k < text.size() && text[k] == '>') ++k;
      // "From x" becomes ">From x" and ">From x" becomes ">>From x", so UnescapeFromLines can tell
      // the two apart. A line such as "> hi" stays as it is.
      if (text.compare(k, 5, "From ") == 0) out += '>';
    }
    out += text[i];
    lineStart = text[i] == '\n';
  }
  return out;
}

// The reverse of EscapeFromLines: ">>From x" becomes ">From x". The separator line of an entry has
// no '>' in front and passes through unchanged.
std::string UnescapeFromLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool lineStart = true;
  for (size_t i = 0; i < text.size(); ++i) {
    if (lineStart && text[i] == '>') {
      size_t k = i;
      while (k < text.size() && text[k] == '>') ++k;
      if (text.compare(k, 5, "From ") == 0) ++i;  // drop one '>'
    }
    out += text[i];
    lineStart = text[i] == '\n';
  }
  return out;
}

// Writes the message as one record at the end of the file, indexes it and returns its number, or
// -1 with the error set. Compressed stores take the native path here, because OpenStore has
// cleared their mailbox bit.
int32_t AppendMessage(Store* s, int32_t hMessage) {
  // The separator line comes first: reading the date of a mailbox message gives the
  // message its "Date" header when it has none, and the stored text must carry it.
  std::string separator = kNativeSeparator;
  if (IsMailbox(s)) {
    char sender[256] = "";
    const int32_t found = GetMessageSenderA(hMessage, sender, sizeof sender);
    // The placeholder stands in only when the message has no sender; a negative result leaves the
    // sender empty.
    const std::string from = found == 0 ? kPlaceholderSender : found > 0 ? sender : "";
    const char* date = GetMessageDateA(hMessage, 0);
    // Used when the message gives no date at all. A date that can't be parsed goes into the line
    // as it stands.
    std::string when = "Sat, Jan  1 12:00:00 2000";
    if (date) {
      const auto parsed = ParseDate(date, false);
      when = parsed ? AscTimeLocal(parsed->seconds) : std::string(date);
    }
    // White space at the end of the date is stripped below, so that the line ends in exactly one
    // CR LF.
    separator = "From " + from + "  " + when;
    while (!separator.empty() && IsSpace(static_cast<unsigned char>(separator.back()))) separator.pop_back();
    separator += "\r\n";
  }
  std::string text;
  if (!RenderMessage(hMessage, MIME_OPTION_ALLHEADERS, text)) return -1;
  if (text.empty()) {
    SetError(QZ_ERROR_NO_MESSAGE_TEXT);
    return -1;
  }
  // The record goes to the real end of the file, which may lie beyond indexedEnd if another handle
  // has appended.
  const int64_t end = FileSize(s->fd);
  if (end < 0) {
    SetError(QZ_ERROR_FILE_READ_FAILED);
    return -1;
  }
  std::string record;
  if (IsMailbox(s)) {
    if (end > 0) {
      char last = 0;
      if (pread(s->fd, &last, 1, end - 1) != 1) {
        SetError(QZ_ERROR_FILE_READ_FAILED);
        return -1;
      }
      // A "From " line counts only at a line start, so an unfinished last line is closed first.
      if (last != '\n') record += "\r\n";
    }
    // Only the message text is escaped. The separator is added afterwards and must stay a plain
    // "From " line.
    text = EscapeFromLines(text);
  }
  record += separator;
  record += text;
  // A mailbox record ends with a blank line, a native one with a single line break. Mailbox text
  // ending in "hi\r\n" has one break and gets one more; text ending in a lone LF counts as having
  // none.
  const size_t wanted = IsMailbox(s) ? 2 : 1;
  auto trailingBreaks = [&]() {
    size_t n = 0, i = record.size();
    while (i >= 2 && record.compare(i - 2, 2, "\r\n") == 0) {
      ++n;
      i -= 2;
    }
    return n;
  };
  while (trailingBreaks() < wanted) record += "\r\n";
  // A CR LF put in front finishes the earlier message and is left out of the scan. With the file
  // ending at 100 inside a line, indexing starts at 102; from 100 that CR LF would look like a
  // blank line.
  const int64_t appendAt = end + (record.compare(0, 2, "\r\n") == 0 && IsMailbox(s) ? 2 : 0);
  if (!WriteAllAt(s->fd, record, end)) {
    SetError(QZ_ERROR_FILE_WRITE_FAILED);
    return -1;
  }
  if (!IndexFrom(s, appendAt)) return -1;
  // The text of a compressed store is so far only in the temporary file; the mark makes
  // CloseMessageStore write it back.
  if (s->state & kStateTemp) s->state |= kStateRewrite;
  return static_cast<int32_t>(s->entries.size());
}

}  // namespace

void CloseAllStores() {
  // The handles are gathered under the mutex and closed after its release, because closing takes
  // the mutex itself and may rewrite files. Deletions alone don't cause a rewrite here, as no
  // purge is asked for.
  std::vector<int32_t> handles;
  {
    std::lock_guard lock(MimeFrame().Mutex());
    for (size_t i = 0; i < g_stores.size(); ++i)
      if (g_stores[i]) handles.push_back(g_storeBase + static_cast<int32_t>(i));
  }
  for (const int32_t handle : handles) CloseMessageStore(handle, 0);
}

// Reserves a slot, opens and indexes the file without holding the mutex, and then publishes the
// store. Returns its handle, or -1.
int32_t OpenMessageStoreA(const char* lpszFileName, uint32_t dwOpenMode) {
  if (!lpszFileName || !*lpszFileName) {
    SetError(QZ_ERROR_FILE_NOT_FOUND);
    return -1;
  }
  auto& frame = MimeFrame();
  size_t index = 0;
  auto store = std::make_unique<Store>();
  {
    std::lock_guard lock(frame.Mutex());
    if (frame.InitCount() == 0) return -1;
    if (g_storeBase < 0) {
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      // The base lies between 0x800 and 0x8FF, so with 256 slots the highest handle possible is
      // 0x9FE.
      g_storeBase = static_cast<int32_t>(((now.tv_sec * 1000 + now.tv_nsec / 1000000) & 0xFF) + 0x800);
    }
    while (index < g_stores.size() && g_slotTaken[index]) ++index;
    if (index == g_stores.size()) {
      SetError(QZ_ERROR_NO_HANDLES);
      return -1;
    }
    // Taken before the mutex is released, since opening a large store can take a while and other
    // threads may open stores meanwhile.
    g_slotTaken[index] = true;
  }
  char full[PATH_MAX];
  const std::string name(lpszFileName);
  // Only the folder is resolved, because the file itself need not exist yet. The full path keeps
  // later rewrites on the same file if the working directory changes. A folder that can't be
  // resolved leaves the name as given.
  if (realpath(FolderOf(name).c_str(), full))
    store->path = std::string(full) + "/" + name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
  else
    store->path = name;
  if (dwOpenMode & MIME_STORAGE_CREATE) dwOpenMode |= MIME_STORAGE_WRITE;
  if (!OpenStore(store.get(), dwOpenMode, (dwOpenMode & MIME_STORAGE_CREATE) != 0)) {
    // The error is kept aside while the files are closed and the slot is given back.
    const uint32_t error = GetLastError();
    CloseFiles(store.get());
    {
      std::lock_guard lock(frame.Mutex());
      g_slotTaken[index] = false;
    }
    SetError(error);
    return -1;
  }
  std::lock_guard lock(frame.Mutex());
  // The store becomes visible to FindStore only now, when it is fully open and indexed.
  g_stores[index] = std::move(store);
  SetError(0);
  return g_storeBase + static_cast<int32_t>(index);
}

// The handle is gone afterwards even when 0 is returned because the rewrite failed. Without
// bPurgeMessages deletions are normally forgotten, but a rewrite that is due for another reason
// drops the deleted messages as well.
int32_t CloseMessageStore(int32_t hStorage, int32_t bPurgeMessages) {
  Store* s = FindStore(hStorage);
  if (!s) return 0;
  bool ok = true;
  // A purge rewrites only a store that has something to drop or to write.
  if (s->state & (kStateRewrite | (bPurgeMessages ? kStateDeleted : 0))) ok = Rewrite(s);
  // Kept because the calls made while destroying the store may set another error.
  const uint32_t error = GetLastError();
  DestroyStore(hStorage, s);
  if (!ok) {
    SetError(error);
    return 0;
  }
  SetError(0);
  return 1;
}

// The result and lpnLastMessage differ once something is deleted: with one of five messages
// deleted they are 4 and 5. Loops over the store must run to the last number, not to the count.
int32_t GetStoredMessageCount(int32_t hStorage, int32_t* lpnLastMessage) {
  Store* s = FindStore(hStorage);
  if (!s) return -1;
  int32_t live = 0;
  for (const Entry& e : s->entries)
    if (!(e.flags & (kEntryDeleted | kEntryPlaceholder))) ++live;
  if (lpnLastMessage) *lpnLastMessage = static_cast<int32_t>(s->entries.size());
  return live;
}

// Reads the message's range from the file and imports it into a message object, whose handle is
// returned. With MIME_COPY_STORED_MESSAGE the caller gets a new message; otherwise the store's
// internal one is used, and the next such call fills it again.
int32_t GetStoredMessage(int32_t hStorage, int32_t nMessage, uint32_t dwOptions) {
  Store* s = FindStore(hStorage);
  if (!s) return -1;
  if (nMessage < 1 || nMessage > static_cast<int32_t>(s->entries.size())) {
    SetError(QZ_ERROR_INVALID_MESSAGE_NUMBER);
    return -1;
  }
  const Entry& e = s->entries[static_cast<size_t>(nMessage) - 1];
  if (e.flags & kEntryDeleted) {
    SetError(QZ_ERROR_MESSAGE_DELETED);
    return -1;
  }
  s->text.assign(static_cast<size_t>(e.size), '\0');
  if (e.size > 0 && pread(s->fd, s->text.data(), s->text.size(), e.start) != static_cast<ssize_t>(e.size)) {
    SetError(QZ_ERROR_FILE_READ_FAILED);
    return -1;
  }
  // Undoes the escaping done by AppendMessage; native text is stored unescaped.
  if (IsMailbox(s)) s->text = UnescapeFromLines(s->text);
  int32_t handle;
  if (dwOptions & MIME_COPY_STORED_MESSAGE) {
    handle = CreateMessage();
  } else {
    // A caller may have deleted the internal message, so its handle is checked before it is used
    // again.
    if (s->internalMessage == -1 || !FindMessage(s->internalMessage)) s->internalMessage = CreateMessage();
    handle = s->internalMessage;
  }
  if (handle == -1) return -1;
  if (!ImportMessageExA(handle, MIME_IMPORT_MEMORY, 0, s->text.data(), static_cast<uint32_t>(s->text.size()))) {
    // A copy that failed to import would never reach the caller, so it is deleted here. The
    // internal message stays for the next call.
    if (dwOptions & MIME_COPY_STORED_MESSAGE) {
      const uint32_t error = GetLastError();
      DeleteMessage(handle);
      SetError(error);
    }
    return -1;
  }
  return handle;
}

// Searches from nMessageId onwards, that message included, and returns the first match. To find
// the next one, call again with the result plus 1. Only the headers loaded by the index are looked
// at, so the file is not read.
int32_t FindStoredMessageA(int32_t hStorage, int32_t nMessageId, const char* lpszHeader, const char* lpszValue,
                           uint32_t dwOptions) {
  Store* s = FindStore(hStorage);
  if (!s) return -1;
  if (!lpszHeader || !*lpszHeader || !lpszValue || !*lpszValue) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (nMessageId < 1 || nMessageId > static_cast<int32_t>(s->entries.size())) {
    SetError(QZ_ERROR_INVALID_MESSAGE_NUMBER);
    return -1;
  }
  const std::string_view wanted(lpszValue);
  const bool caseSensitive = dwOptions & MIME_SEARCH_CASE_SENSITIVE;
  // Setting bit 0x20 makes 'A' (0x41) and 'a' (0x61) equal.
  auto sameByte = [&](char a, char b) { return caseSensitive ? a == b : (a | 0x20) == (b | 0x20); };
  for (size_t n = static_cast<size_t>(nMessageId) - 1; n < s->entries.size(); ++n) {
    const Entry& e = s->entries[n];
    if (e.flags & kEntryDeleted) continue;
    for (const auto& [name, raw] : e.headers) {
      if (!EqualsNoCase(name, lpszHeader)) continue;
      std::string value = raw;
      if (dwOptions & MIME_SEARCH_DECODE_HEADERS) {
        std::string decoded = DecodeHeaderWords(raw, !IsStructuredHeader(name));
        // An empty decoding result leaves the raw value to be compared.
        if (!decoded.empty()) value = decoded;
      }
      bool match;
      if (dwOptions & MIME_SEARCH_PARTIAL_MATCH) {
        match = false;
        // The bound keeps the comparison inside the value: with "Hello" and "LO" the last position
        // tried is 3, where it matches if case is ignored. A value shorter than the wanted text is
        // not entered at all.
        for (size_t i = 0; !match && i + wanted.size() <= value.size(); ++i) {
          size_t k = 0;
          while (k < wanted.size() && sameByte(value[i + k], wanted[k])) ++k;
          match = k == wanted.size();
        }
      } else {
        match = caseSensitive ? value == wanted : EqualsNoCase(value, wanted);
      }
      if (match) return static_cast<int32_t>(n + 1);
    }
  }
  SetError(QZ_ERROR_MESSAGE_NOT_FOUND);
  return -1;
}

// Only marks the entry; the file is unchanged until a rewrite, and the other messages keep their
// numbers.
int32_t DeleteStoredMessage(int32_t hStorage, int32_t nMessageId) {
  Store* s = FindStore(hStorage);
  if (!s) return 0;
  if (!CanWrite(s)) {
    SetError(QZ_ERROR_ACCESS_DENIED);
    return 0;
  }
  if (nMessageId < 1 || nMessageId > static_cast<int32_t>(s->entries.size())) {
    SetError(QZ_ERROR_INVALID_MESSAGE_NUMBER);
    return 0;
  }
  Entry& e = s->entries[static_cast<size_t>(nMessageId) - 1];
  if (e.flags & kEntryDeleted) {
    SetError(QZ_ERROR_MESSAGE_DELETED);
    return 0;
  }
  e.flags |= kEntryDeleted;
  s->state |= kStateDeleted;
  return 1;
}

int32_t StoreMessage(int32_t hStorage, int32_t hMessage, uint32_t dwReserved) {
  Store* s = FindStore(hStorage);
  if (!s) return -1;
  if (hMessage == -1) {
    SetError(QZ_ERROR_INVALID_HANDLE);
    return -1;
  }
  if (dwReserved != 0) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (!CanWrite(s)) {
    SetError(QZ_ERROR_ACCESS_DENIED);
    return -1;
  }
  return AppendMessage(s, hMessage);
}

// Appends the new text and then points the old number at it, which avoids moving data inside the
// file. Replacing 2 of 3 appends number 4, entry 2 takes over its range, and entry 4 becomes a
// placeholder. The next rewrite puts the text in second place.
int32_t ReplaceStoredMessage(int32_t hStorage, int32_t nMessageId, int32_t hMessage, uint32_t dwReserved) {
  Store* s = FindStore(hStorage);
  if (!s) return 0;
  const int32_t last = static_cast<int32_t>(s->entries.size());
  if (nMessageId <= 0 || nMessageId > last + 1) {
    SetError(QZ_ERROR_INVALID_PARAMETER);
    return 0;
  }
  // One past the last number is a plain append.
  if (nMessageId == last + 1) return StoreMessage(hStorage, hMessage, dwReserved) > 0 ? 1 : 0;
  if (StoreMessage(hStorage, hMessage, dwReserved) < 0) return 0;
  // The references are taken only after StoreMessage, because adding an entry may move the whole
  // vector.
  Entry& appended = s->entries.back();
  Entry& target = s->entries[static_cast<size_t>(nMessageId) - 1];
  target.start = appended.start;
  target.headerEnd = appended.headerEnd;
  target.size = appended.size;
  // The new entry's flags come along too, so replacing a deleted message makes the number live
  // again.
  target.flags = appended.flags;
  target.headers = std::move(appended.headers);
  appended = Entry{};
  // The placeholder keeps the start of the appended text, so that a later IndexFrom can still
  // measure its range up to the next separator. The deleted flag keeps that range out of
  // WriteLive, where the text would otherwise appear twice.
  appended.start = target.start;
  appended.flags = kEntryDeleted | kEntryPlaceholder;
  // The file still holds the old text at the old place, so a plain close would bring it back at
  // the next open.
  s->state |= kStateDeleted | kStateRewrite;
  return 1;
}

int32_t FlushMessageStore(int32_t hStorage) {
  Store* s = FindStore(hStorage);
  if (!s) return 0;
  if (!CanWrite(s)) {
    SetError(QZ_ERROR_ACCESS_DENIED);
    return 0;
  }
  // Forces the rewrite even when nothing has changed. It also drops deleted messages, so numbers
  // may shift.
  s->state |= kStateRewrite;
  return Rewrite(s) ? 1 : 0;
}

int32_t PurgeMessageStore(int32_t hStorage) {
  Store* s = FindStore(hStorage);
  if (!s) return 0;
  return Rewrite(s) ? 1 : 0;
}

int32_t CopyMessageStoreA(int32_t hStorage, const char* lpszFileName) {
  Store* s = FindStore(hStorage);
  if (!s) return 0;
  if (!lpszFileName || !*lpszFileName) {
    SetError(QZ_ERROR_INVALID_FILE_NAME);
    return 0;
  }
  char full[PATH_MAX];
  std::string target(lpszFileName);
  const std::string folder = FolderOf(target);
  // Resolved in the same way as in OpenMessageStoreA, so that the two paths can be compared.
  if (realpath(folder.c_str(), full))
    target = std::string(full) + "/" + target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
  // A store can't be copied onto itself; the request turns into a purge.
  if (EqualsNoCase(target, s->path)) return PurgeMessageStore(hStorage);
  std::string temp;
  if (!MakeStoreTemp(FolderOf(target), temp)) {
    SetError(QZ_ERROR_FILE_NOT_CREATED);
    return 0;
  }
  // Reads through the store's working file, so messages appended to a compressed store but not yet
  // written back are copied too. Deleted messages are left out, while the store itself keeps its
  // marks.
  if (!WriteLive(s, temp)) return 0;
  if (s->mode & MIME_STORAGE_COMPRESS) {
    std::string packed;
    if (!MakeStoreTemp(FolderOf(target), packed)) {
      std::remove(temp.c_str());
      SetError(QZ_ERROR_FILE_NOT_CREATED);
      return 0;
    }
    // The copy carries the store's header record as it stands.
    const uint32_t error = CompressFile(temp, packed, s->header);
    std::remove(temp.c_str());
    if (error) {
      SetError(error);
      return 0;
    }
    temp = packed;
  }
  // The copy has been built under a temporary name in the target folder, so an existing target is
  // untouched until here.
  const int copied = ReplaceSharedFile(temp, target, -1, 0);
  if (copied < 0) {
    std::remove(temp.c_str());
    SetError(QZ_ERROR_FILE_NOT_CREATED);
    return 0;
  }
  ::close(copied);
  SetError(0);
  return 1;
}

// Copies each live message through an import and a new append into a native store, compressed on
// request. Returns the number of messages copied, or -1.
int32_t ConvertMessageStoreA(const char* lpszOldFile, const char* lpszNewFile, uint32_t dwReserved) {
  if (!lpszOldFile || !*lpszOldFile) {
    SetError(QZ_ERROR_INVALID_FILE_NAME);
    return -1;
  }
  const int32_t from = OpenMessageStoreA(lpszOldFile, MIME_STORAGE_READ);
  if (from == -1) return -1;
  const bool inPlace = !lpszNewFile || !*lpszNewFile;
  std::string target = inPlace ? std::string() : std::string(lpszNewFile);
  // Without a new name the result is first built in a temporary file beside the old one, which is
  // replaced only at the very end.
  if (inPlace && !MakeStoreTemp(FolderOf(lpszOldFile), target)) {
    CloseMessageStore(from, 0);
    SetError(QZ_ERROR_FILE_NOT_CREATED);
    return -1;
  }
  // Of dwReserved only the compress bit counts. The mailbox bit is not set and the target is
  // emptied, so the result is in native form.
  const uint32_t mode = MIME_STORAGE_CREATE | MIME_STORAGE_WRITE | (dwReserved & MIME_STORAGE_COMPRESS);
  const int32_t to = OpenMessageStoreA(target.c_str(), mode);
  if (to == -1) {
    const uint32_t error = GetLastError();
    CloseMessageStore(from, 0);
    if (inPlace) std::remove(target.c_str());
    SetError(error);
    return -1;
  }
  int32_t copied = 0;
  uint32_t error = 0;
  int32_t last = 0;
  GetStoredMessageCount(from, &last);
  for (int32_t n = 1; n <= last; ++n) {
    // Option 0 reuses one internal message for the whole loop, so there is nothing to delete after
    // each round.
    const int32_t h = GetStoredMessage(from, n, 0);
    if (h == -1) {
      if (GetLastError() == QZ_ERROR_MESSAGE_DELETED) continue;
      error = GetLastError();
      break;
    }
    if (StoreMessage(to, h, 0) < 0) {
      error = GetLastError();
      break;
    }
    ++copied;
  }
  CloseMessageStore(from, 0);
  // For a compressed target the close does the packing and writing, so its failure fails the
  // conversion. An error from the loop takes precedence.
  if (!CloseMessageStore(to, 0) && !error) error = GetLastError();
  if (error) {
    if (inPlace) std::remove(target.c_str());  // the old file stays as it was
    SetError(error);
    return -1;
  }
  if (inPlace) {
    // Both stores are closed by now, so neither handle still holds a share of its file.
    const int replaced = ReplaceSharedFile(target, lpszOldFile, -1, 0);
    if (replaced < 0) {
      std::remove(target.c_str());
      SetError(QZ_ERROR_FILE_NOT_CREATED);
      return -1;
    }
    ::close(replaced);
  }
  SetError(0);
  return copied;
}

// ---- wide forms ----------------------------------------------------------

namespace {
std::string Narrow(const char16_t* s) { return s ? Utf8FromUtf16(s) : std::string(); }
// Narrow turns null into an empty string; this gives the null back, so the byte forms judge it
// themselves. The pointer leads into `n`, which has to outlive the call.
const char* OrNull(const char16_t* s, const std::string& n) { return s ? n.c_str() : nullptr; }
}  // namespace

int32_t OpenMessageStoreW(const char16_t* lpszFileName, uint32_t dwOpenMode) {
  const std::string n = Narrow(lpszFileName);
  return OpenMessageStoreA(OrNull(lpszFileName, n), dwOpenMode);
}

int32_t FindStoredMessageW(int32_t hStorage, int32_t nMessageId, const char16_t* lpszHeader, const char16_t* lpszValue,
                           uint32_t dwOptions) {
  // Named variables rather than temporaries, since the pointers passed on lead into them. The
  // value is compared as UTF-8.
  const std::string h = Narrow(lpszHeader), v = Narrow(lpszValue);
  return FindStoredMessageA(hStorage, nMessageId, OrNull(lpszHeader, h), OrNull(lpszValue, v), dwOptions);
}

int32_t CopyMessageStoreW(int32_t hStorage, const char16_t* lpszFileName) {
  const std::string n = Narrow(lpszFileName);
  return CopyMessageStoreA(hStorage, OrNull(lpszFileName, n));
}

int32_t ConvertMessageStoreW(const char16_t* lpszOldFile, const char16_t* lpszNewFile, uint32_t dwReserved) {
  const std::string o = Narrow(lpszOldFile), n = Narrow(lpszNewFile);
  return ConvertMessageStoreA(OrNull(lpszOldFile, o), OrNull(lpszNewFile, n), dwReserved);
}

}  // namespace vigil::mime
