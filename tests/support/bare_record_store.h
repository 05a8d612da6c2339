#pragma once
// A record store for tests that need no mail account and no operator accounts: those
// start-up steps do nothing, the rest is the real store.
#include <wx/string.h>

#include "datastore/client_record_store.h"

namespace vigil::test {

class BareRecordStore : public CClientRecordStore {
 protected:
  void InitMailAccount() override {}
  void ReadMailAccount() override {}
  void LoadOperatorAccounts(const wxString&, const wxString&) override {}
};

}  // namespace vigil::test
