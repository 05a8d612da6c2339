#include "datastore/odbc/held_transaction_loss.h"

#include "datastore/odbc/odbc_outage.h"
#include "platform/message_box.h"

#include <map>

namespace vigil {

namespace {

struct Hold {
  int depth = 0;
  int everyFailure = 0;  // holds of the depth that keep every failure
  wxString kept;  // the text of the loss, not taken yet
  wxString told;  // the text a batch took for its message
};

// The holds of this thread's connections: a connection and its holds belong to one thread.
std::map<const ZOdbcConnection*, Hold>& Holds() {
  thread_local std::map<const ZOdbcConnection*, Hold> holds;
  return holds;
}

}  // namespace

ZHeldTransactionLoss::ZHeldTransactionLoss(ZOdbcConnection& conn, Keeps keeps) : m_conn(conn), m_keeps(keeps) {
  Hold& hold = Holds()[&conn];
  ++hold.depth;
  if (keeps == Keeps::kEveryFailure) ++hold.everyFailure;
}

ZHeldTransactionLoss::~ZHeldTransactionLoss() {
  auto found = Holds().find(&m_conn);
  if (found == Holds().end()) return;
  if (m_keeps == Keeps::kEveryFailure) --found->second.everyFailure;
  if (--found->second.depth > 0) return;
  const wxString untold = found->second.kept;
  Holds().erase(found);
  if (!untold.empty()) AfxMessageBox(untold, MB_OK | MB_ICONERROR);
}

wxString ZHeldTransactionLoss::Take() {
  Hold& hold = Holds()[&m_conn];
  wxString text;
  text.swap(hold.kept);
  if (!text.empty()) hold.told = text;
  return text;
}

bool KeepLoss(const ZOdbcConnection& conn, const wxString& text) {
  const auto found = Holds().find(&conn);
  if (found == Holds().end()) return false;
  found->second.kept = text;
  return true;
}

bool KeepFailure(const ZOdbcConnection& conn, const wxString& text) {
  const auto found = Holds().find(&conn);
  if (found == Holds().end() || found->second.everyFailure == 0) return false;
  // The first failure not taken yet is the one the batch tells: what follows it (a
  // rollback, a later use during an outage) comes of it.
  // The driver's records ("\t\t" state ":" message, a line each) go in plain lines.
  if (found->second.kept.empty()) found->second.kept = text.StartsWith("\t") ? PlainDiagnostics(text) : text;
  return true;
}

bool WithholdsError(const ZOdbcConnection& conn, const wxString& text) {
  const auto found = Holds().find(&conn);
  return found != Holds().end() && !text.empty() && (text == found->second.kept || text == found->second.told);
}

}  // namespace vigil
