// The card download from a record store in SQL mode (a database of its own on the
// private MariaDB server): every family's controller holds the users of the database.
#include <gtest/gtest.h>

#include "card_download_checks.h"
#include "sql_test_db.h"

namespace vigil::test {
namespace {

class SqlCardDownloadTest : public CardDownloadTest {
 protected:
  void ConnectStore() override {
    ASSERT_TRUE(ConnectTo(store.m_odbc, db.Name()));
    ASSERT_TRUE(store.m_dbMariaDB.CheckAndUpgradeSchema(store.m_odbc));
    store.m_bDbMode = 1;
  }
  ScratchDatabase db;
};

TEST_F(SqlCardDownloadTest, EveryFamilyHoldsTheUsersOfTheDatabase) { CheckEveryFamily(); }

}  // namespace
}  // namespace vigil::test
