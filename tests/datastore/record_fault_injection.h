#pragma once
// Failures injected into the calls the record store makes, for tests that check what a
// failure in the middle of an operation leaves behind. A program that compiles
// record_fault_injection.cpp replaces pread64, SQLSetConnectAttrW, SQLExecDirectW,
// SQLExecute and SQLEndTran with versions that fail (or stop) while a fault below is alive
// and otherwise call the system's own.
#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>

namespace vigil::test {

// While alive, every read of the file `path` that reaches byte `fromOffset` or later
// fails with `error`, as a failing disk would.
class ReadFault {
 public:
  explicit ReadFault(const std::string& path, uint64_t fromOffset, int error = EIO);
  ~ReadFault();
  ReadFault(const ReadFault&) = delete;
  ReadFault& operator=(const ReadFault&) = delete;

  // How many reads failed so far.
  int Hits() const;
};

// While alive, switching auto-commit off fails with the driver's own error: no
// transaction can be started, while single statements still run.
class TransactionFault {
 public:
  TransactionFault();
  ~TransactionFault();
  TransactionFault(const TransactionFault&) = delete;
  TransactionFault& operator=(const TransactionFault&) = delete;
};

// While alive, `before(point)` runs before each call that starts a statement
// (SQLExecDirectW, SQLExecute), ends a transaction (SQLEndTran) or begins one (auto-commit
// switched off), on any connection, with the points numbered from 0 in the
// order they come. Calls made inside `before`, or by the driver inside such a call, are
// not points. A test kills the session at one point to see what the loss leaves.
class StatementPoints {
 public:
  explicit StatementPoints(std::function<void(int point)> before);
  ~StatementPoints();
  StatementPoints(const StatementPoints&) = delete;
  StatementPoints& operator=(const StatementPoints&) = delete;

  // How many points were passed so far.
  int Passed() const;
};

}  // namespace vigil::test
