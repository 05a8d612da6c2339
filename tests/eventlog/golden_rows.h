#pragma once
// Reading the day through CEventReader and decoding every record as the report engine
// does, and comparing the rows with an expected-rows file.
#include "datastore/odbc/odbc_connection.h"
#include "eventlog/decode/event_row_table.h"

#include <functional>
#include <string>

namespace vigil::test {

// Decodes 2026-03-07 of the installation of event_test_data.h, in file mode (0) or SQL
// mode (1), with the profile of `folder`.
EventRowTable DecodeGoldenDay(int dbMode, ZOdbcConnection& conn, const std::string& folder);

// As DecodeGoldenDay in file mode, each row kept as its place in the day file; `check`
// is given the rows while their decoder still makes their texts.
void DecodeGoldenDayInPlace(const std::string& folder,
                            const std::function<void(const EventRowTable&)>& check);

// Compares `rows` with the rows of `goldenFile` marked "*" or `mode`; adds a failure per
// differing cell.
void ExpectGoldenRows(const EventRowTable& rows, const std::string& goldenFile,
                      const std::string& mode);

}  // namespace vigil::test
