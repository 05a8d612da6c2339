#include "link/floorplan/ui/plan_windows.h"

#include "link/floorplan/pop_gra_rec.h"
#include "link/floorplan/ui/client_view.h"
#include "link/floorplan/ui/plan_view_context.h"
#include "platform/nested_wait.h"
#include "shell/frame/ui/child_frame.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filename.h>

#include <algorithm>
#include <vector>

namespace vigil {

namespace {

std::vector<wxDocument*> OpenPlans(wxDocTemplate& plans) {
  std::vector<wxDocument*> found;
  for (wxDocument* doc : plans.GetDocumentManager()->GetDocumentsVector()) {
    if (doc->GetDocumentTemplate() == &plans) found.push_back(doc);
  }
  return found;
}

wxString FullPath(const wxString& path) {
  wxFileName name(path);
  name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
  return name.GetFullPath();
}

bool Matches(wxDocument& doc, const wxString& name, PlanMatch match) {
  if (match == PlanMatch::Title) return doc.GetUserReadableName().IsSameAs(name, false);
  return !doc.GetFilename().empty() && FullPath(doc.GetFilename()).IsSameAs(FullPath(ResolvePlanPath(name)), false);
}

void PutInFront(wxDocument& doc) {
  wxView* view = doc.GetFirstView();
  if (!view) return;
  if (auto* frame = wxDynamicCast(view->GetFrame(), CChildFrame)) frame->ActivateFrame(-1);
  view->Activate(true);
}

// Closes `doc` after the event being handled, once no dialog or other wait is under way
// (a dialog of the plan's own view holds it), if it is still open then.
void CloseLater(wxDocTemplate& plans, wxDocument* doc) {
  wxDocManager* manager = plans.GetDocumentManager();
  wxTheApp->CallAfter([manager, doc] {
    WhenNoWaitIsUnderWay([manager, doc] {
      const auto& open = manager->GetDocumentsVector();
      if (std::find(open.begin(), open.end(), doc) != open.end()) manager->CloseDocument(doc);
    });
  });
}

}  // namespace

wxDocument* BringUpPlan(wxDocTemplate& plans, const wxString& name, PlanMatch match) {
  const std::vector<wxDocument*> open = OpenPlans(plans);
  wxDocument* plan = nullptr;
  for (wxDocument* doc : open) {
    if (Matches(*doc, name, match)) {
      plan = doc;
      break;
    }
  }
  if (!plan) {
    plan = plans.CreateDocument(ResolvePlanPath(name), wxDOC_SILENT);
    // A plan that did not open takes no other plan's place.
    if (plan && open.size() >= kMostBroughtUpPlans) CloseLater(plans, open.front());
  }
  if (plan) PutInFront(*plan);
  for (wxDocument* doc : OpenPlans(plans)) {
    if (auto* view = wxDynamicCast(doc->GetFirstView(), CClientView)) view->RedrawBackground();
  }
  return plan;
}

void ShowEventPlan(wxDocTemplate& plans, const CPopGraRec& table, int area, int node, uint32_t point,
                   uint32_t mask) {
  // The rule's value is not needed: a plan brought up is always put in front.
  const wxString name = table.FindPicture(area, node, static_cast<int32_t>(point), mask, nullptr);
  if (!name.empty()) BringUpPlan(plans, name, PlanMatch::Title);
}

}  // namespace vigil
