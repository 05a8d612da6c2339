/*
 * Shows a floor plan in a child window, keeps its symbols live and turns mouse input into drags or
 * commands. A timer tick refreshes the objects' states and marks their rectangles as stale; the
 * paint that follows reaches OnDraw, which rebuilds the stretched background and the cached
 * bitmaps when m_bRedrawBackground is set, then draws each object. The caches m_symbols and
 * m_labels are keyed by object address and are emptied with each such rebuild. m_bLiveMode splits
 * the mouse handling: before the first full tick a left press drags a symbol, afterwards clicks
 * send commands. Editing the plan leaves live mode until the animation is started again.
 */
#include "link/floorplan/ui/client_view.h"

#include "link/floorplan/ui/plan_view_labels.h"
#include "resources/string_table.h"
#include "link/floorplan/plan_point_commands.h"
#include "link/floorplan/ui/client_doc.h"
#include "link/floorplan/ui/dlg_edit_pic.h"
#include "link/floorplan/ui/plan_menu.h"
#include "link/floorplan/ui/plan_printout.h"
#include "link/floorplan/ui/plan_view_context.h"
#include "platform/beep.h"
#include "shell/frame/ui/child_frame.h"
#include "widgets/character_height.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/gdicmn.h>
#include <wx/graphics.h>
#include <wx/menu.h>
#include <wx/region.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include <cstring>
#include <memory>

namespace vigil {

namespace {

constexpr int kStartAnimationCommand = 33104;

// The commands of a reader object's context menu.
struct ContextCommand {
  int id;
  uint32_t text;  // string id
};
constexpr ContextCommand kReaderCommands[] = {
    {kPlanStopOutput, IDS_PLAN_STOP_OUTPUT},
    {kPlanMomentaryOpen, IDS_PLAN_MOMENTARY_OPEN},
    {kPlanContinuousOpen, IDS_PLAN_CONTINUOUS_OPEN},
    {kPlanArm, IDS_PLAN_ARM},
    {kPlanDisarm, IDS_PLAN_DISARM},
};

// The window of the view: paints through the view and hands it the mouse.
class PlanCanvas : public wxWindow {
 public:
  PlanCanvas(wxWindow* parent, CClientView* view)
      : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxFULL_REPAINT_ON_RESIZE),
        m_view(view) {
    // wxAutoBufferedPaintDC requires this style: the paint handler covers the whole area itself,
    // so nothing is erased beforehand.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxAutoBufferedPaintDC dc(this);
      m_view->OnDraw(&dc);
    });
    // A new size changes the scales, so the background and all symbols must be rebuilt. Skip lets
    // the default size handling run as well.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
      m_view->RedrawBackground();
      event.Skip();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
      // A display of 256 colours or fewer asks the plan for a palette; plans have none,
      // which a short low beep tells.
      if (wxDisplayDepth() <= 8) Beep(1000, 100);
      m_view->RedrawBackground();
      event.Skip();
    });
    // One handler takes these five events; OnMouse tells them apart and needs the live mode to
    // decide what they mean.
    const auto mouse = [this](wxMouseEvent& event) { m_view->OnMouse(event); };
    Bind(wxEVT_LEFT_DOWN, mouse);
    Bind(wxEVT_LEFT_UP, mouse);
    Bind(wxEVT_MOTION, mouse);
    Bind(wxEVT_LEFT_DCLICK, mouse);
    Bind(wxEVT_RIGHT_DOWN, mouse);
  }

 private:
  CClientView* m_view;
};

wxRect ToWx(const widgets::Rect& r) { return {r.left, r.top, r.Width(), r.Height()}; }

// Null when no parent is supplied and the top window is not an MDI parent; CClientView::OnCreate
// then fails before it makes a window.
wxMDIParentFrame* ParentFrame() {
  const PlanViewContext& context = GetPlanViewContext();
  if (context.parentFrame) return context.parentFrame();
  return wxDynamicCast(wxTheApp->GetTopWindow(), wxMDIParentFrame);
}

// The link of plans opened without one: no table, so states stay as they are.
PlanLink& NoLink() {
  static PlanLink none;
  return none;
}

PlanLink& Link() {
  PlanLink* link = GetPlanViewContext().link;
  return link ? *link : NoLink();
}

// A plan window has no status bar of its own: the prompt of the highlighted item of its
// menus goes to the main window's, which shows its own text again when the menu closes.
void ShowPromptsIn(wxMenuBar& bar, wxFrame& main) {
  for (size_t i = 0; i < bar.GetMenuCount(); ++i) {
    wxMenu* menu = bar.GetMenu(i);
    // The handler sits on the menu it captures, so that pointer cannot outlive its target; the
    // main window, held by reference, has to outlive the menus.
    menu->Bind(wxEVT_MENU_HIGHLIGHT, [menu, &main](wxMenuEvent& event) {
      const wxMenuItem* item = menu->FindItem(event.GetMenuId());
      main.DoGiveHelp(item ? item->GetHelp() : wxString(), true);
    });
    menu->Bind(wxEVT_MENU_CLOSE, [&main](wxMenuEvent& event) {
      main.DoGiveHelp(wxString(), false);
      event.Skip();
    });
  }
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CClientView, wxView);

// The timer and the menu commands report to the view itself. The timer is only given its id here;
// InitialUpdate starts it, once the pictures have been loaded.
CClientView::CClientView() : m_timer(this, kTimerId) {
  Bind(wxEVT_TIMER, &CClientView::OnTimer, this, kTimerId);
  Bind(wxEVT_MENU, &CClientView::OnStartAnimation, this, kStartAnimationCommand);
  Bind(wxEVT_UPDATE_UI, &CClientView::OnUpdateStartAnimation, this, kStartAnimationCommand);
  Bind(wxEVT_UPDATE_UI, &CClientView::OnUpdateClearAll, this, kPlanClearAllCommand);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { EditPlan(); }, kPlanPropertiesCommand);
  Bind(wxEVT_UPDATE_UI, &CClientView::OnUpdateEditPlan, this, kPlanPropertiesCommand);
  // The pop-up picture table (the main window's command) follows the same rule here.
  Bind(wxEVT_UPDATE_UI, &CClientView::OnUpdateEditPlan, this, kPopupPictureTableCommand);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) { PrintPlan(*this); }, kPlanPrintCommand);
  Bind(wxEVT_MENU, [this](wxCommandEvent&) {
    // One preview at a time: the previous one goes before the next is made.
    if (m_preview) m_preview->Destroy();
    m_preview = PreviewPlan(*this);
  }, kPlanPrintPreviewCommand);
}

// Prints from the bitmaps of the last screen drawing, at the window's scale. The null region means
// that nothing is left out as unseen, and false leaves the labels out. DrawObject asks each loaded
// object for its next picture, so printing moves the blink phase on too.
void CClientView::DrawForPrint(wxDC& dc) {
  if (m_backgroundBitmap.IsOk()) dc.DrawBitmap(m_backgroundBitmap, 0, 0);
  for (auto& object : Document()->Objects()) DrawObject(dc, *object, false, nullptr);
}

CClientView::~CClientView() {
  m_timer.Stop();
  if (m_preview) m_preview->Destroy();
}

CClientDoc* CClientView::Document() const { return wxDynamicCast(GetDocument(), CClientDoc); }

bool CClientView::OnCreate(wxDocument* doc, long flags) {
  if (!wxView::OnCreate(doc, flags)) return false;
  wxMDIParentFrame* parent = ParentFrame();
  // Checked before the frame is created, so a failure here leaves no window behind.
  if (!parent) return false;
  m_frame = new CChildFrame(doc, this, parent);
  if (const PlanViewContext& context = GetPlanViewContext(); context.menuBar) {
    m_frame->SetMenuBar(context.menuBar());
    ShowPromptsIn(*m_frame->GetMenuBar(), *parent);
  }
  m_canvas = new PlanCanvas(m_frame, this);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_canvas, 1, wxEXPAND);
  m_frame->SetSizer(sizer);
  SetFrame(m_frame);
  return true;
}

// Runs on the first OnUpdate, which the document sends once its contents are ready. The pictures
// are loaded here because DrawObject leaves out objects that are not loaded.
void CClientView::InitialUpdate() {
  m_bInitialised = true;
  m_bRedrawBackground = true;
  LoadObjectImages();
  m_timer.Start(kElapseMs);
  if (m_frame) m_frame->ActivateFrame(-1);
}

void CClientView::OnUpdate(wxView*, wxObject*) {
  if (m_bInitialised) RedrawBackground();
  else InitialUpdate();
}

bool CClientView::OnClose(bool deleteWindow) {
  // The base class asks the document to close; if that is refused, the view stays intact with its
  // timer running.
  if (!wxView::OnClose(deleteWindow)) return false;
  m_timer.Stop();
  if (m_preview) m_preview->Destroy();  // it draws through this view
  Activate(false);
  if (deleteWindow && m_frame) {
    m_frame->Destroy();
    SetFrame(nullptr);
    m_frame = nullptr;
    // The frame takes the canvas with it. RedrawBackground, OnDraw and OnMouse test m_canvas, so a
    // late call after this does nothing.
    m_canvas = nullptr;
  }
  return true;
}

// Only sets the flag and asks for a paint; the rebuilding happens in the next OnDraw, so several
// calls in a row cost one rebuild.
void CClientView::RedrawBackground() {
  m_bRedrawBackground = true;
  if (m_canvas) m_canvas->Refresh(false);
}

bool CClientView::HasKeyboardFocus() const { return m_canvas && wxWindow::FindFocus() == m_canvas; }

void CClientView::OnActivateView(bool activate, wxView*, wxView*) {
  // The plan brought forward takes the keyboard, so that it is the one that refreshes.
  if (activate && m_canvas && !HasKeyboardFocus()) m_canvas->SetFocus();
}

void CClientView::OnTimer(wxTimerEvent&) { OnTick(); }

void CClientView::OnTick() {
  // Only the plan with the keyboard focus refreshes and blinks; the timer goes on.
  if (!m_bAnimate || !HasKeyboardFocus()) return;
  // Stopped during the work and started again at the end, so that the interval runs from the end
  // of one refresh to the next, however long the states take.
  m_timer.Stop();
  auto& objects = Document()->Objects();
  if (objects.empty()) return;
  // From here on the mouse sends commands instead of dragging symbols.
  m_bLiveMode = true;
  ++m_nRefreshTicks;
  // Every object's label and symbol are drawn again: each drawing moves a symbol's
  // pictures on (blinking, a mailbox's pairs). An analog value is written over its
  // erased place, with the background drawn anew.
  for (auto& object : objects) {
    object->RefreshState(Link());
    const bool analog = object->m_nKind == kPlanAnalogIo;
    // One analog object is enough to make the next OnDraw prepare every object again; the
    // stretched picture itself is reused as long as its size and source are the same.
    if (analog) m_bRedrawBackground = true;
    m_canvas->RefreshRect(ToWx(object->GetTextRect()), analog);
    m_canvas->RefreshRect(ToWx(object->DrawnSymbolRect()), false);
  }
  m_timer.Start(kElapseMs);
}

void CClientView::StartAnimation() {
  m_bAnimate = true;
  m_timer.Start(kElapseMs);
}

void CClientView::LoadObjectImages() {
  const PlanViewContext& context = GetPlanViewContext();
  const wxString pictures = context.pictureFolder ? context.pictureFolder() : wxString();
  for (auto& object : Document()->Objects()) object->LoadImages(pictures, Link());
}

// Takes the plan out of live mode while the dialog works directly on the document. The pictures
// are released first and loaded again afterwards, since the dialog may have changed which objects
// there are and which symbols they name.
void CClientView::EditPlan() {
  m_bAnimate = false;
  m_bLiveMode = false;
  m_timer.Stop();
  CClientDoc* doc = Document();
  for (auto& object : doc->Objects()) object->ReleaseImages();
  const PlanViewContext& context = GetPlanViewContext();
  CDlgEditPic dialog(m_frame, *doc, context.pictureFolder ? context.pictureFolder() : wxString(),
                     context.chineseSystem);
  dialog.ShowModal();
  // The dialog keeps its own picture name, so the costly reload happens only when that name
  // differs from the document's.
  if (dialog.Picture() != doc->m_content.picture) {
    doc->m_content.picture = dialog.Picture();
    doc->LoadBackground();  // a picture that does not load leaves the plan without one
  }
  LoadObjectImages();
  // The result of ShowModal is not consulted: the plan counts as modified however the dialog was
  // closed.
  doc->Modify(true);
  doc->UpdateAllViews();
  RedrawBackground();
  // The timer stays stopped, so symbols can be dragged until the start command is chosen.
  m_bAnimate = true;
}

void CClientView::OnUpdateEditPlan(wxUpdateUIEvent& event) {
  const PlanViewContext& context = GetPlanViewContext();
  event.Enable(context.mayEditPlans && context.mayEditPlans());
}

void CClientView::OnStartAnimation(wxCommandEvent&) { StartAnimation(); }

void CClientView::OnUpdateStartAnimation(wxUpdateUIEvent& event) {
  // Offered when animation is allowed but the timer stands still, as after EditPlan or after a
  // tick that found no objects.
  event.Enable(!m_timer.IsRunning() && m_bAnimate);
}

void CClientView::OnUpdateClearAll(wxUpdateUIEvent& event) { event.Enable(false); }

void CClientView::DrawBackground(wxDC& dc) {
  m_bRedrawBackground = false;
  // Measured in the font that `dc` has now, which is why OnDraw selects the view's font before it
  // calls this.
  m_nCharWidth = dc.GetCharWidth();
  m_nCharHeight = dc.GetCharHeight();
  const wxSize client = m_canvas->GetClientSize();
  // At least one pixel each way, because an image cannot be scaled to a zero size.
  const int w = std::max(client.x, 1);
  const int h = std::max(client.y, 1);
  CClientDoc* doc = Document();
  // The same picture at the same size (a redraw for an analog value, the periodic
  // redraw) is not stretched again.
  if (m_backgroundBitmap.IsOk() && m_scaledSize == wxSize(w, h) && m_scaledFrom.IsSameAs(doc->m_background)) return;
  m_scaledFrom = doc->m_background;
  m_scaledSize = wxSize(w, h);
  wxImage drawn;
  if (doc->HasBackground()) {
    const wxImage& picture = doc->m_background;
    drawn = picture.Scale(w, h, wxIMAGE_QUALITY_NORMAL);
    // View pixels per picture pixel, separately for each axis: an 800 × 600 picture in a 1200 ×
    // 600 window gives 1.5 and 1.0.
    m_fScaleX = float(w) / float(picture.GetWidth());
    m_fScaleY = float(h) / float(picture.GetHeight());
  } else {
    // No picture: nothing to stretch, so the plan is shown at its own size.
    drawn = wxImage(w, h);
    const wxColour colour = m_canvas->GetBackgroundColour();
    drawn.SetRGB(wxRect(0, 0, w, h), colour.Red(), colour.Green(), colour.Blue());
    m_fScaleX = 1.0f;
    m_fScaleY = 1.0f;
  }
  // The same pixels are kept twice: as plain RGB for composing the symbols over them, and as a
  // bitmap for drawing. Both images are w × h with three bytes a pixel, so one copy is enough.
  m_drawnBackground = RgbImage(w, h);
  std::memcpy(m_drawnBackground.rgb.data(), drawn.GetData(), m_drawnBackground.rgb.size());
  m_backgroundBitmap = wxBitmap(drawn);
}

// Brings one object's cached bitmaps up to date. Layout has to come before PrepareImages, which
// composes at the place the layout gives, and m_drawnBackground must already match the current
// scales.
void CClientView::Prepare(CPopIORec& object) {
  object.Layout({m_fScaleX, m_fScaleY, m_nCharWidth, m_nCharHeight});
  object.PrepareImages(m_drawnBackground);
  auto& bitmaps = m_symbols[&object];
  for (int i = 0; i < kPlanImages; ++i) {
    const RgbImage& composite = object.Image(i).Composite();
    // Slots without a picture are emptied, not left with an older bitmap: with three pictures
    // loaded, slots 3 to 5 become invalid bitmaps, which DrawObject passes over.
    if (i >= object.m_nImages || composite.IsEmpty()) {
      bitmaps[size_t(i)] = wxBitmap();
      continue;
    }
    // The false skips clearing the new image, as the copy fills all of it.
    wxImage image(composite.width, composite.height, false);
    std::memcpy(image.GetData(), composite.rgb.data(), composite.rgb.size());
    bitmaps[size_t(i)] = wxBitmap(image);
  }
  object.m_bMoved = false;
}

void CClientView::OnDraw(wxDC* dcPointer) {
  CClientDoc* doc = Document();
  if (!doc || !m_canvas) return;
  wxDC& dc = *dcPointer;
  // The view's own font: its metrics lay the labels out and the analog values are
  // written in it.
  dc.SetFont(m_canvas->GetFont());
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  auto& objects = doc->Objects();
  if (m_bRedrawBackground) {
    DrawBackground(dc);
    // Clearing also drops the entries of objects that no longer exist, whose addresses a new
    // object could take over.
    m_symbols.clear();
    m_labels.clear();
    for (auto& object : objects) Prepare(*object);
  } else {
    for (auto& object : objects) {
      // Without a rebuild only moved objects are composed again, since their black pixels must
      // show the background of the new place.
      if (object->m_bMoved) Prepare(*object);
    }
  }
  dc.DrawBitmap(m_backgroundBitmap, 0, 0);
  // Every object's pictures move on; only those in the part being drawn are drawn.
  const wxRegion& update = m_canvas->GetUpdateRegion();
  for (auto& object : objects)
    DrawObject(dc, *object, object.get() != doc->m_pDragObject, update.IsEmpty() ? nullptr : &update);
}

const wxFont& CClientView::LabelFont(float pixels) {
  // The height alone is the key: the face is fixed, and the colour is applied only when the text
  // is drawn.
  auto found = m_labelFonts.find(pixels);
  if (found == m_labelFonts.end())
    found = m_labelFonts.emplace(pixels, wxFont(widgets::CharacterHeightFont(pixels).FaceName("Times New Roman"))).first;
  return found->second;
}

void CClientView::DrawObject(wxDC& dc, CPopIORec& object, bool withLabel, const wxRegion* update) {
  // An object whose pictures are not loaded yet is left out; one whose symbol draws
  // nothing still shows its label.
  if (object.m_bNotLoaded) return;
  // Called before any visibility test, so that symbols outside the painted part keep in step with
  // the others.
  const std::optional<int> image = object.NextSymbolImage();
  const auto shown = [update](const widgets::Rect& r) { return !update || update->Contains(ToWx(r)) != wxOutRegion; };
  const auto found = m_symbols.find(&object);
  const wxBitmap* bitmap =
      image && found != m_symbols.end() && *image < kPlanImages ? &found->second[size_t(*image)] : nullptr;
  const wxColour colour(object.m_color[0], object.m_color[1], object.m_color[2]);
  if (image && object.m_nKind == kPlanAnalogIo) {
    const widgets::Rect bar = object.AnalogBarRect();
    // The bar is cut from the top left corner of picture 0. An empty bar is skipped because a
    // sub-bitmap needs a real size.
    if (bitmap && bitmap->IsOk() && !bar.IsEmpty() && shown(bar))
      dc.DrawBitmap(bitmap->GetSubBitmap(wxRect(0, 0, bar.Width(), bar.Height())), bar.left, bar.top);
    dc.SetTextForeground(colour);
    // The raw value is scaled, then shifted: 0.5 with scale 10 and offset 2 is shown as "7.0000".
    dc.DrawText(wxString::Format("%6.4f", double(object.m_fValue * object.m_fScale + object.m_fOffset)),
                object.GetTextRect().left, object.GetTextRect().top);
  } else if (bitmap && bitmap->IsOk() && shown(object.DrawnSymbolRect())) {
    const widgets::Rect at = object.DrawnSymbolRect();
    dc.DrawBitmap(*bitmap, at.left, at.top);
  }
  if (!withLabel || !shown(object.GetTextRect())) return;
  // The font code's em size, in the plan's scale.
  const float pixels = float(object.LabelFontPixels()) * m_fScaleY;
  if (pixels < 1 || object.m_strLabel.empty()) return;
  const wxBitmap& label = LabelBitmap(dc, object, pixels);
  if (label.IsOk()) dc.DrawBitmap(label, object.GetTextRect().left, object.GetTextRect().top, true);
}

const wxBitmap& CClientView::LabelBitmap(wxDC& dc, const CPopIORec& object, float pixels) {
  DrawnLabel& drawn = m_labels[&object];
  const widgets::Rect box = object.GetTextRect();
  // The position is not compared, as moving a label does not change its bitmap; only the size of
  // its box matters, because the text is cut to it.
  if (drawn.text == object.m_strLabel && drawn.pixels == pixels && drawn.colour == object.m_color &&
      drawn.box == wxSize(box.Width(), box.Height()))
    return drawn.bitmap;
  // The key is stored with an empty bitmap before anything is drawn. A label that cannot be drawn
  // is therefore not tried again at each paint, only when its text, font size, colour or box
  // changes.
  drawn = {object.m_strLabel, pixels, object.m_color, wxSize(box.Width(), box.Height()), wxBitmap()};
  // The text over a see-through ground, cut to the label's rectangle. It is measured
  // in its font without giving that font to `dc`, which keeps the view's own.
  const wxFont& font = LabelFont(pixels);
  wxCoord textWidth = 0, textHeight = 0;
  dc.GetTextExtent(object.m_strLabel, &textWidth, &textHeight, nullptr, nullptr, &font);
  // A text of 90 × 20 in a box of 60 × 24 gives a bitmap of 60 × 20.
  const int w = std::min(textWidth, box.Width()), h = std::min(textHeight, box.Height());
  if (w < 1 || h < 1) return drawn.bitmap;
  wxImage image(w, h);
  image.InitAlpha();
  // Alpha zero everywhere makes the ground transparent; only the drawn letters raise it.
  std::memset(image.GetAlpha(), 0, size_t(w) * size_t(h));
  {
    // The inner block matters: the context hands its drawing back to the image when it is
    // destroyed, which must happen before the bitmap is made from that image.
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
    if (!gc) return drawn.bitmap;
    gc->SetFont(font, wxColour(object.m_color[0], object.m_color[1], object.m_color[2]));
    gc->DrawText(object.m_strLabel, 0, 0);
  }
  drawn.bitmap = wxBitmap(image);
  return drawn.bitmap;
}

// Hits come in list order, which is also the drawing order, so the last one lies on top.
std::vector<CPopIORec*> CClientView::ObjectsAt(int x, int y) const {
  std::vector<CPopIORec*> hits;
  for (auto& object : Document()->Objects()) {
    if (object->GetSymbolRect().Contains(x, y)) hits.push_back(object.get());
  }
  return hits;
}

// Does nothing when the context supplies no commands. The result is not reported; only the symbol
// is redrawn, and its picture follows whatever state the object now has.
void CClientView::Command(CPopIORec& object, int commandId) {
  PlanPointCommands* commands = GetPlanViewContext().commands;
  if (!commands) return;
  object.ExecuteCommand(commandId, *commands);
  m_canvas->RefreshRect(ToWx(object.DrawnSymbolRect()), false);
}

void CClientView::ShowContextCommands(CPopIORec& object, const wxPoint& at) {
  wxMenu menu;
  for (const ContextCommand& c : kReaderCommands) menu.Append(c.id, LoadResString(c.text));
  // The choice is returned directly instead of being sent as a menu event, and is wxID_NONE when
  // the menu is dismissed.
  const int chosen = m_canvas->GetPopupMenuSelectionFromUser(menu, at);
  if (chosen != wxID_NONE) Command(object, chosen);
}

void CClientView::OnMouse(wxMouseEvent& event) {
  // Skipped at once, so that the window's default handling runs whichever branch is taken.
  event.Skip();
  CClientDoc* doc = Document();
  if (!doc || !m_canvas) return;
  const int x = event.GetX();
  const int y = event.GetY();
  CPopIORec* drag = doc->m_pDragObject;
  if (event.LeftDown() && !m_bLiveMode) {
    const std::vector<CPopIORec*> hits = ObjectsAt(x, y);
    if (hits.empty()) return;
    // Where symbols overlap, the one drawn last, and so on top, is picked up.
    drag = hits.back();
    doc->m_pDragObject = drag;
    drag->BeginDrag(x, y);
    // With the mouse captured, movement and the release still arrive when the pointer leaves the
    // canvas.
    if (!m_canvas->HasCapture()) m_canvas->CaptureMouse();
    m_canvas->SetCursor(wxCursor(wxCURSOR_MAGNIFIER));
  } else if (event.Dragging() && drag) {
    // The old places of symbol and label are marked before the offset changes, as both rectangles
    // depend on it; the new place is marked after.
    m_canvas->RefreshRect(ToWx(drag->DrawnSymbolRect()), false);
    widgets::Rect label = drag->GetTextRect();
    label.Offset(drag->m_ptDragOffset.x, drag->m_ptDragOffset.y);
    m_canvas->RefreshRect(ToWx(label), false);
    // Measured from the start of the drag, not from the last event: started at (100, 80) and now
    // at (130, 70), the offset is (30, -10).
    drag->m_ptDragOffset = {x - drag->m_ptDragStart.x, y - drag->m_ptDragStart.y};
    // Makes the next OnDraw compose the symbol again; otherwise it would carry the background of
    // its old place along.
    drag->m_bMoved = true;
    m_canvas->RefreshRect(ToWx(drag->DrawnSymbolRect()), false);
  } else if (event.LeftUp() && drag) {
    m_canvas->RefreshRect(ToWx(drag->DrawnSymbolRect()), false);
    drag->EndDrag(x, y, m_fScaleX, m_fScaleY);
    // Laid out at once, so that the rectangles marked next are those of the final place.
    drag->Layout({m_fScaleX, m_fScaleY, m_nCharWidth, m_nCharHeight});
    m_canvas->RefreshRect(ToWx(drag->DrawnSymbolRect()), false);
    m_canvas->RefreshRect(ToWx(drag->GetTextRect()), false);
    // Cleared so that the next paint draws the object's label again.
    doc->m_pDragObject = nullptr;
    doc->Modify(true);
    if (m_canvas->HasCapture()) m_canvas->ReleaseMouse();
    m_canvas->SetCursor(wxNullCursor);
  } else if (event.LeftDClick() && m_bLiveMode) {
    // Every object under the pointer gets the command, not just the topmost as in a drag.
    for (CPopIORec* object : ObjectsAt(x, y)) Command(*object, kPlanMomentaryOpen);
  } else if (event.RightDown() && m_bLiveMode) {
    for (CPopIORec* object : ObjectsAt(x, y)) {
      // Readers offer a menu, analog points and interphones ignore the click, and the other kinds
      // take the same command as a double click.
      switch (object->m_nKind) {
        case kPlanReader: ShowContextCommands(*object, event.GetPosition()); break;
        case kPlanAnalogIo:
        case kPlanInterphone: break;
        default: Command(*object, kPlanMomentaryOpen); break;
      }
    }
  }
}

}  // namespace vigil
