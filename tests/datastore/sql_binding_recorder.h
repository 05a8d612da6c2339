#pragma once
// The statements the program prepares and the texts it binds to their markers, seen at
// the ODBC calls. A program that compiles sql_binding_recorder.cpp replaces SQLPrepareW
// and SQLBindParameter with versions that note what passes while a recorder is alive
// and then call the driver manager's own.
#include <map>
#include <string>
#include <vector>

namespace vigil::test {

struct PreparedStatement {
  std::string sql;                         // UTF-8
  std::map<int, std::u16string> texts;     // marker number (from 1) -> bound text (UTF-8 read as UTF-16)
};

class BindingRecorder {
 public:
  BindingRecorder();
  ~BindingRecorder();
  BindingRecorder(const BindingRecorder&) = delete;
  BindingRecorder& operator=(const BindingRecorder&) = delete;

  // Every statement prepared since the recorder was made, in order.
  std::vector<PreparedStatement> Statements() const;
};

}  // namespace vigil::test
