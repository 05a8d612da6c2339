/*
 * Opens, picks and creates floor plans through the plan template. The dialog's choice goes through
 * OpenFloorPlan, so a file that is already open gets its window activated instead of a second
 * document.
 */
#include "link/floorplan/ui/plan_commands.h"

#include "link/floorplan/ui/plan_view_context.h"
#include "shell/frame/ui/child_frame.h"

#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

namespace vigil {

wxDocument* OpenFloorPlan(wxDocTemplate& planTemplate, const wxString& path) {
  const wxFileName target(ResolvePlanPath(path));
  for (wxDocument* doc : planTemplate.GetDocumentManager()->GetDocumentsVector()) {
    // Documents of other templates are passed over even when their file is the same.
    if (doc->GetDocumentTemplate() != &planTemplate || !wxFileName(doc->GetFilename()).SameAs(target)) continue;
    if (wxView* view = doc->GetFirstView()) {
      // The frame comes forward first, then its view becomes the active one; a document without a
      // view is still returned.
      if (auto* frame = wxDynamicCast(view->GetFrame(), CChildFrame)) frame->ActivateFrame(-1);
      view->Activate(true);
    }
    return doc;
  }
  return planTemplate.CreateDocument(path, wxDOC_SILENT);
}

void ChooseAndOpenFloorPlan(wxWindow* parent, wxDocTemplate& planTemplate, const wxString& dataFolder) {
  wxFileDialog dialog(parent, wxFileSelectorPromptStr, dataFolder, "*.pic",
                      "Floor plane layout(*.pic)|*.pic", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return;
  OpenFloorPlan(planTemplate, dialog.GetPath());
}

void NewFloorPlan(wxDocTemplate& planTemplate) { planTemplate.CreateDocument(wxString(), wxDOC_NEW); }

}  // namespace vigil
