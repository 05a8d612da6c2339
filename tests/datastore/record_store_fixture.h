#pragma once
// A record store on a temporary data folder with its own profile, for the record-store
// tests. The initialisers of entities kept elsewhere only record that they ran, so the
// tests can check the order InitDataStore runs them in.
#include "datastore/client_record_store.h"
#include "platform/profile.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace vigil::test {

class RecordingStore : public CClientRecordStore {
 public:
  std::vector<std::string> calls;
  wxString eventFolder, dataFolder;

 protected:
  bool InitDoorGroupNames() override { return Note("InitDoorGroupNames"); }
  bool InitAreaDoorGroups(ZOdbcConnection&) override { return Note("InitAreaDoorGroups"); }
  bool InitDoorMap(ZOdbcConnection&) override { return Note("InitDoorMap"); }
  bool InitHolidays() override { return Note("InitHolidays"); }
  bool InitSpecialHolidays() override { return Note("InitSpecialHolidays"); }
  bool InitHolidayDuty() override { return Note("InitHolidayDuty"); }
  bool InitDepartments() override { return Note("InitDepartments"); }
  bool InitDutyNames() override { return Note("InitDutyNames"); }
  bool InitWeeklyDuties() override { return Note("InitWeeklyDuties"); }
  bool InitMonthlyDuties() override { return Note("InitMonthlyDuties"); }
  bool InitSalaryFile() override { return Note("InitSalaryFile"); }
  bool InitInsuranceRates() override { return Note("InitInsuranceRates"); }
  bool InitTimeZones() override { return Note("InitTimeZones"); }
  void InitMailAccount() override { Note("InitMailAccount"); }
  void ReadMailAccount() override { Note("ReadMailAccount"); }
  void LoadOperatorAccounts(const wxString& events, const wxString& data) override {
    Note("LoadOperatorAccounts");
    eventFolder = events;
    dataFolder = data;
  }

 private:
  bool Note(const char* name) {
    calls.emplace_back(name);
    return true;
  }
};

// A data folder "<tmp>/data/" named in "Files"/"Path" of a fresh profile.
class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_data = m_tmp.File("data") + "/";
    ASSERT_EQ(0, ::mkdir(m_data.c_str(), 0755));
    OpenAppProfile(wxString::FromUTF8(m_tmp.File("profile.conf")));
    AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(m_data));
    m_store.m_nMaxUsers = kUserFileRecords;
  }
  std::string Data(const std::string& name) const { return m_data + name; }

  TempDir m_tmp;
  std::string m_data;
  MessageRecorder m_messages;
  RecordingStore m_store;
};

}  // namespace vigil::test
