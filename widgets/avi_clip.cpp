/*
 * Turns the bytes of an AVI file into a checked list of frame positions and decodes frames from
 * them on demand. Both forms of Open end in the one taking bytes, which runs Parse for the chunk
 * structure and then CheckFrames for the frames themselves; a failure in either closes the clip
 * but keeps the error. LoadFrame joins the shared format header and one frame's bytes into a
 * packed bitmap. Uncompressed frames stand alone, while run-length encoded ones add up on
 * m_canvas, with m_drawn telling how far the drawing has come.
 */
#include "widgets/avi_clip.h"

#include "widgets/dib_format.h"
#include "widgets/dib_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vigil::widgets {

namespace {

// The first character goes into the lowest byte, the order in which LoadLe32 reads a tag from the
// file: "RIFF" becomes 0x46464952.
constexpr uint32_t Fourcc(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 |
         uint32_t(uint8_t(text[2])) << 16 | uint32_t(uint8_t(text[3])) << 24;
}

constexpr uint32_t kRiff = Fourcc("RIFF");
constexpr uint32_t kAviForm = Fourcc("AVI ");
constexpr uint32_t kList = Fourcc("LIST");
constexpr uint32_t kHeaderList = Fourcc("hdrl");
constexpr uint32_t kMainHeader = Fourcc("avih");
constexpr uint32_t kStreamList = Fourcc("strl");
constexpr uint32_t kStreamHeader = Fourcc("strh");
constexpr uint32_t kStreamFormat = Fourcc("strf");
constexpr uint32_t kVideo = Fourcc("vids");
constexpr uint32_t kMovieList = Fourcc("movi");
constexpr uint32_t kRecordList = Fourcc("rec ");
constexpr uint32_t kJunk = Fourcc("JUNK");
// The two digits are the stream number. A clip's only stream is number 00, so a chunk tagged
// "01dc" is refused as unsupported.
constexpr uint32_t kPlainFrame = Fourcc("00db");
constexpr uint32_t kCompressedFrame = Fourcc("00dc");

// Sizes of the parts of the headers that are read.
constexpr uint32_t kMainHeaderSize = 56;
constexpr uint32_t kStreamHeaderSize = 48;

// `data` points into the clip's bytes and owns nothing, so a chunk must not outlive them.
struct Chunk {
  uint32_t id;
  const uint8_t* data;
  uint32_t size;
  // For "RIFF" and "LIST": the list type, and the chunks after it.
  uint32_t ListType() const { return size >= 4 ? LoadLe32(data) : 0; }
};

// The chunks of a list, one after the other. A chunk (or its header) that runs past the
// list's end makes the list damaged; the pad byte after an odd-sized chunk may be
// missing at the very end.
class ChunkWalker {
 public:
  ChunkWalker(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  // False means either the end of the list or damage, so callers have to ask Damaged() after their
  // loop.
  bool Next(Chunk& chunk) {
    if (m_at == m_size || m_damaged) return false;
    if (m_size - m_at < 8) {
      m_damaged = true;
      return false;
    }
    chunk.id = LoadLe32(m_data + m_at);
    chunk.size = LoadLe32(m_data + m_at + 4);
    // Compared by subtraction, so a huge size cannot wrap the sum. With 20 bytes left, a size of
    // 12 still fits and 13 is damage.
    if (chunk.size > m_size - m_at - 8) {
      m_damaged = true;
      return false;
    }
    chunk.data = m_data + m_at + 8;
    m_at += 8 + size_t{chunk.size};
    // Chunks begin at even offsets: a size of 5 advances 8 + 5 + 1 = 14 bytes.
    if (chunk.size % 2 != 0 && m_at < m_size) ++m_at;
    return true;
  }
  bool Damaged() const { return m_damaged; }

 private:
  const uint8_t* m_data;
  size_t m_size;
  // Stays at or below m_size, so that m_size - m_at never wraps.
  size_t m_at = 0;
  bool m_damaged = false;
};

// Whether the stream format is one of the bitmap forms that clips may have.
bool IsClipFormat(const BitmapInfoHeader& h) {
  switch (h.biCompression) {
    case BI_RGB: return h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 24;
    case BI_RLE8: return h.biBitCount == 8;
    case BI_RLE4: return h.biBitCount == 4;
    default: return false;
  }
}

// Reads the regular file `path` whole, up to kMaxClipBytes.
ClipError ReadWholeFile(const wxString& path, std::vector<uint8_t>& bytes) {
  // Opened without waiting, so that a named pipe does not block the caller.
  const int fd = ::open(path.fn_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return ClipError::CannotRead;
  struct stat st {};
  ClipError result = ClipError::None;
  // Asked of the open descriptor, not of the path, so the file checked is the file read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result = ClipError::CannotRead;
  } else if (uint64_t(st.st_size) > kMaxClipBytes) {
    result = ClipError::TooLarge;
  } else {
    bytes.resize(size_t(st.st_size));
    size_t done = 0;
    // One call may deliver less than asked, so reading goes on from `done` until the size is
    // reached or nothing more comes.
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) break;
      done += size_t(n);
    }
    bytes.resize(done);  // a file that shrank meanwhile reads as cut
  }
  ::close(fd);
  return result;
}

}  // namespace

bool AviClip::Open(const wxString& path) {
  Close();
  std::vector<uint8_t> bytes;
  m_lastError = ReadWholeFile(path, bytes);
  return m_lastError == ClipError::None && Open(std::move(bytes));
}

bool AviClip::Open(std::vector<uint8_t> bytes) {
  Close();
  if (bytes.size() > kMaxClipBytes) {
    m_lastError = ClipError::TooLarge;
    return false;
  }
  m_bytes = std::move(bytes);
  m_lastError = Parse();
  // LoadFrame needs the format and the spans that Parse collects, so the frames come second.
  if (m_lastError == ClipError::None) m_lastError = CheckFrames();
  if (m_lastError != ClipError::None) Close();
  return IsOpen();
}

// Leaves m_lastError alone, so that the reason for a refusal outlives the members cleared here.
void AviClip::Close() {
  m_bytes.clear();
  m_format.clear();
  m_frames.clear();
  m_size = {};
  m_microSecPerFrame = 0;
  m_runLength = false;
  m_canvas.Empty();
  m_drawn = -1;
}

ClipError AviClip::Parse() {
  if (m_bytes.size() < 12 || LoadLe32(m_bytes.data()) != kRiff ||
      LoadLe32(m_bytes.data() + 8) != kAviForm) {
    return ClipError::NotAvi;
  }
  // A file cut short ends before its RIFF chunk does. Bytes after it are not read.
  const uint32_t riffSize = LoadLe32(m_bytes.data() + 4);
  // The size counts from byte 8 and includes the four bytes of the form. A file of 1000 bytes may
  // declare at most 992, of which the walker gets 988, starting at byte 12.
  if (riffSize < 4 || riffSize > m_bytes.size() - 8) return ClipError::Damaged;
  ChunkWalker top(m_bytes.data() + 12, riffSize - 4);
  bool headers = false;
  bool movie = false;
  Chunk chunk{};
  while (top.Next(chunk)) {
    if (chunk.id != kList) continue;  // the index and any other chunk are not needed
    const uint32_t type = chunk.ListType();
    if (type == kHeaderList && !headers) {
      // ListType gives 0 for a list under 4 bytes, so a matching type proves that size - 4 cannot
      // wrap.
      if (ClipError e = ReadHeaders(chunk.data + 4, chunk.size - 4); e != ClipError::None) return e;
      headers = true;
    } else if (type == kMovieList && headers && !movie) {
      if (ClipError e = CollectFrames(chunk.data + 4, chunk.size - 4, 0); e != ClipError::None) return e;
      movie = true;
    } else if (type == kHeaderList || type == kMovieList) {
      return ClipError::Damaged;  // a second header list, or frames before the headers
    }
  }
  // IsOpen goes by m_frames, so a movie list without a single frame has to fail here.
  if (top.Damaged() || !movie || m_frames.empty()) return ClipError::Damaged;
  return ClipError::None;
}

ClipError AviClip::ReadHeaders(const uint8_t* list, size_t size) {
  ChunkWalker headers(list, size);
  Chunk chunk{};
  bool mainHeader = false;
  int streams = 0;
  while (headers.Next(chunk)) {
    if (chunk.id == kMainHeader) {
      if (chunk.size < kMainHeaderSize) return ClipError::Damaged;
      m_microSecPerFrame = LoadLe32(chunk.data);
      if (LoadLe32(chunk.data + 24) != 1) return ClipError::Unsupported;  // dwStreams
      mainHeader = true;
      continue;
    }
    if (chunk.id != kList || chunk.ListType() != kStreamList) continue;
    // Counted apart from the main header's number, which need not agree with the lists that are
    // really there.
    if (++streams > 1) return ClipError::Unsupported;
    ChunkWalker stream(chunk.data + 4, chunk.size - 4);
    Chunk part{};
    bool video = false;
    while (stream.Next(part)) {
      if (part.id == kStreamHeader) {
        if (part.size < kStreamHeaderSize) return ClipError::Damaged;
        if (LoadLe32(part.data) != kVideo) return ClipError::Unsupported;
        video = true;
      } else if (part.id == kStreamFormat) {
        if (part.size < kInfoHeaderSize) return ClipError::Damaged;
        const BitmapInfoHeader h = LoadInfoHeader(part.data);
        if (!IsClipFormat(h)) return ClipError::Unsupported;
        // INT32_MIN has no positive counterpart in 32 bits. Other negative heights mean rows
        // stored top first: -240 becomes 240 below.
        if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return ClipError::Damaged;
        const uint64_t height = h.biHeight < 0 ? uint64_t(-int64_t{h.biHeight}) : uint64_t(h.biHeight);
        // Multiplied in 64 bits, where two 31-bit factors cannot overflow before the comparison.
        if (uint64_t(h.biWidth) * height > kMaxRunLengthPixels) return ClipError::TooLarge;
        // The header and the colour table the frames share.
        const uint64_t formatBytes = uint64_t{h.biSize} + uint64_t{NumColors(h)} * 4;
        // With a 40-byte header and 256 colours the part must hold 40 + 256 * 4 = 1064 bytes. The
        // lower bound on biSize also keeps the write to biSizeImage in LoadFrame inside m_format.
        if (h.biSize < kInfoHeaderSize || formatBytes > part.size) return ClipError::Damaged;
        m_format.assign(part.data, part.data + formatBytes);
        m_size = {h.biWidth, int32_t(height)};
        m_runLength = IsRunLengthEncoded(h.biCompression);
      }
    }
    if (stream.Damaged()) return ClipError::Damaged;
    // The header and the format may come in either order, but both must have been seen by the end
    // of the stream list.
    if (!video || m_format.empty()) return ClipError::Damaged;
  }
  if (headers.Damaged() || !mainHeader || streams == 0) return ClipError::Damaged;
  if (m_microSecPerFrame == 0) return ClipError::Damaged;
  return ClipError::None;
}

// Notes where each frame lies without decoding it. Record lists are entered one level deep; one
// inside another ends as unsupported, which bounds the recursion.
ClipError AviClip::CollectFrames(const uint8_t* list, size_t size, int depth) {
  ChunkWalker movie(list, size);
  Chunk chunk{};
  while (movie.Next(chunk)) {
    if (chunk.id == kPlainFrame || chunk.id == kCompressedFrame) {
      if (m_frames.size() == kMaxClipFrames) return ClipError::TooLarge;
      // Offsets count from the start of m_bytes, the base to which LoadFrame adds them.
      m_frames.push_back({size_t(chunk.data - m_bytes.data()), chunk.size});
    } else if (chunk.id == kList && chunk.ListType() == kRecordList && depth == 0) {
      if (ClipError e = CollectFrames(chunk.data + 4, chunk.size - 4, 1); e != ClipError::None) return e;
    } else if (chunk.id != kJunk) {
      return ClipError::Unsupported;  // sound, palette changes, other streams
    }
  }
  return movie.Damaged() ? ClipError::Damaged : ClipError::None;
}

ClipError AviClip::CheckFrames() {
  // An empty frame repeats the picture before it: an encoded one draws nothing, an
  // uncompressed one takes the last frame's pixels.
  bool picture = false;
  COXDIB dib;
  for (size_t i = 0; i < m_frames.size(); ++i) {
    if (m_frames[i].size == 0) {
      // The loop runs forward, so the entry before is already resolved: if frames 5, 6 and 7 are
      // empty, all three end up with the span of frame 4.
      if (!m_runLength && i > 0) m_frames[i] = m_frames[i - 1];
      if (!m_runLength && i == 0) return ClipError::Damaged;
      continue;
    }
    // Decoded only as a test and then overwritten, so a bad frame refuses the clip at opening
    // instead of failing during play.
    if (!LoadFrame(i, dib) || dib.GetSize() != m_size) return ClipError::BadFrame;
    picture = true;
  }
  // Reached by an encoded clip whose frames are all empty, which leaves no bitmap to make a canvas
  // from.
  if (!picture) return ClipError::Damaged;
  return m_runLength && !ResetCanvas() ? ClipError::BadFrame : ClipError::None;
}

// `index` is not checked here and must be below the frame count. The result follows the packed
// layout: header, colour table, pixel data.
bool AviClip::LoadFrame(size_t index, COXDIB& dib) const {
  const Span frame = m_frames[index];
  std::vector<uint8_t> packed(m_format);
  packed.reserve(m_format.size() + frame.size);
  StoreLe32(packed.data() + 20, frame.size);  // biSizeImage: the bytes of this frame
  packed.insert(packed.end(), m_bytes.begin() + ptrdiff_t(frame.offset),
                m_bytes.begin() + ptrdiff_t(frame.offset + frame.size));
  MemoryByteSource source(packed.data(), packed.size());
  return dib.ReadPacked(source, true);
}

// The first frame with data serves as the model for the canvas but does not count as drawn, hence
// m_drawn at -1.
bool AviClip::ResetCanvas() {
  m_drawn = -1;
  for (size_t i = 0; i < m_frames.size(); ++i) {
    COXDIB first;
    if (m_frames[i].size != 0 && LoadFrame(i, first)) {
      m_canvas.MakeCanvasFor(first);
      return !m_canvas.IsEmpty();
    }
  }
  return false;
}

bool AviClip::FrameRgb(size_t index, std::vector<uint8_t>& rgb) {
  rgb.clear();
  if (index >= m_frames.size()) return false;
  const Rect whole{0, 0, m_size.cx, m_size.cy};
  if (!m_runLength) {
    COXDIB frame;
    return LoadFrame(index, frame) && frame.ToRgb(whole, rgb) == m_size;
  }
  // The canvas holds the sum of the frames up to m_drawn and cannot go back. After frame 7, asking
  // for 9 draws 8 and 9, asking for 7 draws nothing, and asking for 3 starts over with 0 to 3.
  if (m_drawn < 0 || int64_t(index) < m_drawn) {
    if (!ResetCanvas()) return false;
  }
  for (size_t k = size_t(m_drawn + 1); int64_t(k) <= int64_t(index); ++k) {
    COXDIB frame;
    if (m_frames[k].size != 0 && !(LoadFrame(k, frame) && m_canvas.DrawRunLength(frame))) return false;
    // Moves on only after success, so a later call resumes at the frame that failed. An empty
    // frame counts as drawn with the canvas unchanged.
    m_drawn = int64_t(k);
  }
  return m_canvas.ToRgb(whole, rgb) == m_size;
}

const char* ClipErrorText(ClipError error) {
  switch (error) {
    case ClipError::None: return "no error";
    case ClipError::CannotRead: return "the clip file cannot be read";
    case ClipError::TooLarge: return "the clip is too large";
    case ClipError::NotAvi: return "not an AVI clip";
    case ClipError::Damaged: return "the clip is damaged or cut short";
    case ClipError::Unsupported: return "unsupported clip";
    case ClipError::BadFrame: return "a frame of the clip is damaged";
  }
  // Reached only by a value outside the enumeration.
  return "unknown error";
}

}  // namespace vigil::widgets
