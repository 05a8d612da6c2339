#pragma once
// String ids of the database login dialog's caption, labels and buttons.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum OdbcConnectorLabelId : uint32_t {
  IDS_ODBC_CAPTION = 46950,
  IDS_ODBC_USER = 46951,
  IDS_ODBC_PASSWORD = 46952,
  IDS_ODBC_OK = 46953,
  IDS_ODBC_CANCEL = 46954,
};

}  // namespace vigil
