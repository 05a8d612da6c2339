#include "eventlog/report/ui/view_navigation.h"

#include "datastore/client_record_store.h"
#include "eventlog/report/day_navigation.h"
#include "eventlog/report/ui/next_user_dialog.h"
#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/msg_doc.h"
#include "eventlog/ui/msg_view.h"
#include "platform/profile.h"

#include <wx/filename.h>
#include <wx/mdi.h>

namespace vigil {

namespace {

constexpr int kViewOneDayType = 0;
constexpr int kViewDailyType = 1;
constexpr int kViewMonthlyType = 2;

// The first open document of the template that `match` accepts, with its frame brought
// to the front; false when there is none.
template <typename Match>
bool ActivateOpen(wxDocTemplate& docTemplate, const Match& match) {
  for (wxDocument* doc : docTemplate.GetDocumentManager()->GetDocumentsVector()) {
    auto* report = wxDynamicCast(doc, CMsgDoc);
    if (!report || doc->GetDocumentTemplate() != &docTemplate || !match(*report)) continue;
    if (wxView* view = doc->GetFirstView())
      if (auto* frame = wxDynamicCast(view->GetFrame(), wxMDIChildFrame)) frame->Activate();
    return true;
  }
  return false;
}

// Opens `path` as a new document of `viewType`; false when it did not open.
bool OpenAs(wxDocTemplate& docTemplate, int viewType, const wxString& path) {
  const EventViewContext& context = GetEventViewContext();
  if (context.setReportMode) context.setReportMode(viewType);
  if (!docTemplate.CreateDocument(path, wxDOC_SILENT)) return false;
  docTemplate.GetDocumentManager()->AddFileToHistory(path);
  return true;
}

void OpenNeighbourDay(CMsgDoc& doc, wxDocTemplate& docTemplate, int step) {
  const wxString path = NeighbourDayPath(doc.GetFilename(), step);
  if (path.empty()) return;
  const int type = doc.m_nViewType;
  if (ActivateOpen(docTemplate, [type, &path](const CMsgDoc& open) {
        return open.m_nViewType == type && wxFileName(open.GetFilename()).SameAs(wxFileName(path));
      }))
    return;
  if (!OpenAs(docTemplate, type, path)) return;
  // The new window wrote its own day as the report's start; this window's report is
  // its own day again, start and end, for its options and refills.
  int year = 0, month = 0, day = 0;
  if (!ParseDayFileTitle(wxFileName(doc.GetFilename()).GetName(), year, month, day)) return;
  doc.m_nYear = year;
  doc.m_nMonth = month;
  doc.m_nDay = day;
  doc.m_range.start = doc.m_range.end = ReportDate{year, month, day};
}

void OpenNeighbourUser(CMsgView& view, CMsgDoc& doc, wxDocTemplate& docTemplate, int step) {
  const EventViewContext& context = GetEventViewContext();
  if (!context.lookup || !context.store) return;
  const int maxUsers = context.store->m_nMaxUsers;
  const int start = doc.m_state.options.CardStart;
  if ((step < 0 && start == 0) || (step > 0 && start + 1 == maxUsers)) return;
  NextUserQuery query{start, step, doc.m_state.options.InvalidCard != 0, doc.m_state.options.NullCard != 0,
                      maxUsers};
  CNextUser picker(view.GetFrame(), *context.lookup, query);
  const int user = picker.Choose();
  if (user == start) return;
  if (ActivateOpen(docTemplate, [user](const CMsgDoc& open) {
        return open.m_nViewType == kViewMonthlyType && open.m_state.options.CardStart == user;
      }))
    return;
  Profile& profile = AppProfile();
  if (step > 0 && doc.m_state.options.CardEnd < user) {
    doc.m_state.options.CardEnd = user;
    profile.WriteProfileInt("Settings", "CardEnd", user);
  }
  // The new window reads its user range from the profile.
  profile.WriteProfileInt("Settings", "CardStart", user);
  OpenAs(docTemplate, kViewMonthlyType, doc.GetFilename());
}

}  // namespace

bool CanOpenNeighbour(int viewType) {
  return viewType == kViewOneDayType || viewType == kViewDailyType || viewType == kViewMonthlyType;
}

void OpenNeighbour(CMsgView& view, int step) {
  CMsgDoc* doc = view.Document();
  wxDocTemplate* docTemplate = doc ? doc->GetDocumentTemplate() : nullptr;
  if (!doc || !docTemplate) return;
  if (doc->m_nViewType == kViewMonthlyType)
    OpenNeighbourUser(view, *doc, *docTemplate, step);
  else if (CanOpenNeighbour(doc->m_nViewType))
    OpenNeighbourDay(*doc, *docTemplate, step);
}

}  // namespace vigil
