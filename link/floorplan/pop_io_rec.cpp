/*
 * Holds one object of a floor plan: its stored record, its set of pictures, its place on the
 * screen and the state that picks the picture shown. FromRecord fills the fields, LoadImages then
 * reads the pictures, and Layout needs the first picture's size to place the symbol. PrepareImages
 * blends the pictures with the background at that place, so it comes after Layout and again when
 * the place changes. NextSymbolImage is a step of the animation: it advances m_nPhase as well as
 * returning an index. A drag shifts only an offset until EndDrag puts it into the stored
 * positions.
 */
#include "link/floorplan/pop_io_rec.h"

#include "link/floorplan/le_bytes.h"
#include "link/floorplan/plan_point_commands.h"

#include <wx/filefn.h>

#include <cmath>

namespace vigil {

using namespace plan_bytes;

namespace {

// Texts take two bytes a character, which fixes the offsets: 16 + 62 * 2 = 140 and 180 + 42 * 2 =
// 264.
constexpr size_t kSymbolNameChars = 62;
constexpr size_t kTextChars = 42;

int32_t Scaled(double value, float scale) { return static_cast<int32_t>(value * scale); }

}  // namespace

void CPopIORec::FromRecord(const PopIORecord& r) {
  const uint8_t* p = r.data();
  m_nArea = p[0];
  m_nNode = p[1];
  m_nKind = p[2];
  m_wReserved1 = Get16(p + 4);
  m_wReserved2 = Get16(p + 6);
  m_nPoint = Get32(p + 8);
  m_dwReserved3 = Get32(p + 12);
  m_strName = GetText(p + 16, kSymbolNameChars);
  m_byReserved4 = p[140];
  m_byReserved5 = p[141];
  m_byReserved6 = p[142];
  m_nSubKind = p[143];
  for (size_t i = 0; i < 4; ++i) m_color[i] = p[144 + i];
  m_nSymbol = Get16(p + 148);
  m_nLetter = Get16(p + 150);
  m_nSize = Get16(p + 152);
  for (size_t i = 0; i < 6; ++i) m_pos[i] = Get16(p + 154 + 2 * i);
  m_wFlags = Get16(p + 166);
  m_fScale = GetFloat(p + 172);
  m_fOffset = GetFloat(p + 176);
  m_strLabel = GetText(p + 180, kTextChars);
  m_strNote = GetText(p + 264, kTextChars);
  // State and value are not part of the record and start at 0 until they are refreshed.
  m_nState = 0;
  m_fValue = 0.0f;
}

void CPopIORec::ToRecord(PopIORecord& r) {
  // Bytes that no field covers, such as 168 to 171, are written as 0.
  r.fill(0);
  uint8_t* p = r.data();
  // The shortened texts are stored back in the members, so the object matches what its record
  // holds; this is why the method is not const.
  m_strName = FittedText(m_strName, kSymbolNameChars);
  m_strLabel = FittedText(m_strLabel, kTextChars);
  m_strNote = FittedText(m_strNote, kTextChars);
  p[0] = static_cast<uint8_t>(m_nArea);
  p[1] = m_nNode;
  Put16(p + 2, m_nKind);
  Put16(p + 4, m_wReserved1);
  Put16(p + 6, m_wReserved2);
  Put32(p + 8, m_nPoint);
  Put32(p + 12, m_dwReserved3);
  PutText(p + 16, kSymbolNameChars, m_strName);
  p[140] = m_byReserved4;
  p[141] = m_byReserved5;
  p[142] = m_byReserved6;
  p[143] = m_nSubKind;
  for (size_t i = 0; i < 4; ++i) p[144 + i] = m_color[i];
  Put16(p + 148, m_nSymbol);
  Put16(p + 150, m_nLetter);
  Put16(p + 152, m_nSize);
  for (size_t i = 0; i < 6; ++i) Put16(p + 154 + 2 * i, m_pos[i]);
  Put16(p + 166, m_wFlags);
  PutFloat(p + 172, m_fScale);
  PutFloat(p + 176, m_fOffset);
  PutText(p + 180, kTextChars, m_strLabel);
  PutText(p + 264, kTextChars, m_strNote);
}

// The laid-out rectangle stays as it is during a drag; only this copy is shifted.
widgets::Rect CPopIORec::DrawnSymbolRect() const {
  widgets::Rect rect = m_rcSymbol;
  rect.Offset(m_ptDragOffset.x, m_ptDragOffset.y);
  return rect;
}

widgets::Size CPopIORec::GetImageSize(int index) const {
  if (index < 0 || index >= kPlanImages) return {};
  return m_images[size_t(index)].GetSize();
}

int CPopIORec::LoadImages(const wxString& pictureFolder, PlanLink& link) {
  m_bNotLoaded = false;
  RefreshState(link);
  // The old set goes before the kind is checked, so an object that loads nothing also ends with no
  // pictures.
  ReleaseImages();
  m_nPhase = 0;
  bool loads = false;
  switch (m_nKind) {
    case kPlanDigitalIo: loads = m_nSubKind <= 1; break;
    case kPlanAnalogIo: loads = m_nSubKind == 0; break;
    case kPlanReader: loads = m_nSubKind <= 2; break;
    case kPlanInterphone: loads = m_nSubKind <= 21; break;
    case kPlanMailbox: loads = m_nSubKind <= 2; break;
    case kPlanElevator: loads = true; break;
    case kPlanFloorPlan:
    case kPlanDialog:
      // Overrides what RefreshState just set, as these two kinds show no point state.
      m_nState = 0;
      loads = true;
      break;
    default: break;
  }
  if (!loads) return 0;
  // Stored names separate their folder with a backslash, as the plan files were first
  // written on Windows; here the separator is a slash.
  wxString base = m_strName;
  base.Replace("\\", "/");
  // The numbering must have no gaps: with files 0, 1 and 3 the set ends at 2 pictures.
  for (int i = 0; i < kPlanImages; ++i) {
    const wxString path = pictureFolder + base + wxString::Format("%d.bmp", i);
    // A missing picture ends the set quietly; a damaged one is reported by the reader.
    if (!wxFileExists(path) || !m_images[size_t(i)].ReadSection(path)) break;
    m_nImages = i + 1;
  }
  return m_nImages;
}

void CPopIORec::ReleaseImages() {
  for (CTransDIB& image : m_images) image.ClearAll();
  m_nImages = 0;
}

// Stored positions are in unscaled plan units. Each edge is scaled and cut to a whole pixel, with
// right and bottom built from the scaled left and top.
void CPopIORec::Layout(const Metrics& m) {
  const widgets::Size size = GetImageSize(0);
  m_rcSymbol.left = Scaled(m_pos[0], m.scaleX);
  m_rcSymbol.top = Scaled(m_pos[1], m.scaleY);
  m_rcSymbol.right = m_rcSymbol.left + Scaled(size.cx, m.scaleX);
  m_rcSymbol.bottom = m_rcSymbol.top + Scaled(size.cy, m.scaleY);

  static constexpr double kFactors[] = {1.5, 1.8, 2.0, 2.5, 3.0};
  const double factor = m_nSize < 5 ? kFactors[m_nSize] : 1.0;
  // A label of 8 characters at charWidth 6 and size 2 gives (8 + 2) * 6 * 2 * 2.0 = 240 before
  // scaling; the 2 extra characters leave a margin.
  const auto textWidth = static_cast<int32_t>(
      double(m_strLabel.length() + 2) * m.charWidth * 2 * factor);
  m_rcText.left = Scaled(m_pos[2], m.scaleX);
  m_rcText.top = Scaled(m_pos[3], m.scaleY);
  m_rcText.right = m_rcText.left + Scaled(textWidth, m.scaleX);
  m_rcText.bottom = m_rcText.top + Scaled(2.0 * m.charHeight, m.scaleY);
}

void CPopIORec::PrepareImages(const RgbImage& background) {
  const widgets::Rect target = DrawnSymbolRect();
  for (int i = 0; i < m_nImages; ++i) m_images[size_t(i)].ComposeTransparent(background, target);
}

// With 3 pictures and `first` 1 the phase runs 1, 2, 1, 2, and picture 0 is the resting one. The
// phase advances even while inactive.
int CPopIORec::Blink(int first, bool active) {
  ++m_nPhase;
  if (m_nPhase >= m_nImages) m_nPhase = first;
  return active ? m_nPhase : 0;
}

std::optional<int> CPopIORec::NextSymbolImage() {
  if (m_bNotLoaded) return std::nullopt;
  const uint32_t s = m_nState;
  switch (m_nKind) {
    case kPlanDigitalIo:
      if (m_nSubKind == 0) return Blink(1, s & 1);
      if (m_nSubKind == 1) return Blink(1, !(s & 1));
      return std::nullopt;
    case kPlanAnalogIo: return m_nSubKind == 0 ? std::optional<int>(0) : std::nullopt;
    case kPlanReader:
      switch (m_nSubKind) {
        case 0: return Blink(1, s & 0x24);
        case 1: {
          // Bit 0x80 outranks 0x08: it blinks from picture 2 on, while without it 0x08 chooses the
          // steady picture 1 and neither bit picture 0.
          const int blink = Blink(2, s & 0x80);
          if (s & 0x80) return blink;
          return (s & 0x08) ? 1 : 0;
        }
        case 2: return Blink(1, s & 0x8000);
        default: return std::nullopt;
      }
    case kPlanInterphone:
      // Sub-kind 1 has its own bit 9 and must be tested first; the others use bit 10 + sub-kind,
      // so 0 takes bit 10 and 21 takes bit 31.
      if (m_nSubKind == 1) return Blink(2, s & 0x200);
      if (m_nSubKind <= 21) return Blink(2, (s >> (10 + m_nSubKind)) & 1);
      return std::nullopt;
    case kPlanMailbox:
      // The bits rank 0x08, then a missing 0x01, then 0x02: the first alternates pictures 4 and 5,
      // the second 3 and 2, and otherwise 0x02 chooses between the steady 1 and 0.
      if (s & 0x08) m_nPhase = m_nPhase == 4 ? 5 : 4;
      else if (!(s & 0x01)) m_nPhase = m_nPhase == 3 ? 2 : 3;
      else m_nPhase = (s & 0x02) ? 1 : 0;
      return m_nPhase;
    case kPlanElevator: return Blink(1, s & 1);
    case kPlanFloorPlan:
    case kPlanDialog: return 0;
    default: return std::nullopt;
  }
}

widgets::Rect CPopIORec::AnalogBarRect() const {
  widgets::Rect bar = DrawnSymbolRect();
  // A value of 4095 fills the whole symbol and 1365 a third of it. Flag bit 0 makes the bar grow
  // upward from the bottom instead of rightward from the left.
  const double r = m_fValue / 4095.0;
  if (m_wFlags & 1) bar.top = bar.bottom - static_cast<int32_t>((bar.bottom - bar.top) * r);
  else bar.right = bar.left + static_cast<int32_t>((bar.right - bar.left) * r);
  return bar;
}

int CPopIORec::LabelFontPixels() const {
  switch (m_nSize) {
    case 0: return 12;
    case 1: return 16;
    case 3: return 24;
    case 4: return 28;
    // Size 2 gets 20 here, in line between 16 and 24, as does any size above 4.
    default: return 20;
  }
}

void CPopIORec::BeginDrag(int x, int y) {
  m_ptDragStart = {x, y};
  m_ptDragOffset = {};
}

void CPopIORec::EndDrag(int x, int y, float scaleX, float scaleY) {
  // Mouse pixels are divided by the scale because Layout multiplies by it: 30 pixels at scale 0.5
  // move the object by 60 units.
  const auto dx = static_cast<int32_t>((x - m_ptDragStart.x) / scaleX);
  const auto dy = static_cast<int32_t>((y - m_ptDragStart.y) / scaleY);
  // The three coordinate pairs move together, so symbol and label keep their distance. The
  // rectangles follow at the next Layout.
  for (size_t i = 0; i < 6; i += 2) {
    m_pos[i] = static_cast<uint16_t>(m_pos[i] + dx);
    m_pos[i + 1] = static_cast<uint16_t>(m_pos[i + 1] + dy);
  }
  m_ptDragOffset = {};
  m_bMoved = true;
}

uint32_t CPopIORec::ExecuteCommand(int commandId, PlanPointCommands& commands) {
  // No result means the command failed or was refused, and the last known state is kept and
  // returned.
  if (const std::optional<uint32_t> state = commands.Execute(*this, commandId)) m_nState = *state;
  return m_nState;
}

// Node 5 and point 42 give "05S0000042.kca". The folder is put in front as it is, so it must end
// with its separator.
wxString IntercomFlagFile(const wxString& serverFolder, uint8_t node, uint32_t point) {
  return serverFolder + wxString::Format("%02dS%07u.kca", int{node}, point);
}

}  // namespace vigil
