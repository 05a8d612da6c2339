#include "tools/config/demo_clips.h"

#include <wx/filename.h>

#include <cstdlib>

namespace vigil::config {

namespace {

// The colours of both clips.
enum Ink : uint8_t {
  kPaper,      // the background
  kOutline,
  kCase,       // a controller's case
  kLit,        // a controller found
  kDark,       // a controller not found yet
  kLensRim,
  kLens,
  kHandle,
  kSheet,
  kLine,
  kFolder,
  kFolderBack,
};
const std::vector<uint32_t> kPalette = {0xF0F0F0, 0x32374A, 0xAAB0BA, 0x28BE50, 0x3C503C, 0x2A5AC8,
                                        0xBEDCFA, 0x6A4A2A, 0xFAFAF5, 0x9696A0, 0xE6B43C, 0xBE8C1E};

constexpr int kControllers = 3;

// One controller: a case with its lamp, lit when found.
void DrawController(IndexedPicture& picture, int left, bool found) {
  picture.Fill(left, 34, left + 34, 56, kOutline);
  picture.Fill(left + 2, 36, left + 32, 54, kCase);
  picture.Fill(left + 5, 40, left + 11, 45, found ? kLit : kDark);
  for (int slot = 0; slot < 3; ++slot) picture.Fill(left + 15, 39 + 5 * slot, left + 29, 41 + 5 * slot, kOutline);
}

// The glass at `x`: its rim, lens and handle.
void DrawGlass(IndexedPicture& picture, int x, int y) {
  for (int k = 0; k < 9; ++k) picture.Fill(x + 8 + k, y + 8 + k, x + 12 + k, y + 12 + k, kHandle);
  picture.Ring(x, y, 0, 11, kLens);
  picture.Ring(x, y, 11, 14, kLensRim);
  picture.Fill(x - 6, y - 6, x - 3, y - 3, kSheet);  // a glint
}

// A folder open at the top, its left edge at `left`.
void DrawFolder(IndexedPicture& picture, int left) {
  picture.Fill(left, 18, left + 22, 24, kFolderBack);
  picture.Fill(left, 22, left + 60, 56, kFolderBack);
  picture.Fill(left + 2, 28, left + 58, 54, kFolder);
  picture.Fill(left, 54, left + 60, 56, kOutline);
}

// A sheet with lines of text, its top left corner at (x, y).
void DrawSheet(IndexedPicture& picture, int x, int y) {
  picture.Fill(x, y, x + 18, y + 22, kOutline);
  picture.Fill(x + 1, y + 1, x + 17, y + 21, kSheet);
  for (int line = 0; line < 4; ++line) picture.Fill(x + 3, y + 4 + 4 * line, x + 15 - 3 * (line % 2), y + 6 + 4 * line, kLine);
}

ClipSpec EncodedClip(int width, int height, uint32_t microSeconds, const std::vector<IndexedPicture>& frames) {
  ClipSpec clip;
  clip.width = width;
  clip.height = height;
  clip.compression = 1;
  clip.palette = kPalette;
  clip.microSecondsPerFrame = microSeconds;
  for (const IndexedPicture& frame : frames) clip.frames.push_back(EncodeRle8(frame));
  return clip;
}

}  // namespace

ClipSpec SearchClip() {
  constexpr int kWidth = 160, kHeight = 60, kFrames = 16;
  std::vector<IndexedPicture> frames;
  for (int i = 0; i < kFrames; ++i) {
    // Across and back again; each controller lights once the glass has been over it.
    const int step = i < kFrames / 2 ? i : kFrames - i;
    const int x = 22 + step * 116 / (kFrames / 2);
    IndexedPicture picture(kWidth, kHeight, kPaper);
    for (int c = 0; c < kControllers; ++c) {
      const int left = 8 + 52 * c;
      DrawController(picture, left, i >= kFrames / 2 || x > left + 17);
    }
    DrawGlass(picture, x, 22 + std::abs(step - kFrames / 4) * 2);
    frames.push_back(picture);
  }
  return EncodedClip(kWidth, kHeight, 100000, frames);
}

ClipSpec FileCopyClip() {
  constexpr int kWidth = 272, kHeight = 60, kFrames = 16;
  std::vector<IndexedPicture> frames;
  for (int i = 0; i < kFrames; ++i) {
    IndexedPicture picture(kWidth, kHeight, kPaper);
    DrawFolder(picture, 14);
    DrawFolder(picture, kWidth - 74);
    // Out of the left folder, over an arc, into the right one.
    const int x = 34 + i * (kWidth - 88) / (kFrames - 1);
    const int arc = i * (kFrames - 1 - i);  // 0 at both ends, highest in the middle
    DrawSheet(picture, x, 30 - arc * 26 / ((kFrames / 2) * (kFrames - 1 - kFrames / 2)));
    frames.push_back(picture);
  }
  return EncodedClip(kWidth, kHeight, 66667, frames);
}

bool WriteDemoClips(const wxString& aviFolder, wxString& error) {
  if (!wxFileName::Mkdir(aviFolder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
    error = "cannot make the folder " + aviFolder;
    return false;
  }
  return WriteAviClip(aviFolder + "Search.avi", SearchClip(), error) &&
         WriteAviClip(aviFolder + "FileCopy.avi", FileCopyClip(), error);
}

}  // namespace vigil::config
