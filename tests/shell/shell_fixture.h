#pragma once
// A fresh profile with a data folder and an event folder, for the shell core tests.
#include "datastore/records/event_record.h"
#include "platform/profile.h"
#include "shell/login/login_accounts.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace vigil::test {

class ShellFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    m_data = m_tmp.File("data") + "/";
    m_events = m_tmp.File("events") + "/";
    ASSERT_EQ(0, ::mkdir(m_data.c_str(), 0755));
    ASSERT_EQ(0, ::mkdir(m_events.c_str(), 0755));
    OpenAppProfile(wxString::FromUTF8(m_tmp.File("profile.conf")));
    AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(m_data));
    m_login.SetDataFolder(wxString::FromUTF8(m_data));
    m_login.SetEventFolder(wxString::FromUTF8(m_events));
  }

  std::string Data(const std::string& name) const { return m_data + name; }
  std::string Events(const std::string& name) const { return m_events + name; }

  TempDir m_tmp;
  std::string m_data;
  std::string m_events;
  MessageRecorder m_messages;
  CLogin m_login;
};

// The event codes of the records of a day file or queue file, in order; a record cut
// short at the end is left out.
inline std::vector<int> EventCodes(const std::string& path) {
  const std::string bytes = ReadFileBytes(path);
  std::vector<int> codes;
  for (size_t i = 0; i + sizeof(EventRecord) <= bytes.size(); i += sizeof(EventRecord))
    codes.push_back(static_cast<uint8_t>(bytes[i + 1]));
  return codes;
}

// A path that cannot be created: one of its folders is a regular file (the tests run
// as root, who passes every permission check).
inline std::string BlockedFolder(const TempDir& dir) {
  WriteFileBytes(dir.File("plain-file"), "x");
  return dir.File("plain-file") + "/sub/";
}

}  // namespace vigil::test
