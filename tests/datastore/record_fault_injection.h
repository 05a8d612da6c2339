#pragma once
// Failures injected into the calls the record store makes, for tests that check what a
// failure in the middle of an operation leaves behind. A program that compiles
// record_fault_injection.cpp replaces pread64 and SQLSetConnectAttrW with versions that
// fail while a fault below is alive and otherwise call the system's own.
#include <cerrno>
#include <cstdint>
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

}  // namespace vigil::test
