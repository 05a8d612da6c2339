#pragma once
// Reads a workbook with openpyxl (tests/shell/xlsx_dump.py), an independent reader:
// [{"name", "paper", "rows": [[cell, ...], ...]}].
#include <json/json.h>

#include <string>

namespace vigil::test {

Json::Value ReadWorkbookWithPeer(const std::string& path);

}  // namespace vigil::test
