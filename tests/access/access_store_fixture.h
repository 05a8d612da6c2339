#pragma once
// A record store with door names and door groups, in file mode on a temporary data
// folder or in SQL mode on a scratch database of the private MariaDB server, and a
// snapshot of everything stored of them for before-and-after comparisons.
#include "datastore/client_record_store.h"
#include "sql_test_db.h"
#include "test_support.h"
#include "bare_record_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vigil::test {

using AccessStore = test::BareRecordStore;

enum class StoreMode { kFiles, kSql };

class AccessStoreTest : public ::testing::TestWithParam<StoreMode> {
 protected:
  void SetUp() override;
  std::string Data(const std::string& name) const { return m_data + name; }
  ZOdbcConnection& Conn() { return m_store.m_odbc; }
  bool SqlMode() const { return GetParam() == StoreMode::kSql; }

  // Everything stored of door names (file bytes, or the table rows of named doors).
  std::string StoredDoorNames();
  // Everything stored of door groups (file bytes or table rows, without time stamps).
  std::string StoredDoorGroups();

  void SetGroup(unsigned group, uint8_t linkHoliday, uint8_t level,
                std::initializer_list<std::pair<int, int>> doors);

  TempDir m_tmp;
  std::string m_data;
  MessageRecorder m_messages;
  std::unique_ptr<ScratchDatabase> m_db;
  AccessStore m_store;
};

std::string ModeName(const ::testing::TestParamInfo<StoreMode>& info);

// The lines of a text file and back, CR LF ends.
std::vector<std::string> SplitLines(const std::string& text);
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace vigil::test
