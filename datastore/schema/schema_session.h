#pragma once
// What the schema check needs of a database: list names, read one version mark, run a
// statement, report a failure. OdbcSchemaSession does it on a connection; a test can
// record the statements a dialect produces without a server.
#include <wx/string.h>

#include <vector>

namespace vigil {

class ZOdbcConnection;

class SchemaSession {
 public:
  virtual ~SchemaSession() = default;
  // Column 0 of every row of a listing statement; false when the listing failed.
  virtual bool ListNames(const wxString& sql, std::vector<wxString>& names) = 0;
  // The text of `column` in the first row of a lookup; empty when there is no row, the
  // value is NULL or the lookup failed. Binary values give one character per byte.
  virtual wxString ReadMark(const wxString& sql, const wxString& column) = 0;
  // Runs a statement without a result whose failure the procedure goes on after (a
  // DROP, an ALTER, a version mark); the failure has been shown in the statement's own
  // box.
  virtual bool Execute(const wxString& sql) = 0;
  // Runs a statement whose failure stops the procedure (a CREATE TABLE, the rows of
  // Tbl_Gender); nothing is shown: ReportFailure tells it.
  virtual bool Create(const wxString& sql) = 0;
  // Shows the last error text with the stop icon, unless it was shown already.
  virtual void ReportFailure() = 0;
};

class OdbcSchemaSession : public SchemaSession {
 public:
  explicit OdbcSchemaSession(ZOdbcConnection& conn) : m_conn(conn) {}
  bool ListNames(const wxString& sql, std::vector<wxString>& names) override;
  wxString ReadMark(const wxString& sql, const wxString& column) override;
  bool Execute(const wxString& sql) override;
  bool Create(const wxString& sql) override;
  void ReportFailure() override;

 private:
  ZOdbcConnection& m_conn;
};

}  // namespace vigil
