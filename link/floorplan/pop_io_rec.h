#pragma once
// One object of a floor plan: a symbol picture at a position, a label, and a binding to
// a point of a controller (area, node, point number) or to an action (another plan, a
// tool). It keeps its state word from the network table and the server, chooses the
// symbol picture of that state (blinking through the pictures of an active state) and
// stores itself as the 348-byte record of the plan file.
#include "link/floorplan/plan_link.h"
#include "link/floorplan/trans_dib.h"
#include "widgets/geometry.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <optional>

namespace vigil {

class PlanPointCommands;

// An object's kind as the plan file stores it.
enum PlanObjectKindCode : uint8_t {
  kPlanDigitalIo = 0,
  kPlanAnalogIo = 1,
  kPlanReader = 2,
  kPlanInterphone = 3,
  kPlanMailbox = 4,
  kPlanElevator = 5,
  kPlanFloorPlan = 6,
  kPlanDialog = 7,
};

constexpr size_t kPopIORecordSize = 348;
using PopIORecord = std::array<uint8_t, kPopIORecordSize>;
constexpr int kPlanImages = 6;

// A place in view pixels (where a drag started, how far it has moved).
struct PlanPixel {
  int32_t x = 0;
  int32_t y = 0;
};

class CPopIORec {
 public:
  // What the view needs of its drawing surface to lay an object out.
  struct Metrics {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    int charWidth = 12;
    int charHeight = 20;
  };

  void FromRecord(const PopIORecord& record);
  // Cuts the name to 61 and the label and note to 41 characters (the cut stays).
  void ToRecord(PopIORecord& record);

  widgets::Rect GetTextRect() const { return m_rcText; }
  widgets::Rect GetSymbolRect() const { return m_rcSymbol; }
  // The symbol rectangle where it is drawn now (moved by a drag in progress).
  widgets::Rect DrawnSymbolRect() const;
  widgets::Size GetImageSize(int index) const;

  // Loads the symbol pictures `pictureFolder` + m_strName + "0.bmp" to "5.bmp", stopping
  // at the first that is missing or refused; refreshes the state once first. Returns the
  // number loaded.
  int LoadImages(const wxString& pictureFolder, PlanLink& link);
  void ReleaseImages();
  void Layout(const Metrics& metrics);
  // Composes the pictures over `background` (the view as drawn) at the drawn place.
  void PrepareImages(const RgbImage& background);
  // The picture to draw for the current state, advancing the blink phase; nothing when
  // the object is not loaded or draws no picture. (Analog bars use picture 0, cut.)
  std::optional<int> NextSymbolImage();
  const CTransDIB& Image(int index) const { return m_images[size_t(index)]; }
  // The analog bar: the part of the drawn symbol rectangle that picture 0 fills.
  widgets::Rect AnalogBarRect() const;
  // Label font height in pixels at scale 1.
  int LabelFontPixels() const;

  void BeginDrag(int x, int y);
  // Moves the stored positions by a drag of (dx, dy) view pixels at the given scales.
  void EndDrag(int x, int y, float scaleX, float scaleY);

  uint32_t RefreshState(PlanLink& link);
  // Sends a command; the state changes when the command succeeded, and becomes the
  // relay's cached word after a relay command the controller does not have.
  uint32_t ExecuteCommand(int commandId, PlanPointCommands& commands);

  // Stored fields.
  wxString m_strName;
  int m_nArea = 0;
  uint8_t m_nNode = 1;
  uint8_t m_nKind = kPlanReader;
  uint16_t m_wReserved1 = 0;
  uint16_t m_wFlags = 0;
  uint16_t m_wReserved2 = 0;
  uint32_t m_nPoint = 1;
  uint32_t m_dwReserved3 = 0;
  wxString m_strLabel = "ShowText";
  wxString m_strNote;
  uint8_t m_byReserved4 = 0;
  uint8_t m_byReserved5 = 0;
  uint8_t m_nSubKind = 0;
  uint8_t m_byReserved6 = 0;
  std::array<uint8_t, 4> m_color = {192, 192, 192, 0};
  float m_fScale = 1.0f;
  float m_fOffset = 0.0f;
  std::array<uint16_t, 6> m_pos = {10, 10, 10, 20, 10, 30};
  uint16_t m_nSymbol = 0;
  uint16_t m_nLetter = 0;
  uint16_t m_nSize = 0;

  // Live state.
  widgets::Rect m_rcText;
  widgets::Rect m_rcSymbol;
  int m_nPhase = 0;
  int m_nImages = 0;
  bool m_bMoved = true;
  bool m_bForceRefresh = false;
  bool m_bNotLoaded = true;
  PlanPixel m_ptDragStart;
  PlanPixel m_ptDragOffset;
  uint32_t m_nState = 0;
  float m_fValue = 0.0f;

 private:
  // Advances the blink phase, restarting at `first` after the last picture; the phase's
  // picture when `active`, else picture 0.
  int Blink(int first, bool active);

  std::array<CTransDIB, kPlanImages> m_images;
};

// The ".kca" flag file of an intercom point: "<folder>%02dS%07d.kca".
wxString IntercomFlagFile(const wxString& serverFolder, uint8_t node, uint32_t point);

}  // namespace vigil
