/*
 * Adds a check box and a framed picture area to the toolkit's file chooser, and completes the
 * chosen name with a default extension. The dialog's update handler compares the current folder
 * and selection with the last ones it saw and passes changes to the panel. The panel loads the
 * file through the drawer and only marks its area for repaint; the picture is drawn later, in
 * OnPaint. Dialog and panel hold a plain pointer to the drawer, so it must outlive both.
 */
#include "widgets/preview_file_dialog.h"

#include "platform/message_box.h"
#include "widgets/dib_paint.h"

#include <wx/dcbuffer.h>
#include <wx/filename.h>
#include <wx/settings.h>

#include <algorithm>

namespace vigil::widgets {

bool CPreviewDIB::SetPreviewFile(const wxString& path) {
  m_dib.Empty();
  // Any compression the bitmap's drawing knows is read, run-length encoding included.
  return m_dib.Read(path, nullptr, /*acceptRunLength=*/true);
}

void CPreviewDIB::DrawPreview(wxDC* dc, int x, int y, int cx, int cy) {
  if (m_dib.IsEmpty()) return;
  const Size size = m_dib.GetSize();
  Rect fit = CalcFitRect(size.cx, size.cy, cx, cy);
  if (fit.IsEmpty()) return;
  // CalcFitRect is given only the area's size, so its result is relative to the area's own corner
  // and still has to be moved to (x, y).
  fit.Offset(x, y);
  PaintDIB(m_dib, *dc, wxRect(fit.left, fit.top, fit.Width(), fit.Height()),
           wxRect(0, 0, size.cx, size.cy));
}

CPreviewPanel::CPreviewPanel(wxWindow* parent, CAbstractPreview* preview) : m_pPreview(preview) {
  // The toolkit's file chooser keeps, as the size it gives its extra control, the size
  // the control has when it is created: the panel is created at its whole size, worked
  // out from the parent's font before the check box exists. The layout is the classic
  // template's: the check box, then the framed area below it.
  const wxSize text = parent->GetTextExtent("Preview");
  // With text 50 wide and 17 high the check box row is 29 high, the frame starts at 4 + 29 + 6 =
  // 39 and its last row is 140, which makes the panel 140 x 148.
  const int checkHeight = std::max(text.y + 12, 24);
  m_rcPreview = wxRect(15, 4 + checkHeight + 6, 102, 102);
  const wxSize size(std::max(132, 40 + text.x + 50), m_rcPreview.GetBottom() + 8);
  SetMinSize(size);
  // The base class was default-constructed, so no window exists before this call; the check box
  // needs it as its parent.
  Create(parent, wxID_ANY, wxDefaultPosition, size);
  // wxAutoBufferedPaintDC needs this style. The system then erases nothing, so OnPaint must clear
  // the whole panel itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_btnPreview = new wxCheckBox(this, IDC_PREVIEW_CHECK, "&Preview");
  m_btnPreview->SetValue(m_bPreview);
  const wxSize check = m_btnPreview->GetBestSize();
  // Centres the check box in its row: a box 21 high in a row of 29 lands at 4 + 4 = 8. The lower
  // bound of 0 keeps a very tall box from starting above the panel.
  m_btnPreview->Move(40, std::max(0, 4 + (checkHeight - check.y) / 2));
  Bind(wxEVT_PAINT, &CPreviewPanel::OnPaint, this);
  m_btnPreview->Bind(wxEVT_CHECKBOX, &CPreviewPanel::OnCheck, this);
}

void CPreviewPanel::OnFileNameChange(const wxString& path) {
  if (!m_bFolderChanged && m_bPreview && m_pPreview) {
    m_pPreview->SetPreviewFile(path);
    RefreshRect(m_rcPreview);
  }
  // Cleared even when nothing was loaded, so the first selection reported after a folder change
  // only ends the pending state and the one after it is shown.
  m_bFolderChanged = false;
}

void CPreviewPanel::OnFolderChange() {
  m_bFolderChanged = true;
  // The empty path makes the drawer drop its picture: CPreviewDIB empties its bitmap before it
  // tries to read.
  if (m_pPreview) m_pPreview->SetPreviewFile(wxString());
  RefreshRect(m_rcPreview);
}

void CPreviewPanel::SetPreview(bool on) {
  m_bPreview = on;
  // Setting the value from code sends no check box event, so OnCheck does not run and m_bPreview
  // has to be set here as well.
  m_btnPreview->SetValue(on);
  RefreshRect(m_rcPreview);
}

void CPreviewPanel::OnCheck(wxCommandEvent& event) {
  m_bPreview = event.IsChecked();
  RefreshRect(m_rcPreview);
}

void CPreviewPanel::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  dc.SetBackground(wxBrush(GetBackgroundColour()));
  dc.Clear();
  // Sunken frame: shadow top-left, highlight bottom-right.
  const wxRect& r = m_rcPreview;
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
  dc.DrawLine(r.GetLeft(), r.GetBottom(), r.GetLeft(), r.GetTop());
  dc.DrawLine(r.GetLeft(), r.GetTop(), r.GetRight(), r.GetTop());
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT)));
  dc.DrawLine(r.GetRight(), r.GetTop(), r.GetRight(), r.GetBottom());
  // DrawLine leaves out its end point; going one pixel past the left edge gets the bottom-left
  // corner drawn.
  dc.DrawLine(r.GetRight(), r.GetBottom(), r.GetLeft() - 1, r.GetBottom());
  if (m_bPreview && m_pPreview) {
    // Deflate changes the rectangle it is called on, hence the copy. It takes the 102 x 102 frame
    // down to the 100 x 100 area, and the clipper keeps the drawer off the frame lines.
    const wxRect inside = wxRect(r).Deflate(1);
    wxDCClipper clip(dc, inside);
    m_pPreview->DrawPreview(&dc, inside.x, inside.y, inside.width, inside.height);
  }
}

namespace {

// Called by the toolkit when it builds the extra control. Under a parent that is not a
// CPreviewFileDialog both casts end in null, and the panel then shows an empty frame.
wxWindow* CreatePreviewPanel(wxWindow* parent) {
  auto* dialog = wxDynamicCast(parent, wxFileDialog);
  auto* preview = dynamic_cast<CPreviewFileDialog*>(dialog);
  return new CPreviewPanel(parent, preview ? preview->GetPreviewDrawer() : nullptr);
}

}  // namespace

wxString FileDialogFilter(const wxString& classicFilter) {
  wxString filter = classicFilter;
  while (filter.EndsWith("|")) filter.RemoveLast();
  return filter;
}

long FileDialogStyle(bool bOpenFileDialog, long classicFlags) {
  if (bOpenFileDialog) {
    return wxFD_OPEN | ((classicFlags & OFN_FILEMUSTEXIST) ? wxFD_FILE_MUST_EXIST : 0);
  }
  return wxFD_SAVE | ((classicFlags & OFN_OVERWRITEPROMPT) ? wxFD_OVERWRITE_PROMPT : 0);
}

wxString WithDefaultExtension(const wxString& path, const wxString& defExt, bool keepExisting) {
  if (path.empty() || defExt.empty() || wxFileName(path).HasExt()) return path;
  if (keepExisting && wxFileName::FileExists(path)) return path;
  return path + "." + defExt;
}

namespace {

// The wx style of the dialog: with a default extension the dialog checks that the
// completed name exists itself, since the toolkit would refuse the name as typed.
long PreviewDialogStyle(bool bOpenFileDialog, long flags, const wxString& defExt) {
  const long style = FileDialogStyle(bOpenFileDialog, flags);
  return defExt.empty() ? style : style & ~long(wxFD_FILE_MUST_EXIST);
}

// Takes off one leading dot, so ".bmp" and "bmp" both become "bmp"; WithDefaultExtension puts in
// the dot itself.
wxString WithoutDot(const wxString& ext) { return ext.StartsWith(".") ? ext.Mid(1) : ext; }

}  // namespace

// m_mustExist is worked out from the full style, since PreviewDialogStyle may have removed that
// flag from the style the base class gets. ShowModal makes the check in its place.
CPreviewFileDialog::CPreviewFileDialog(CAbstractPreview* preview, bool bOpenFileDialog,
                                       const wxString& defExt, const wxString& fileName,
                                       long flags, const wxString& filter, wxWindow* parent)
    : wxFileDialog(parent, wxFileSelectorPromptStr, wxEmptyString, fileName,
                   FileDialogFilter(filter), PreviewDialogStyle(bOpenFileDialog, flags, WithoutDot(defExt))),
      m_pPreview(preview),
      m_defExt(WithoutDot(defExt)),
      m_mustExist((FileDialogStyle(bOpenFileDialog, flags) & wxFD_FILE_MUST_EXIST) != 0) {
  SetExtraControlCreator(&CreatePreviewPanel);
  Bind(wxEVT_UPDATE_UI, &CPreviewFileDialog::OnUpdateUI, this);
}

// Only an open dialog accepts an existing file without an extension as it is. When saving, "plan"
// with the default "bmp" becomes "plan.bmp" even if a file "plan" exists.
wxString CPreviewFileDialog::GetPath() const {
  return WithDefaultExtension(wxFileDialog::GetPath(), m_defExt, HasFlag(wxFD_OPEN));
}

wxString CPreviewFileDialog::GetFilename() const { return wxFileName(GetPath()).GetFullName(); }

int CPreviewFileDialog::ShowModal() {
  for (;;) {
    const int result = wxFileDialog::ShowModal();
    // GetPath gives the completed name here, so a typed "plan" passes when "plan.bmp" exists.
    // Cancelling leaves the loop whatever name is entered.
    if (result != wxID_OK || !m_mustExist || wxFileName::FileExists(GetPath())) return result;
    AfxMessageBox(GetPath() + "\nFile not found.\nCheck the file name and try again.", MB_OK | MB_ICONWARNING);
  }
}

CPreviewPanel* CPreviewFileDialog::GetPreviewPanel() const {
  return dynamic_cast<CPreviewPanel*>(GetExtraControl());
}

// Update events keep coming while the dialog is shown, so the last folder and file are remembered
// and the drawer reads a file only when the selection changes.
void CPreviewFileDialog::OnUpdateUI(wxUpdateUIEvent& event) {
  event.Skip();
  CPreviewPanel* panel = GetPreviewPanel();
  if (!panel) return;
  const wxString file = GetCurrentlySelectedFilename();
  const wxString folder = file.empty() ? GetDirectory() : wxFileName(file).GetPath();
  if (folder != m_lastFolder) {
    m_lastFolder = folder;
    // Forgetting the file makes the selection count as new after a folder change. The folder must
    // be reported first, because the panel lets the next file call end the change.
    m_lastFile.clear();
    panel->OnFolderChange();
  }
  if (!file.empty() && file != m_lastFile) {
    m_lastFile = file;
    panel->OnFileNameChange(file);
  }
}

}  // namespace vigil::widgets
