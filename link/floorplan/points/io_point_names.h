#pragma once
// The names of a controller's digital inputs and outputs as the I/O point name editor
// reads and writes them: point 0 to 511 is input n, 512 to 1023 output n - 512. The
// program's names are those of the record store (file "IO_%02d_%03d.dat" or table
// "Tbl_AreaIOName"), which reports its own errors.
#include <wx/string.h>

#include <cstdint>

namespace vigil {

class CClientRecordStore;

constexpr int kIoPointNames = 1024;
constexpr int kFirstOutputName = 512;

class IoPointNames {
 public:
  virtual ~IoPointNames() = default;
  // True with the name in `name`.
  virtual bool Get(int area, int node, int point, wxString& name) = 0;
  // True when stored.
  virtual bool Set(int area, int node, int point, const wxString& name) = 0;
};

class RecordStoreIoPointNames : public IoPointNames {
 public:
  explicit RecordStoreIoPointNames(CClientRecordStore& store) : m_store(store) {}
  bool Get(int area, int node, int point, wxString& name) override;
  bool Set(int area, int node, int point, const wxString& name) override;

 private:
  CClientRecordStore& m_store;
};

}  // namespace vigil
