/*
 * Edits the first sheet's XML inside a closed .xlsx file to add string cells with an empty text.
 * AddEmptyStringCells reads the sheet part from the zip, parses it, and for each position lets
 * RowElement find or make the row and AddEmptyCell place the cell in column order. The changed XML
 * then replaces the old part, and the archive is rewritten only when zip_close succeeds. Positions
 * must come in row order, because the row search never goes back.
 */
#include "platform/workbook_empty_cells.h"

#include "platform/codepage.h"

#include <pugixml.hpp>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

namespace vigil {

namespace {

constexpr char kFirstSheet[] = "xl/worksheets/sheet1.xml";

std::string CellReference(int row, int column) {
  std::string letters;
  // Letters are base 26 without a zero digit, hence the -1 at each step: column 27 starts with c =
  // 28, gives 'B', then c = 1 gives 'A', so "AB".
  for (int c = column + 1; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), char('A' + (c - 1) % 26));
  return letters + std::to_string(row + 1);
}

// The zero-based column of a reference such as "AB12".
int ColumnOf(const char* reference) {
  // For "AB12" the sum goes 1, then 1 * 26 + 2 = 28, and the result is 27. A reference without
  // letters gives -1.
  int column = 0;
  for (; *reference >= 'A' && *reference <= 'Z'; ++reference) column = column * 26 + (*reference - 'A' + 1);
  return column - 1;
}

// The row element of zero-based `row`, made in its place among the rows when missing;
// `from` is where the search starts (rows come in order).
pugi::xml_node RowElement(pugi::xml_node sheetData, pugi::xml_node& from, int row) {
  const long number = row + 1;
  // Starting at the last row found makes one pass serve all cells. A smaller row number given
  // later would be inserted before `from` even if that row already exists further up.
  pugi::xml_node at = from ? from : sheetData.first_child();
  for (; at; at = at.next_sibling()) {
    const long r = std::strtol(at.attribute("r").value(), nullptr, 10);
    if (r == number) return from = at;
    if (r > number) break;
  }
  // `at` is now the first row with a higher number, or null when the new row belongs at the end.
  pugi::xml_node made = at ? sheetData.insert_child_before("row", at) : sheetData.append_child("row");
  made.append_attribute("r") = number;
  return from = made;
}

void AddEmptyCell(pugi::xml_node rowElement, int row, int column) {
  // Finds the first cell to the right of the new one; cells of a row are kept in ascending column
  // order.
  pugi::xml_node before;
  for (pugi::xml_node c = rowElement.child("c"); c; c = c.next_sibling("c"))
    if (ColumnOf(c.attribute("r").value()) > column) {
      before = c;
      break;
    }
  pugi::xml_node cell = before ? rowElement.insert_child_before("c", before) : rowElement.append_child("c");
  cell.append_attribute("r") = CellReference(row, column).c_str();
  cell.append_attribute("t") = "inlineStr";
  cell.append_child("is").append_child("t");
}

struct ZipCloser {
  // Discarding drops pending changes, so each early return below leaves the file as it was.
  void operator()(zip_t* zip) const { zip_discard(zip); }
};

}  // namespace

bool AddEmptyStringCells(const wxString& path, const std::vector<WorkbookCell>& cells, wxString& error) {
  if (cells.empty()) return true;
  int openError = 0;
  std::unique_ptr<zip_t, ZipCloser> zip(zip_open(ToUtf8(path).c_str(), 0, &openError));
  zip_stat_t stat;
  if (!zip || zip_stat(zip.get(), kFirstSheet, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
    error = "cannot read the sheet back";
    return false;
  }
  // Must outlive `sheet`: the in-place parse keeps pointers into this buffer.
  std::string xml(stat.size, '\0');
  zip_file_t* file = zip_fopen(zip.get(), kFirstSheet, 0);
  const zip_int64_t got = file ? zip_fread(file, xml.data(), stat.size) : -1;
  if (file) zip_fclose(file);
  pugi::xml_document sheet;
  if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size ||
      !sheet.load_buffer_inplace(xml.data(), xml.size())) {
    error = "cannot read the sheet back";
    return false;
  }
  pugi::xml_node sheetData = sheet.child("worksheet").child("sheetData");
  if (!sheetData) sheetData = sheet.child("worksheet").append_child("sheetData");
  // Null at first, so the search begins at the first row; RowElement then moves it along.
  pugi::xml_node rowAt;
  for (const WorkbookCell& cell : cells) AddEmptyCell(RowElement(sheetData, rowAt, cell.first), cell.first, cell.second);

  std::ostringstream out;
  sheet.save(out, "", pugi::format_raw);
  const std::string written = out.str();
  // The XML is copied to malloc'd memory because the source releases it with free() and still
  // reads it during zip_close, after the replace call.
  void* copy = std::malloc(written.size());  // the zip source frees it
  if (!copy) {
    error = "not enough memory for the sheet";
    return false;
  }
  std::memcpy(copy, written.data(), written.size());
  zip_source_t* source = zip_source_buffer(zip.get(), copy, written.size(), 1);
  // Without a source nobody has taken over the copy, so it is freed here.
  if (!source) std::free(copy);
  const zip_int64_t index = zip_name_locate(zip.get(), kFirstSheet, 0);
  if (!source || index < 0 || zip_file_replace(zip.get(), static_cast<zip_uint64_t>(index), source, 0) != 0) {
    // Only a successful replace takes over the source; after a failure it is still ours, and
    // freeing it frees the copy too.
    if (source) zip_source_free(source);
    error = "cannot write the sheet back";
    return false;
  }
  // After a failed close the handle is still valid, so its error text can be read and ZipCloser
  // discards it.
  if (zip_close(zip.get()) != 0) {
    error = wxString::FromUTF8(zip_strerror(zip.get()));
    return false;
  }
  // A successful zip_close has already freed the handle, so the deleter must not run on it.
  zip.release();
  return true;
}

}  // namespace vigil
