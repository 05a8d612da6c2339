/*
 * Sets up the event log's document type and replaces the open day lists by the list of another
 * day. The rollover looks through the manager's documents for this template's lists of view type
 * 0, queues their closing on the event loop and opens the given day directly in the same callback.
 */
#include "eventlog/ui/event_log_template.h"

#include "eventlog/ui/msg_doc.h"
#include "eventlog/ui/msg_view.h"
#include "platform/nested_wait.h"

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/filename.h>

#include <algorithm>

namespace vigil {

wxDocTemplate* CreateEventLogTemplate(wxDocManager& manager) {
  // The template registers itself with the manager, which owns and deletes it.
  return new wxDocTemplate(&manager, "Event log", "*.msg", wxEmptyString, "msg", "CMsgDoc",
                           "CMsgView", CLASSINFO(CMsgDoc), CLASSINFO(CMsgView));
}

// The template is captured by reference and has to outlive the wait; the path and the callback are
// copied.
void RollEventLogsOver(wxDocTemplate& eventLogTemplate, const wxString& dayPath,
                       const std::function<void()>& beforeOpen) {
  // A list's dialog, or any other wait, holds windows and views on its stack: the lists
  // are closed and opened once no wait is under way.
  WhenNoWaitIsUnderWay([&eventLogTemplate, dayPath, beforeOpen] {
    wxDocManager* manager = eventLogTemplate.GetDocumentManager();
    const wxFileName target(dayPath);
    for (wxDocument* doc : manager->GetDocumentsVector()) {
      if (doc->GetDocumentTemplate() != &eventLogTemplate) continue;
      auto* msgDoc = wxDynamicCast(doc, CMsgDoc);
      if (!msgDoc || msgDoc->m_nViewType != 0) continue;
      // The day is already open, so neither beforeOpen nor CreateDocument runs.
      if (wxFileName(doc->GetFilename()).SameAs(target)) return;
      wxTheApp->CallAfter([manager, doc] {
        WhenNoWaitIsUnderWay([manager, doc] {
          // The document may have been closed and deleted since it was queued, so its pointer is
          // only compared until it is found among the open ones.
          const wxDocVector docs = manager->GetDocumentsVector();
          if (std::find(docs.begin(), docs.end(), doc) != docs.end()) CMsgView::CloseDocumentWhenNotReading(*doc);
        });
      });
    }
    if (beforeOpen) beforeOpen();
    eventLogTemplate.CreateDocument(dayPath, wxDOC_SILENT);
  });
}

}  // namespace vigil
