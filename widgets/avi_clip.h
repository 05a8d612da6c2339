#pragma once
// A clip of the animation control: a RIFF "AVI " file with one video stream whose frames
// are device-independent bitmaps, uncompressed at 4, 8 or 24 bits per pixel or
// run-length encoded (BI_RLE8, BI_RLE4), and no sound. Opening reads and checks the
// whole file: a damaged, cut or unsupported file is refused as a whole. The frames
// share the colour table of the stream's format and play at the rate of the file's
// main header.
#include "widgets/geometry.h"
#include "widgets/oxdib.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vigil::widgets {

enum class ClipError {
  None,
  CannotRead,   // no such file, not a regular file, or a read error
  TooLarge,     // a file, frame count or frame size past the limits
  NotAvi,       // not a RIFF file of the "AVI " form
  Damaged,      // a chunk cut short or running past its list, headers or frames missing
  Unsupported,  // other than one video stream of bitmaps of the forms above
  BadFrame,     // a frame that is not a bitmap of the stream's format
};

// Limits on what a clip may hold; its frames are held to kMaxRunLengthPixels.
constexpr uint64_t kMaxClipBytes = uint64_t{32} << 20;
constexpr size_t kMaxClipFrames = 0x10000;

class AviClip {
 public:
  // Reads the clip file `path`, or the bytes of one; a refused clip leaves the object
  // closed. Always closes first.
  bool Open(const wxString& path);
  bool Open(std::vector<uint8_t> bytes);
  void Close();
  bool IsOpen() const { return !m_frames.empty(); }
  // Why the last Open failed (ClipError::None after a success).
  ClipError LastError() const { return m_lastError; }

  size_t FrameCount() const { return m_frames.size(); }
  Size FrameSize() const { return m_size; }
  // The time each frame shows, from the file's main header (never 0 for an open clip).
  uint32_t MicroSecondsPerFrame() const { return m_microSecPerFrame; }

  // The picture of frame `index` as RGB triples, FrameSize() of them, top row first.
  // A run-length encoded frame is drawn over the frames before it (the pixels its
  // stream skips keep their colour), so frames are drawn in order: asking for a later
  // frame than the last one drawn draws the frames between too, asking for an earlier
  // one draws the clip again from its first frame.
  // False, `rgb` empty, for a closed clip or an index past the last frame.
  bool FrameRgb(size_t index, std::vector<uint8_t>& rgb);

 private:
  struct Span {
    size_t offset;
    uint32_t size;
  };
  ClipError Parse();
  ClipError ReadHeaders(const uint8_t* list, size_t size);
  ClipError CollectFrames(const uint8_t* list, size_t size, int depth);
  ClipError CheckFrames();
  // Frame `index` as a packed bitmap of the stream's format.
  bool LoadFrame(size_t index, COXDIB& dib) const;
  bool ResetCanvas();

  std::vector<uint8_t> m_bytes;
  // The stream format's information header and colour table.
  std::vector<uint8_t> m_format;
  std::vector<Span> m_frames;
  Size m_size;
  uint32_t m_microSecPerFrame = 0;
  bool m_runLength = false;
  // Encoded frames are drawn here; the index of the last frame drawn, -1 for none.
  COXDIB m_canvas;
  int64_t m_drawn = -1;
  ClipError m_lastError = ClipError::None;
};

const char* ClipErrorText(ClipError error);

}  // namespace vigil::widgets
