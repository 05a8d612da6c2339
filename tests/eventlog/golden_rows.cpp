/*
 * Runs a reader and a decoder over one day and checks the resulting rows against a tab-separated
 * file. The two share a single EventRecord: each ReadNext fills it and DecodeEvent then turns it
 * into row data. File and SQL mode take the same path, so a difference between them comes from the
 * source of the records.
 */
#include "golden_rows.h"

#include "event_test_data.h"
#include "eventlog/decode/event_decoder.h"
#include "eventlog/reader/event_reader.h"

#include <gtest/gtest.h>
#include <wx/arrstr.h>

#include <fstream>
#include <vector>

namespace vigil::test {

namespace {

// Decodes the day into `rows`, each row kept as its place when `inPlace`; `check` runs
// while the decoder lives.
void DecodeDay(int dbMode, ZOdbcConnection& conn, const std::string& folder, bool inPlace,
               EventRowTable& rows, const std::function<void(const EventRowTable&)>& check) {
  TableLookup lookup;
  EventDocumentState doc;
  FillInstallation(lookup, doc);
  EventDecoderSettings settings;
  settings.maxUsers = lookup.maxUsers;
  settings.dataFolder = wxString::FromUTF8(folder + "/");
  // Reader and decoder are both bound to this object, so it has to be declared before them and
  // outlive them.
  EventRecord record{};
  CEventDecoder decoder(record, rows, lookup, settings, doc);
  CEventReader reader(dbMode, record, 2026, 3, 7, 0, 0, 2026, 3, 7, 23, 59);
  while (reader.ReadNext(conn))
    decoder.DecodeEvent(decoder.m_nRowCount, GetRecordIndex(record), false,
                        inPlace ? reader.PlaceOfRecord() : EventRecordPlace{});
  // Rows kept as places need the decoder for their texts, so they must be looked at before this
  // function returns.
  if (check) check(rows);
}

}  // namespace

EventRowTable DecodeGoldenDay(int dbMode, ZOdbcConnection& conn, const std::string& folder) {
  EventRowTable rows;
  // Not in place, because the rows are returned after the decoder is gone.
  DecodeDay(dbMode, conn, folder, false, rows, nullptr);
  return rows;
}

void DecodeGoldenDayInPlace(const std::string& folder,
                            const std::function<void(const EventRowTable&)>& check) {
  ZOdbcConnection unused;
  EventRowTable rows;
  DecodeDay(0, unused, folder, true, rows, check);
}

void ExpectGoldenRows(const EventRowTable& rows, const std::string& goldenFile,
                      const std::string& mode) {
  // Binary mode strips no carriage returns, so the file needs plain LF line ends or the last field
  // won't match.
  std::ifstream in(goldenFile, std::ios::binary);
  ASSERT_TRUE(in) << goldenFile;
  std::vector<wxArrayString> expected;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // The '\0' turns off wxSplit's default backslash escape. Field 0 is the mode mark, the texts
    // start at 1, 12 is the image and 13 the item data.
    wxArrayString fields = wxSplit(wxString::FromUTF8(line), '\t', '\0');
    ASSERT_EQ(fields.size(), 14u) << line;
    if (fields[0] == "*" || fields[0] == wxString(mode)) expected.push_back(fields);
  }
  // Stops here on a count mismatch, so the loop can't index past the decoded rows.
  ASSERT_EQ(rows.Count(), expected.size());
  for (size_t r = 0; r < expected.size(); ++r) {
    const EventRow& row = rows.Row(r);
    for (int c = 0; c < kEventColumns; ++c)
      EXPECT_EQ(row.text[c].utf8_string(), expected[r][1 + c].utf8_string()) << "row " << r << " column " << c;
    EXPECT_EQ(wxString::Format("%d", row.image).utf8_string(), expected[r][12].utf8_string()) << "row " << r;
    EXPECT_EQ(wxString::Format("%08X", row.itemData).utf8_string(),
              expected[r][13].utf8_string()) << "row " << r;
  }
}

}  // namespace vigil::test
