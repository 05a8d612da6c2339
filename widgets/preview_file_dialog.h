#pragma once
// The open/save file dialog with a picture preview: a "&Preview" check box and a
// 100 x 100 preview area in a sunken frame under the file chooser, showing the selected
// file through a preview drawer.
#include "widgets/fit_rect.h"
#include "widgets/oxdib.h"

#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/panel.h>

namespace vigil::widgets {

// Draws the selected file; the drawer belongs to the caller.
class CAbstractPreview {
 public:
  virtual ~CAbstractPreview() = default;
  virtual bool SetPreviewFile(const wxString& path) = 0;
  virtual void DrawPreview(wxDC* dc, int x, int y, int cx, int cy) = 0;
  virtual Rect CalcFitRect(int srcWidth, int srcHeight, int areaWidth, int areaHeight) {
    return widgets::CalcFitRect(srcWidth, srcHeight, areaWidth, areaHeight);
  }
};

// The drawer for BMP files.
class CPreviewDIB : public CAbstractPreview {
 public:
  bool SetPreviewFile(const wxString& path) override;
  void DrawPreview(wxDC* dc, int x, int y, int cx, int cy) override;
  const COXDIB& GetDIB() const { return m_dib; }

 private:
  COXDIB m_dib;
};

constexpr int IDC_PREVIEW_CHECK = 6001;

// The check box and preview area under the chooser.
class CPreviewPanel : public wxPanel {
 public:
  CPreviewPanel(wxWindow* parent, CAbstractPreview* preview);

  // A new file was selected: shown unless a folder change is pending or the preview is
  // off. Clears the pending folder change.
  void OnFileNameChange(const wxString& path);
  // The folder changed: the preview empties until the next selection.
  void OnFolderChange();
  void SetPreview(bool on);
  bool IsPreviewOn() const { return m_bPreview; }
  // The frame of the preview area in panel coordinates (102 x 102).
  const wxRect& GetPreviewRect() const { return m_rcPreview; }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnCheck(wxCommandEvent& event);

  wxCheckBox* m_btnPreview;
  wxRect m_rcPreview;
  bool m_bPreview = true;
  CAbstractPreview* m_pPreview;
  bool m_bFolderChanged = false;
};

// Flags of the classic file dialog that have a counterpart here.
constexpr long OFN_OVERWRITEPROMPT = 0x0002;
constexpr long OFN_FILEMUSTEXIST = 0x1000;

class CPreviewFileDialog : public wxFileDialog {
 public:
  // `flags` are the classic dialog flags (OFN_*), `filter` a classic filter; see
  // FileDialogStyle and FileDialogFilter.
  CPreviewFileDialog(CAbstractPreview* preview, bool bOpenFileDialog, const wxString& defExt,
                     const wxString& fileName, long flags, const wxString& filter,
                     wxWindow* parent);

  // The panel while the dialog shows it; null before.
  CPreviewPanel* GetPreviewPanel() const;
  CAbstractPreview* GetPreviewDrawer() const { return m_pPreview; }

  // Shows the dialog; with a default extension, a name chosen without an extension is
  // completed with it (WithDefaultExtension), and an open dialog whose file must exist
  // asks again while the completed name names no file.
  int ShowModal() override;
  // The chosen file, completed with the default extension.
  wxString GetPath() const override;
  wxString GetFilename() const override;

 private:
  void OnUpdateUI(wxUpdateUIEvent& event);

  CAbstractPreview* m_pPreview;
  wxString m_defExt;        // without its dot; empty: names are taken as chosen
  bool m_mustExist = false;
  wxString m_lastFile;
  wxString m_lastFolder;
};

// The wx style of an open (or save) dialog asked for with classic flags: "file must
// exist" for an open dialog, "overwrite prompt" for a save dialog. The others need
// nothing here (the chooser never changes the working folder, shows no read-only box and
// only offers existing folders).
long FileDialogStyle(bool bOpenFileDialog, long classicFlags);

// Turns a filter in the classic form "Name (*.a)|*.a|Other|*.b||" into wx's form.
wxString FileDialogFilter(const wxString& classicFilter);

// `path` as the classic dialog completes a name typed without an extension: such a name
// gets "." + `defExt`, unless `keepExisting` and a file of the name as typed exists (an
// open dialog takes an existing file as it is). A name with an extension, or an empty
// `defExt`, is taken as it is.
wxString WithDefaultExtension(const wxString& path, const wxString& defExt, bool keepExisting);

}  // namespace vigil::widgets
