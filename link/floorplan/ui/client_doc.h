#pragma once
// The document of one floor plan: its objects, the background picture path and the
// loaded picture. Plans are read from and written to ".pic" files (plan_file.h); names
// without a folder are taken in the data folder.
#include "link/floorplan/plan_file.h"

#include <wx/docview.h>
#include <wx/image.h>

namespace vigil {

class CClientDoc : public wxDocument {
  wxDECLARE_DYNAMIC_CLASS(CClientDoc);

 public:
  CClientDoc();

  // Opened through the template (as the program opens plans): reads the plan, or makes
  // a new one for wxDOC_NEW. False when the plan does not open.
  bool OnCreate(const wxString& path, long flags) override;
  // A new plan: the picture "Vigilclient.jpg" (not loaded) and no objects.
  bool OnNewDocument() override;
  // Reads the plan; a plan whose background picture does not load is not opened.
  bool OnOpenDocument(const wxString& path) override;
  bool OnSaveDocument(const wxString& path) override;
  // Asks for the plan file's name in the program's save dialog (widgets::ChooseSaveFile:
  // the question before replacing a file names the file written), then saves to it.
  bool SaveAs() override;
  // Removes every object; the background picture stays loaded.
  bool DeleteContents() override;

  CPopIORec* AddNewObject();
  // Loads m_content.picture; false (and no background) when it does not load.
  bool LoadBackground();
  bool HasBackground() const { return m_background.IsOk(); }

  std::vector<std::unique_ptr<CPopIORec>>& Objects() { return m_content.objects; }

  PlanContent m_content;
  wxImage m_background;
  // The object the view is dragging, drawn without its label meanwhile.
  CPopIORec* m_pDragObject = nullptr;

 private:
  // Set once the plan has been read, so that a second open of the same document (the
  // document manager's, after the template's) does not read it again.
  bool m_bOpened = false;
};

}  // namespace vigil
