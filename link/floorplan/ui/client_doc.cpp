/*
 * Holds one floor plan in memory and moves it between the plan file, the background picture and
 * the views. Opening empties the document, reads the file into m_content, then loads the picture
 * that m_content names; the views are updated only when both steps have succeeded. Saving writes
 * m_content back and clears the modified mark, which also decides whether saving under another
 * name is offered. Both reading and writing pass the name through ResolvePlanPath first.
 */
#include "link/floorplan/ui/client_doc.h"

#include "link/floorplan/ui/plan_view_context.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "widgets/save_path.h"

#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace vigil {

wxIMPLEMENT_DYNAMIC_CLASS(CClientDoc, wxDocument);

CClientDoc::CClientDoc() {
  // "Save as" is offered only while the plan has unsaved changes.
  Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(IsModified()); }, wxID_SAVEAS);
}

bool CClientDoc::OnCreate(const wxString& path, long flags) {
  // The base class creates the view through the template, so it has to run first: the
  // UpdateAllViews call at the end of either path below then has a view to reach.
  if (!wxDocument::OnCreate(path, flags)) return false;
  return (flags & wxDOC_NEW) ? OnNewDocument() : OnOpenDocument(path);
}

bool CClientDoc::OnNewDocument() {
  if (!wxDocument::OnNewDocument()) return false;
  m_content.picture = "Vigilclient.jpg";
  m_content.objects.clear();
  UpdateAllViews();
  return true;
}

bool CClientDoc::DeleteContents() {
  for (auto& object : m_content.objects) object->ReleaseImages();
  m_content.objects.clear();
  // The drag pointer refers to an object of the list just cleared, so it must not outlive it.
  m_pDragObject = nullptr;
  return wxDocument::DeleteContents();
}

// The list keeps ownership. The returned pointer stays good while the list grows, because the
// objects are held by unique_ptr, and ends with the object's removal.
CPopIORec* CClientDoc::AddNewObject() {
  m_content.objects.push_back(std::make_unique<CPopIORec>());
  Modify(true);
  return m_content.objects.back().get();
}

bool CClientDoc::LoadBackground() {
  m_background = wxImage();
  const wxString path = ResolvePlanPath(m_content.picture);
  if (!wxFileExists(path)) return false;
  wxLogNull quiet;  // a picture that does not load is reported by the caller
  return m_background.LoadFile(path) && m_background.IsOk();
}

bool CClientDoc::OnOpenDocument(const wxString& path) {
  if (m_bOpened) return true;
  DeleteContents();
  const wxString full = ResolvePlanPath(path);
  const PlanReadResult result = ReadPlanFile(full, m_content);
  switch (result.status) {
    case PlanReadStatus::CannotOpen:
      ShowSystemErrorMessage(result.error, full);
      return false;
    case PlanReadStatus::OtherForm:
      AfxMessageBox(wxString::Format("%s is not a floor plan file; it was not opened.", full), MB_OK | MB_ICONERROR);
      return false;
    case PlanReadStatus::Incomplete:
      AfxMessageBox(wxString::Format("The floor plan %s ends inside its objects: %zu of its %zu objects were read. "
                                     "The file is left as it is.",
                                     full, m_content.objects.size(), result.announced),
                    MB_OK | MB_ICONWARNING);
      // The objects read so far are kept and opening goes on, unlike the two cases above.
      break;
    case PlanReadStatus::Read:
    case PlanReadStatus::OlderForm: break;
  }
  SetFilename(full, true);
  Modify(false);

  Profile* profile = GetPlanViewContext().profile;
  bool loaded;
  {
    wxBusyCursor wait;
    loaded = LoadBackground();
  }
  if (loaded) {
    if (profile) profile->WriteProfileInt("Settings", "SKIP_JPG_FILE", 0);
    m_bOpened = true;
    UpdateAllViews();
    return true;
  }
  // With SKIP_JPG_FILE at 1 the failure is silent; the next picture that loads sets it back to 0.
  // Without a profile the question comes each time and the answer is not kept.
  if (!profile || profile->GetProfileInt("Settings", "SKIP_JPG_FILE", 0) == 0) {
    const int answer = AfxMessageBox(
        wxString::Format("Cann't open File: %s !, Skip this Next Time ?", m_content.picture), MB_YESNO);
    if (answer == IDYES && profile) profile->WriteProfileInt("Settings", "SKIP_JPG_FILE", 1);
  }
  return false;
}

bool CClientDoc::SaveAs() {
  wxDocTemplate* const plans = GetDocumentTemplate();
  if (!plans) return false;
  wxString folder = plans->GetDirectory();
  if (folder.empty()) folder = wxPathOnly(GetFilename());
  // The template's folder comes first, then that of the current file, then the manager's last one.
  if (folder.empty()) folder = GetDocumentManager()->GetLastDirectory();
  const wxString filter = plans->GetFileFilter();
  const wxString path = widgets::ChooseSaveFile(
      GetDocumentWindow(), {folder, wxFileNameFromPath(GetFilename()),
                            plans->GetDescription() + " (" + filter + ")|" + filter, {plans->GetDefaultExtension()}});
  if (path.empty() || !OnSaveDocument(path)) return false;
  SetTitle(wxFileNameFromPath(path));
  SetFilename(path, true);
  if (plans->FileMatchesTemplate(path)) GetDocumentManager()->AddFileToHistory(path);
  return true;
}

bool CClientDoc::OnSaveDocument(const wxString& path) {
  const wxString full = ResolvePlanPath(path);
  // Zero means written; after an error the plan keeps its modified mark.
  if (const int error = WritePlanFile(full, m_content); error != 0) {
    ShowSystemErrorMessage(error, full);
    return false;
  }
  Modify(false);
  SetDocumentSaved(true);
  return true;
}

}  // namespace vigil
