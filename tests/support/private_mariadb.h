#pragma once
// A MariaDB server of one test program's own, in a temporary folder, made with
// scripts/mariadb: tests that stop and start the server use it so that the shared
// server of the other tests stays up. Creating it points this process's ODBC
// environment and the VIGIL_TEST_* login (sql_test_db.h) at it.
#include "test_support.h"

#include <string>

namespace vigil::test {

class PrivateMariaDb {
 public:
  // Creates and starts the server; Ready() tells whether that worked.
  PrivateMariaDb();
  // Stops the server.
  ~PrivateMariaDb();
  PrivateMariaDb(const PrivateMariaDb&) = delete;
  PrivateMariaDb& operator=(const PrivateMariaDb&) = delete;

  bool Ready() const { return m_ready; }
  // Shuts the server down and waits for its process to end (the script's deadline).
  bool Stop();
  // Starts it again on the same port and waits until it answers.
  bool Start();
  // The script's output of the last start or stop, for failure messages.
  std::string LastOutput() const;

 private:
  bool Run(const char* action);
  void PointEnvironmentAtServer();

  TempDir m_dir;
  int m_port = 0;
  bool m_ready = false;
};

}  // namespace vigil::test
