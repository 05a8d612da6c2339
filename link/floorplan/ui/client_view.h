#pragma once
// The view of one floor plan: the background picture stretched over the window and the
// plan's objects on it, scaled with it. A 500 ms timer refreshes the objects' states and
// makes active symbols blink while the view has the keyboard focus. In live mode a double
// click (or the right button) commands the object under the mouse; in edit mode, from
// the opening until the first tick that finds objects, objects are dragged to new places.
#include "link/floorplan/rgb_image.h"

#include <wx/bitmap.h>
#include <wx/docview.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <array>
#include <map>
#include <unordered_map>

class wxDC;
class wxFrame;
class wxMouseEvent;
class wxRegion;
class wxWindow;

namespace vigil {

class CChildFrame;
class CClientDoc;
class CPopIORec;

class CClientView : public wxView {
  wxDECLARE_DYNAMIC_CLASS(CClientView);

 public:
  static constexpr int kElapseMs = 500;
  static constexpr int kTimerId = 2;

  CClientView();
  ~CClientView() override;

  bool OnCreate(wxDocument* doc, long flags) override;
  void OnDraw(wxDC* dc) override;
  // The first update (the document has been read or made new) loads the objects'
  // pictures and starts the timer; later ones redraw the whole view.
  void OnUpdate(wxView* sender, wxObject* hint) override;
  bool OnClose(bool deleteWindow) override;
  void OnActivateView(bool activate, wxView* activeView, wxView* deactiveView) override;

  CClientDoc* Document() const;
  wxWindow* Canvas() const { return m_canvas; }
  // Marks the background for redrawing and repaints the whole view.
  void RedrawBackground();
  // One tick of the timer (what the timer runs every 500 ms).
  void OnTick();
  // Starts the animation again after it stopped (command 33104).
  void StartAnimation();
  // The edit command (33003): stops the animation, runs the object editor on the plan,
  // then takes its picture and loads the objects' pictures again. The animation stays
  // stopped until StartAnimation.
  void EditPlan();

  // Whether the plan's window has the keyboard focus (only then a tick refreshes).
  bool HasKeyboardFocus() const;
  bool IsLiveMode() const { return m_bLiveMode; }
  bool IsTimerRunning() const { return m_timer.IsRunning(); }
  float ScaleX() const { return m_fScaleX; }
  float ScaleY() const { return m_fScaleY; }
  // Ticks that refreshed the objects, since the view opened.
  long RefreshTicks() const { return m_nRefreshTicks; }

  // The plan as drawn last, in view pixels, and the background and symbols drawn again
  // into `dc` at that size (without labels), for printing.
  wxSize DrawnSize() const { return m_backgroundBitmap.IsOk() ? m_backgroundBitmap.GetSize() : wxSize(1, 1); }
  void DrawForPrint(wxDC& dc);

  // Mouse handling of the canvas, in canvas pixels.
  void OnMouse(wxMouseEvent& event);

 private:
  void InitialUpdate();
  void OnTimer(wxTimerEvent& event);
  void OnStartAnimation(wxCommandEvent& event);
  void OnUpdateStartAnimation(wxUpdateUIEvent& event);
  void OnUpdateClearAll(wxUpdateUIEvent& event);
  void OnUpdateEditPlan(wxUpdateUIEvent& event);
  // Loads every object's pictures (after opening and after the editor).
  void LoadObjectImages();

  void DrawBackground(wxDC& dc);
  // Lays `object` out and composes its pictures over the drawn background.
  void Prepare(CPopIORec& object);
  // Moves the object's pictures on and draws it, where it meets `update` (all of it
  // without one).
  void DrawObject(wxDC& dc, CPopIORec& object, bool withLabel, const wxRegion* update);
  const wxFont& LabelFont(float pixels);
  // The object's label drawn once into a bitmap that later drawings copy.
  const wxBitmap& LabelBitmap(wxDC& dc, const CPopIORec& object, float pixels);
  std::vector<CPopIORec*> ObjectsAt(int x, int y) const;
  void Command(CPopIORec& object, int commandId);
  void ShowContextCommands(CPopIORec& object, const wxPoint& at);

  CChildFrame* m_frame = nullptr;
  wxWindow* m_canvas = nullptr;
  wxTimer m_timer;
  bool m_bInitialised = false;
  bool m_bAnimate = true;
  bool m_bRedrawBackground = true;
  bool m_bLiveMode = false;
  float m_fScaleX = 1.0f;
  float m_fScaleY = 1.0f;
  // Character metrics of the view's font, from the last background drawing.
  int m_nCharWidth = 12;
  int m_nCharHeight = 20;
  long m_nRefreshTicks = 0;
  // The background as drawn, in pixels (the objects' pictures are composed over it)
  // and as a bitmap.
  RgbImage m_drawnBackground;
  wxBitmap m_backgroundBitmap;
  // The picture and the size the background was last stretched from and to.
  wxImage m_scaledFrom;
  wxSize m_scaledSize;
  // The label fonts by character height in pixels.
  std::map<float, wxFont> m_labelFonts;
  // Each object's label as drawn last, with what it was drawn from.
  struct DrawnLabel {
    wxString text;
    float pixels = 0;
    std::array<uint8_t, 4> colour{};
    wxSize box;
    wxBitmap bitmap;
  };
  std::unordered_map<const CPopIORec*, DrawnLabel> m_labels;
  // The print preview of the plan, while it is open.
  wxWeakRef<wxFrame> m_preview;
  // The composed pictures of each object as bitmaps.
  std::unordered_map<const CPopIORec*, std::array<wxBitmap, 6>> m_symbols;
};

}  // namespace vigil
