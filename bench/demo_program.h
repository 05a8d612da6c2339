#pragma once
// The program as the SQL demo composes it, started inside a benchmark: the application
// object with every subsystem's windows and commands, its profile in SQL mode on a
// database of its own on the private MariaDB server, the stand-in server with the demo's
// network writing into "Eventlog", the demo's floor plan and clips. The database holds
// 50,000 users (door group 0, each with a card), door names in areas 0 and 1, and twelve
// days of events ending today; the program starts logged in, with the floor plan and
// today's list open and its timers running.
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <string>

#include "bench_sim.h"
#include "bench_sql_store.h"

namespace vigil {
class CMainFrame;
class CMsgView;
}  // namespace vigil

namespace vigil::bench {

constexpr int kDemoUsers = 50000;
constexpr int kDemoDays = 12;
constexpr int kDemoEventsPerDay = 84000;
// The demo network's lift controller, family 22, node 4 of area 0.
constexpr int kDemoDownloadArea = 0;
constexpr uint8_t kDemoDownloadNode = 4;
constexpr uint8_t kDemoDownloadFamily = 22;

struct DemoProgramPaths {
  std::string sim;          // vigilserver-sim
  std::string config;       // vigil-config
  std::string demoNetwork;  // the demo's network description
};

class DemoProgram {
 public:
  DemoProgram() = default;
  ~DemoProgram();
  DemoProgram(const DemoProgram&) = delete;
  DemoProgram& operator=(const DemoProgram&) = delete;

  // Prepares the folder, the database and the stand-in, then starts the program (the
  // application object must be the program's, the toolkit started) and waits until
  // today's list is filled. False, said on standard error, when a step fails.
  bool Start(const DemoProgramPaths& paths);
  // Closes the program's window and drops the database.
  void Stop();

  CMainFrame& Frame() const;
  // Today's list (the one-day view of today).
  CMsgView* TodaysList() const;
  // A connection of its own to the program's database (the server's side).
  ZOdbcConnection& Writer() { return m_setup.m_odbc; }
  const std::string& Folder() const { return m_folder; }

 private:
  bool PrepareDatabase();
  bool PrepareFolder(const DemoProgramPaths& paths);

  std::string m_folder;
  BenchStore m_setup;
  wxString m_database;
  BenchSim m_sim;
  bool m_started = false;
};

// Runs the active event loop until `done` holds (looked at every few milliseconds) or
// `limitSeconds` have passed; whether it holds.
bool RunLoopUntil(const std::function<bool()>& done, double limitSeconds);

// The load average of the last minute.
double LoadAverage();

}  // namespace vigil::bench
