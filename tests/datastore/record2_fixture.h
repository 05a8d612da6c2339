#pragma once
// A record store on a temporary data folder with its own profile, for the tests of door
// groups, door-group sets, time zones, holidays, duties, departments and payroll. The
// mail and operator accounts belong to the application shell and do nothing here.
#include "datastore/client_record_store.h"
#include "platform/profile.h"
#include "test_support.h"
#include "bare_record_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

namespace vigil::test {

using Store2 = test::BareRecordStore;

class Store2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    m_data = m_tmp.File("data") + "/";
    ASSERT_EQ(0, ::mkdir(m_data.c_str(), 0755));
    OpenAppProfile(wxString::FromUTF8(m_tmp.File("profile.conf")));
    AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(m_data));
    AppProfile().WriteProfileString("Files", "UserCards", wxString::FromUTF8(m_data + "Default.usr"));
    m_store.m_nMaxUsers = 50000;
  }
  std::string Data(const std::string& name) const { return m_data + name; }
  bool Exists(const std::string& name) const {
    struct stat st;
    return ::stat(Data(name).c_str(), &st) == 0;
  }
  template <typename T>
  static std::string Bytes(const T& value) {
    return std::string(reinterpret_cast<const char*>(&value), sizeof value);
  }

  TempDir m_tmp;
  std::string m_data;
  MessageRecorder m_messages;
  Store2 m_store;
};

}  // namespace vigil::test
