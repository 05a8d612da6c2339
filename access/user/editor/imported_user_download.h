#pragma once
// The download of the users a card text import stores: each goes to the controllers
// ticked for download (to every polled one when none is), a line per controller in the
// download log. When no controller can be chosen the operator is told once and the
// import goes on without downloads.
#include "access/cardtext/card_text_import.h"
#include "link/download/download_context.h"
#include "link/download/node_selection_map.h"

namespace vigil {

// The selection and the referents of `context` must outlive the import.
ImportedUserDownload DownloadToSelectedNodes(const DownloadContext& context, NodeSelectionMap& selection,
                                             uint32_t userCount);

// For an import without an editor (the scheduled one, on the worker thread): the
// controllers ticked in "Download.Map" of the data folder, no progress shown, the store
// read on `conn` (the worker's own connection). Empty (no downloads) without a network
// table, or, after a message, when the map cannot be read.
ImportedUserDownload DownloadToTickedNodes(CJsonClient& link, CClientRecordStore& store, ZOdbcConnection& conn,
                                           const AreaNodeTable* table, uint32_t userCount);

}  // namespace vigil
