#pragma once
// Descriptor of one column of an open result set: what the driver reported and how
// many bytes the column takes in a row-wise bound row.
#include <sql.h>
#include <sqlext.h>

#include <cstdint>

namespace vigil {

class ZColumn {
 public:
  ZColumn() = default;
  virtual ~ZColumn() = default;

  static constexpr int kNameCapacity = 129;

  char16_t name[kNameCapacity] = {};  // upper-cased column name, zero-terminated
  uint16_t nameLength = 0;            // length the driver reported
  int16_t sqlType = 0;                // ODBC SQL data type code
  uint16_t nullable = 0;              // nullability the driver reported
  uint32_t columnSize = 0;            // column size the driver reported
  uint32_t boundLength = 0;           // bytes reserved for the value in a bound row
  int16_t cType = 0;                  // C type the column is bound as
  uint32_t offset = 0;                // offset of the value in a bound row
};

}  // namespace vigil
