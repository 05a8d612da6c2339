// The scheduled punch export's names on the worker's thread, in file mode and in SQL
// mode: department, shift-group and door names come from the tables through the worker's
// own connection, and the main thread's copies of them (its connection, its kept door
// names, its lists) are left exactly as they were.
#include "access_store_fixture.h"
#include "app/worker/worker_punch_lookup.h"
#include "platform/utf16_field.h"

#include <cstring>
#include <string>

namespace vigil::test {
namespace {

class WorkerPunchLookupTest : public AccessStoreTest {
 protected:
  void SetUp() override {
    AccessStoreTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(m_store.InitDepartments());
    ASSERT_TRUE(m_store.InitDutyNames());
  }
};

template <typename Table>
std::string Bytes(const Table& table) {
  return std::string(reinterpret_cast<const char*>(&table), sizeof table);
}

wxString Door(const char16_t* name) { return LoadU16Field(name, CClientRecordStore::kDoorNameChars); }

TEST_P(WorkerPunchLookupTest, NamesComeFromTheTablesAndLeaveTheMainThreadsCopies) {
  m_store.SetDoorName(0, 1, "Front Door");
  m_store.SetDoorName(2, 5, "Loading Bay");
  DepartmentNames departments = {}, second = {};
  DutyNames duties = {};
  ASSERT_TRUE(m_store.ReadDepartments(departments) && m_store.ReadSecondDepartments(second) &&
              m_store.ReadDutyNames(duties));
  StoreU16Field(departments[3], "Night Desk");
  StoreU16Field(second[4], "Second Floor");
  StoreU16Field(duties[2], "Gate Watch");
  ASSERT_TRUE(m_store.WriteDepartments(departments) && m_store.WriteSecondDepartments(second) &&
              m_store.WriteDutyNames(duties));

  // What the main thread keeps: area 0's door names, and copies of the lists that are
  // not what the tables hold (another station changed them since they were read).
  ASSERT_EQ(Door(m_store.GetDoorName(0, 1)), "Front Door");
  StoreU16Field(m_store.m_depNames[3], "Main Copy");
  StoreU16Field(m_store.m_dep2Names[4], "Main Copy 2");
  StoreU16Field(m_store.m_dutyNames[2], "Main Duty");
  const std::string depCopy = Bytes(m_store.m_depNames), dep2Copy = Bytes(m_store.m_dep2Names),
                    dutyCopy = Bytes(m_store.m_dutyNames);

  // The worker's own connection; the main thread's is of no use to it (closed here).
  ZOdbcConnection own;
  ZOdbcConnection& conn = SqlMode() ? own : Conn();
  if (SqlMode()) {
    ASSERT_TRUE(ConnectTo(own, m_db->Name()));
    Conn().Close();
  }
  WorkerPunchLookup lookup(m_store, conn, nullptr);
  EXPECT_EQ(lookup.DoorName(0, 1), "Front Door");
  EXPECT_EQ(lookup.DoorName(2, 5), "Loading Bay");
  EXPECT_EQ(lookup.DoorName(2, 6), "");
  EXPECT_EQ(lookup.DepartmentName(3), "Night Desk");
  EXPECT_EQ(lookup.SecondDepartmentName(4), "Second Floor");
  EXPECT_EQ(lookup.DutyName(2), "Gate Watch");
  EXPECT_EQ(lookup.DepartmentName(kDepartmentCount), "");

  EXPECT_NE(m_store.m_doorNameCache.Find(0), nullptr) << "the main thread's door names were let go";
  EXPECT_EQ(m_store.m_doorNameCache.Find(2), nullptr) << "the worker's door names went to the main thread's";
  EXPECT_EQ(Bytes(m_store.m_depNames), depCopy);
  EXPECT_EQ(Bytes(m_store.m_dep2Names), dep2Copy);
  EXPECT_EQ(Bytes(m_store.m_dutyNames), dutyCopy);
  EXPECT_EQ(m_messages.Texts(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Modes, WorkerPunchLookupTest, ::testing::Values(StoreMode::kFiles, StoreMode::kSql),
                         ModeName);

}  // namespace
}  // namespace vigil::test
