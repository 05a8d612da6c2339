/*
 * Builds the callback that an import runs for each user it stores. Both functions keep the
 * download in a shared object held by the returned lambda, so copies of the callback share one
 * download and one noNodes flag. The first works on the caller's selection, the second on one it
 * owns and loads from the map file.
 */
#include "access/user/editor/imported_user_download.h"

#include "access/user/editor/user_editor.h"
#include "link/download/download_progress.h"
#include "link/download/user/user_download.h"
#include "platform/message_box.h"

#include <memory>

namespace vigil {

namespace {

// One download for the whole import, so that a lost log line is reported once.
struct SelectedNodesDownload {
  SelectedNodesDownload(const DownloadContext& context, NodeSelectionMap& nodes, uint32_t userCount)
      : selection(nodes), download(context, userCount) {}
  void operator()(int address, const UserRecord& rec) {
    if (noNodes) return;
    // The download gets its own copy, so the import's record stays as it is.
    UserRecord sent = rec;
    noNodes = !download.ToSelectedNodes(selection, true, uint32_t(address), sent);
  }
  NodeSelectionMap& selection;
  UserDownload download;
  bool noNodes = false;  // told once; the later users are not downloaded
};

// What the scheduled import's download keeps alive: its own selection and progress.
struct TickedNodesDownload {
  TickedNodesDownload(CJsonClient& link, CClientRecordStore& store, ZOdbcConnection& conn, const AreaNodeTable& table,
                      uint32_t userCount)
      : download(DownloadContext{link, store, table, progress, {}, {}, &conn}, selection, userCount) {}
  // The download is built from progress and selection and keeps a reference to the selection, so
  // both must be declared before it: members are constructed in this order and destroyed in
  // reverse.
  SilentDownloadProgress progress;
  NodeSelectionMap selection;
  SelectedNodesDownload download;
};

}  // namespace

ImportedUserDownload DownloadToSelectedNodes(const DownloadContext& context, NodeSelectionMap& selection,
                                             uint32_t userCount) {
  auto download = std::make_shared<SelectedNodesDownload>(context, selection, userCount);
  return [download](int address, const UserRecord& rec) { (*download)(address, rec); };
}

ImportedUserDownload DownloadToTickedNodes(CJsonClient& link, CClientRecordStore& store, ZOdbcConnection& conn,
                                           const AreaNodeTable* table, uint32_t userCount) {
  if (!table) return {};
  auto ticked = std::make_shared<TickedNodesDownload>(link, store, conn, *table, userCount);
  wxString error;
  // This fills the selection the download already refers to, so it has to happen before the first
  // user arrives. On failure the shared object ends with this function.
  if (!ticked->selection.Load(UserEditor::NodeSelectionPath(), error)) {
    AfxMessageBox("The imported users are not downloaded: the controllers ticked for download cannot be read.\n" +
                      error,
                  MB_OK | MB_ICONERROR);
    return {};
  }
  return [ticked](int address, const UserRecord& rec) { ticked->download(address, rec); };
}

}  // namespace vigil
