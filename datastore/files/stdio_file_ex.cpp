#include "datastore/files/stdio_file_ex.h"

#include "datastore/files/record_file.h"
#include "platform/codepage.h"
#include "platform/writable_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <new>

namespace vigil {
namespace {

constexpr size_t kReadBufferSize = 64 * 1024;
constexpr unsigned char kUtf8Bom[] = {0xEF, 0xBB, 0xBF};

}  // namespace

CStdioFileEx::CStdioFileEx()
    : m_fd(-1),
      m_bUnicode(false),
      m_nCodePage(-1),
      m_chDefault('#'),
      m_bWriteBom(true),
      m_bAtStart(true),
      m_lastError(0),
      m_readPos(0),
      m_readEnd(0),
      m_codec(-1) {}

CStdioFileEx::~CStdioFileEx() { Close(); }

void CStdioFileEx::SetCodePage(int codePage) {
  m_nCodePage = codePage;
  m_codec.SetCodePage(codePage);
}

bool CStdioFileEx::Open(const wxString& path, unsigned flags, int* error) {
  Close();
  m_bUnicode = false;
  m_lastError = 0;

  int oflags = O_CLOEXEC;
  switch (flags & 0x3) {
    case modeWrite: oflags |= O_WRONLY; break;
    case modeReadWrite: oflags |= O_RDWR; break;
    default: oflags |= O_RDONLY; break;
  }
  const bool create = (flags & modeCreate) != 0;
  const bool truncate = create && !(flags & modeNoTruncate);
  // A device or a pipe is written into: it cannot be replaced.
  const bool replace = truncate && (flags & modeReplace) && !IsSpecialFile(path);
  const bool makePrivate = (flags & modePrivate) != 0;
  if (create) oflags |= O_CREAT;
  // Checks first, emptying last: the file is never opened with O_TRUNC.
  int failed = replace ? CheckWritable(path, makePrivate) : 0;
  const wxString opened = replace ? ReplacementName(path) : path;
  if (failed == 0) {
    m_fd = ::open(static_cast<const char*>(opened.fn_str()), oflags, makePrivate ? 0600 : 0666);
    if (m_fd < 0) failed = errno;
  }
  struct stat st {};
  if (failed == 0 && ::fstat(m_fd, &st) != 0) failed = errno;
  // A folder opens for reading here but holds no text: refuse it as a file open
  // would, so an import of a wrong path is an error and not an empty file.
  if (failed == 0 && S_ISDIR(st.st_mode)) failed = EISDIR;
  // A private file that cannot be made private is not written at all.
  if (failed == 0 && makePrivate && S_ISREG(st.st_mode) && (st.st_mode & 07777) != 0600 &&
      ::fchmod(m_fd, 0600) != 0)
    failed = errno;
  if (failed == 0 && truncate && S_ISREG(st.st_mode) && ::ftruncate(m_fd, 0) != 0) failed = errno;
  if (failed != 0) {
    if (m_fd >= 0) {
      ::close(m_fd);
      m_fd = -1;
      if (replace) RemoveFile(opened);
    }
    m_lastError = failed;
    if (error) *error = m_lastError;
    return false;
  }
  if (replace) {
    m_replacedPath = path;
    m_temporaryPath = opened;
  }
  m_readBuf.resize(kReadBufferSize);
  m_readPos = m_readEnd = 0;

  if (!(flags & (modeCreate | modeWrite))) {
    unsigned char mark[2] = {0, 0};
    size_t got = 0;
    ReadRaw(mark, sizeof mark, got);
    m_bUnicode = got == 2 && mark[0] == 0xFF && mark[1] == 0xFE;
    Seek(0, begin);
  }
  m_bAtStart = true;
  return true;
}

bool CStdioFileEx::CloseDescriptor() {
  if (m_fd < 0) return true;
  const int rc = ::close(m_fd);
  m_fd = -1;
  m_readPos = m_readEnd = 0;
  if (rc != 0) {
    m_lastError = errno;
    return false;
  }
  return true;
}

bool CStdioFileEx::Close() {
  const bool closed = CloseDescriptor();
  if (m_temporaryPath.empty()) return closed;
  // Given up: the file at its path is left as it was.
  RemoveFile(m_temporaryPath);
  m_temporaryPath.clear();
  m_replacedPath.clear();
  return closed;
}

bool CStdioFileEx::Commit() {
  if (m_temporaryPath.empty()) return Close();
  bool done = CloseDescriptor();
  if (done && !RenameFileReplace(m_temporaryPath, m_replacedPath)) {
    m_lastError = errno;
    done = false;
  }
  if (done) {
    m_temporaryPath.clear();
    m_replacedPath.clear();
  }
  Close();
  return done;
}

bool CStdioFileEx::FillBuffer() {
  m_readPos = m_readEnd = 0;
  for (;;) {
    const ssize_t got = ::read(m_fd, m_readBuf.data(), m_readBuf.size());
    if (got > 0) {
      m_readEnd = static_cast<size_t>(got);
      return true;
    }
    if (got == 0) return false;
    if (errno != EINTR) {
      m_lastError = errno;
      return false;
    }
  }
}

bool CStdioFileEx::DropReadBuffer() {
  const size_t unread = m_readEnd - m_readPos;
  m_readPos = m_readEnd = 0;
  if (unread == 0) return true;
  if (::lseek(m_fd, -static_cast<off_t>(unread), SEEK_CUR) < 0) {
    m_lastError = errno;
    return false;
  }
  return true;
}

bool CStdioFileEx::ReadRaw(void* data, size_t size, size_t& got) {
  got = 0;
  auto* out = static_cast<char*>(data);
  while (got < size) {
    if (m_readPos == m_readEnd && !FillBuffer()) break;
    const size_t n = std::min(size - got, m_readEnd - m_readPos);
    std::memcpy(out + got, m_readBuf.data() + m_readPos, n);
    m_readPos += n;
    got += n;
  }
  return got == size;
}

bool CStdioFileEx::WriteRaw(const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = ::write(m_fd, p, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      m_lastError = errno;
      return false;
    }
    p += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

void CStdioFileEx::SkipByteOrderMark() {
  if (m_bUnicode) {
    unsigned char mark[2];
    size_t got = 0;
    ReadRaw(mark, sizeof mark, got);
    return;
  }
  if (m_nCodePage != kCodePageUtf8) return;
  unsigned char mark[3] = {0, 0, 0};
  size_t got = 0;
  if (ReadRaw(mark, sizeof mark, got) && std::memcmp(mark, kUtf8Bom, sizeof mark) == 0) return;
  // No mark: read the first line from the start. This seek keeps m_bAtStart set,
  // which only a successful read clears.
  Seek(0, begin);
}

// Narrow text: the code pages in use (UTF-8 and the double-byte "ANSI" pages) never
// use the byte 0x0A inside a multibyte character, so a plain byte search finds the
// line feed.
bool CStdioFileEx::ReadNarrowLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (m_readPos == m_readEnd && !FillBuffer()) return any;
    any = true;
    const char* start = m_readBuf.data() + m_readPos;
    const size_t avail = m_readEnd - m_readPos;
    const void* lf = std::memchr(start, '\n', avail);
    if (!lf) {
      line.append(start, avail);
      m_readPos = m_readEnd;
      continue;
    }
    const size_t n = static_cast<const char*>(lf) - start;
    line.append(start, n);
    m_readPos += n + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
}

bool CStdioFileEx::ReadUtf16Line(std::u16string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    unsigned char unit[2];
    size_t got = 0;
    if (!ReadRaw(unit, sizeof unit, got)) {
      // A lone byte at the end of a UTF-16 file cannot be a character.
      if (got == 1) {
        line.push_back(char16_t(0xFFFD));
        any = true;
      }
      return any;
    }
    any = true;
    const char16_t c = static_cast<char16_t>(unit[0] | (unit[1] << 8));
    if (c == u'\n') {
      if (!line.empty() && line.back() == u'\r') line.pop_back();
      return true;
    }
    line.push_back(c);
  }
}

bool CStdioFileEx::ReadString(wxString& text) {
  text.clear();
  if (m_fd < 0) {
    m_lastError = EBADF;
    return false;
  }
  // Cleared here so that a false result at the end of the file leaves 0, and a
  // failed read (which the line readers see as an end) is told apart from it.
  m_lastError = 0;
  try {
    if (m_bAtStart && GetPosition() == 0) SkipByteOrderMark();
    if (m_bUnicode) {
      if (!ReadUtf16Line(m_wLineBuf)) return false;
    } else if (!ReadNarrowLine(m_szLineBuf)) {
      return false;
    }
    // A read that failed part-way gave only the start of the line: no line at all.
    if (m_lastError != 0) return false;
    if (!m_bUnicode && !m_codec.Decode(m_szLineBuf, m_wLineBuf)) {
      m_lastError = EINVAL;
      return false;
    }
    text = FromU16(m_wLineBuf);
  } catch (const std::bad_alloc&) {
    text.clear();
    m_lastError = ENOMEM;
    return false;
  }
  m_bAtStart = false;
  return true;
}

bool CStdioFileEx::WriteString(const wxString& text) {
  if (m_fd < 0) {
    m_lastError = EBADF;
    return false;
  }
  if (!DropReadBuffer()) return false;
  try {
    if (!m_codec.Encode(ToU16(text), m_chDefault, m_szLineBuf)) {
      m_lastError = EINVAL;
      return false;
    }
    if (m_bWriteBom && m_nCodePage == kCodePageUtf8 && GetPosition() == 0)
      m_szLineBuf.insert(0, reinterpret_cast<const char*>(kUtf8Bom), sizeof kUtf8Bom);
  } catch (const std::bad_alloc&) {
    m_lastError = ENOMEM;
    return false;
  }
  return WriteRaw(m_szLineBuf.data(), m_szLineBuf.size());
}

int64_t CStdioFileEx::Seek(int64_t offset, int origin) {
  m_bAtStart = true;
  if (m_fd < 0) {
    m_lastError = EBADF;
    return -1;
  }
  // A relative seek counts from the logical position, not from the read-ahead.
  if (!DropReadBuffer()) return -1;
  const int whence = origin == current ? SEEK_CUR : origin == end ? SEEK_END : SEEK_SET;
  const off_t pos = ::lseek(m_fd, static_cast<off_t>(offset), whence);
  if (pos < 0) {
    m_lastError = errno;
    return -1;
  }
  return pos;
}

int64_t CStdioFileEx::GetPosition() const {
  if (m_fd < 0) return -1;
  const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
  if (pos < 0) return -1;
  return pos - static_cast<off_t>(m_readEnd - m_readPos);
}

int64_t CStdioFileEx::GetLength() const {
  struct stat st;
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return -1;
  return st.st_size;
}

bool CStdioFileEx::IsUtf16File(const wxString& path) {
  const int fd = ::open(static_cast<const char*>(path.fn_str()), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char mark[2];
  size_t got = 0;
  while (got < sizeof mark) {
    const ssize_t n = ::read(fd, mark + got, sizeof mark - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  return got == 2 && mark[0] == 0xFF && mark[1] == 0xFE;
}

int GetLocaleAnsiCodePage() {
  const std::string name = AnsiCodePage();
  size_t i = 0;
  while (i < name.size() && !std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
  const std::string prefix = wxString(name.substr(0, i)).Upper().ToStdString();
  if (prefix != "CP" && prefix != "WINDOWS-" && prefix != "IBM") return 0;
  int number = 0;
  for (; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i])) || number > 99999) return 0;
    number = number * 10 + (name[i] - '0');
  }
  // The number is handed back to SetCodePage, which names the page "CP<number>":
  // a number iconv does not know by that name ("WINDOWS-31J", "IBM943") would make
  // every write fail, where 0 keeps the configured page itself.
  if (!DecodeCodePage("CP" + std::to_string(number), std::string_view())) return 0;
  return number;
}

void PrepareForWriting(CStdioFileEx& file, int ansiUtf8) {
  switch (ansiUtf8) {
    case 0:
      file.SetWriteBom(false);
      file.SetCodePage(GetLocaleAnsiCodePage());
      break;
    case 1:
      file.SetWriteBom(false);
      file.SetCodePage(kCodePageUtf8);
      break;
    case 2:
      file.SetWriteBom(true);
      file.SetCodePage(kCodePageUtf8);
      break;
    default:
      break;
  }
}

}  // namespace vigil
