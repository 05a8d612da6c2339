#pragma once
// Text file of every text import and export. It always works on the raw bytes,
// recognises UTF-16LE files by their byte-order mark FF FE, converts narrow text with
// a chosen code page (the configured "ANSI" page or UTF-8, a UTF-8 mark skipped when
// reading UTF-8), writes a UTF-8 mark on request, and reads lines of any length.
//
// Failures are reported by results, as the rest of the client does: false from Open,
// ReadString (also at the end of the file), WriteString and Close, with the system
// error number in LastError() for ShowSystemErrorMessage.
#include "datastore/files/narrow_codec.h"

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vigil {

class CStdioFileEx {
 public:
  // Open flags; combine with |. Share flags are accepted and have no effect here.
  enum OpenFlags : unsigned {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
    // The file holds secrets (card numbers, PINs): a regular file is made readable and
    // writable by its owner only (0600), also when it existed with a wider mode.
    modePrivate = 0x10000,
    // With modeCreate (and no modeNoTruncate): the new content is written under a
    // temporary name beside the file and replaces it only at Commit, so that a write or
    // a read of the content that fails part-way leaves the file that was there whole.
    modeReplace = 0x20000,
  };
  // Seek origins.
  enum SeekPosition : int { begin = 0, current = 1, end = 2 };

  CStdioFileEx();
  ~CStdioFileEx();
  CStdioFileEx(const CStdioFileEx&) = delete;
  CStdioFileEx& operator=(const CStdioFileEx&) = delete;

  // Code page of narrow text: -1 (default) the configured ANSI page, 65001 UTF-8,
  // otherwise the given page.
  void SetCodePage(int codePage);
  // Write a UTF-8 byte-order mark before text written at the start of the file.
  void SetWriteBom(bool writeBom) { m_bWriteBom = writeBom; }

  // Opens `path`. modeCreate creates the file (and empties it unless modeNoTruncate);
  // without modeCreate the file must exist. Every check (a folder, a file that cannot be
  // made private) comes before the file is emptied, so a refused open changes no byte of
  // it. On failure `error` receives the errno.
  bool Open(const wxString& path, unsigned flags, int* error = nullptr);
  bool IsOpen() const { return m_fd >= 0; }
  // Closes the file; false when the system reports a failed close (unwritten data). A
  // file opened with modeReplace and not committed is given up: the file at its path
  // stays as it was.
  bool Close();
  // Closes the file and, opened with modeReplace, puts what was written in place of the
  // file at its path; false (LastError() set, the old file kept) when either failed.
  bool Commit();

  // Reads the next line without its line end (a line feed and one carriage return
  // before it). False at the end of the file (LastError() 0) or when a read failed
  // (LastError() the errno, even when part of the line had been read), with `text`
  // emptied.
  bool ReadString(wxString& text);
  // Writes `text` in the file's code page; adds no line end.
  bool WriteString(const wxString& text);

  // New position, or -1 when the seek failed.
  int64_t Seek(int64_t offset, int origin);
  int64_t SeekToEnd() { return Seek(0, end); }
  int64_t GetPosition() const;
  int64_t GetLength() const;

  // True when the open file is read as UTF-16LE.
  bool IsUnicode() const { return m_bUnicode; }
  // errno of the last failed operation.
  int LastError() const { return m_lastError; }

  // True when `path` can be read and begins with FF FE.
  static bool IsUtf16File(const wxString& path);

 private:
  // Buffered reading. The read buffer is dropped (the descriptor moved back to the
  // logical position) before every write and seek.
  bool FillBuffer();
  bool DropReadBuffer();
  bool ReadRaw(void* data, size_t size, size_t& got);
  bool WriteRaw(const void* data, size_t size);
  bool ReadNarrowLine(std::string& line);
  bool ReadUtf16Line(std::u16string& line);
  void SkipByteOrderMark();
  bool CloseDescriptor();

  int m_fd;
  bool m_bUnicode;
  int m_nCodePage;
  char m_chDefault;
  bool m_bWriteBom;
  bool m_bAtStart;
  int m_lastError;

  std::vector<char> m_readBuf;
  size_t m_readPos;
  size_t m_readEnd;

  // With modeReplace: the path to replace and the temporary file written instead.
  wxString m_replacedPath;
  wxString m_temporaryPath;

  NarrowCodec m_codec;
  std::string m_szLineBuf;
  std::u16string m_wLineBuf;
};

// The ANSI code page number of the configured legacy code page ("CP950" -> 950),
// 0 when its name carries no number or iconv does not know "CP<number>".
int GetLocaleAnsiCodePage();

// Prepares `file` for writing by the "ANSI_UTF8" setting (section "Settings"):
// 0 ANSI without a mark, 1 UTF-8 without a mark, 2 UTF-8 with the mark EF BB BF;
// any other value leaves the file on its defaults (ANSI, no mark).
void PrepareForWriting(CStdioFileEx& file, int ansiUtf8);

}  // namespace vigil
