#pragma once
// A batch that tells its own failure takes the loss of its connection into its message.
// While a hold on a connection is on, the text that tells a lost transaction, or the
// start of an outage (odbc_connection.h), is neither shown by the connection nor by its
// ShowLastErrorOnce, but kept for the batch: Take gives it once. Holds nest and belong
// to the connection's thread; when the last one ends, a text no one took is shown then,
// so no loss goes untold. Without a hold the connection shows its own message as before.
// A hold that keeps every failure also keeps the text of any failed statement that a
// report would show (ShowLastErrorOnce): a batch that ends at its first failure then
// tells that failure in its own message alone.
#include "datastore/odbc/odbc_connection.h"

#include <wx/string.h>

namespace vigil {

class ZHeldTransactionLoss {
 public:
  enum class Keeps { kLosses, kEveryFailure };

  explicit ZHeldTransactionLoss(ZOdbcConnection& conn, Keeps keeps = Keeps::kLosses);
  ~ZHeldTransactionLoss();
  ZHeldTransactionLoss(const ZHeldTransactionLoss&) = delete;
  ZHeldTransactionLoss& operator=(const ZHeldTransactionLoss&) = delete;

  // The text of a transaction whose session was lost, or of an outage that began, under
  // the hold (with kEveryFailure also of a failed statement, in plain lines), once; empty
  // when there was none. The connection then counts it as told until the hold ends.
  wxString Take();

 private:
  ZOdbcConnection& m_conn;
  Keeps m_keeps;
};

// The connection's side: the loss told by `text`, kept when a hold is on (true); and
// whether `text` is one a hold keeps or has given to its batch, not to be shown.
bool KeepLoss(const ZOdbcConnection& conn, const wxString& text);
// The failure told by `text`, kept when a hold that keeps every failure is on (true).
bool KeepFailure(const ZOdbcConnection& conn, const wxString& text);
bool WithholdsError(const ZOdbcConnection& conn, const wxString& text);

}  // namespace vigil
