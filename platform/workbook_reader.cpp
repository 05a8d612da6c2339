// Loading .xlsx workbooks: the sheet list, shared strings and cells of each sheet.
#include "platform/workbook.h"

#include "platform/codepage.h"

#include <pugixml.hpp>
#include <zip.h>

#include <wx/filename.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace vigil {
namespace {

// Element names without their namespace prefix ("x:row" -> "row").
const char* LocalName(const pugi::xml_node& node) {
  const char* name = node.name();
  const char* colon = std::strrchr(name, ':');
  return colon ? colon + 1 : name;
}

// Returns a null node when there is no match. pugixml accepts calls on null nodes, so lookups can
// be chained and checked once at the end.
pugi::xml_node Child(const pugi::xml_node& parent, const char* local) {
  for (pugi::xml_node child : parent.children())
    if (std::strcmp(LocalName(child), local) == 0) return child;
  return {};
}

// The callback cannot stop the walk; Load uses a flag to skip what remains after an error.
template <typename F>
void ForEachChild(const pugi::xml_node& parent, const char* local, F&& f) {
  for (pugi::xml_node child : parent.children())
    if (std::strcmp(LocalName(child), local) == 0) f(child);
}

// Attribute by local name, so "r:id" matches "id" with any prefix.
const char* Attribute(const pugi::xml_node& node, const char* local) {
  for (pugi::xml_attribute a : node.attributes()) {
    const char* name = a.name();
    const char* colon = std::strrchr(name, ':');
    if (std::strcmp(colon ? colon + 1 : name, local) == 0) return a.value();
  }
  // An empty string rather than null, so callers can parse or compare the result directly.
  return "";
}

class ZipArchive {
 public:
  explicit ZipArchive(const std::string& path) {
    int error = 0;
    m_zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
  }
  ~ZipArchive() {
    if (m_zip) zip_discard(m_zip);
  }
  bool IsOpen() const { return m_zip != nullptr; }

  std::optional<std::string> Read(const std::string& name) const {
    zip_stat_t stat;
    // Without a known size the buffer below could not be allocated, so the part counts as
    // unreadable.
    if (zip_stat(m_zip, name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return std::nullopt;
    constexpr zip_uint64_t kLimit = 512u << 20;  // no part of a workbook we write is near this
    // The size comes from the file itself, so it is bounded before memory is allocated for it.
    if (stat.size > kLimit) return std::nullopt;
    zip_file_t* file = zip_fopen(m_zip, name.c_str(), 0);
    if (!file) return std::nullopt;
    std::string data(stat.size, '\0');
    zip_int64_t got = zip_fread(file, data.data(), stat.size);
    zip_fclose(file);
    // A short read is a failure, never a truncated part.
    if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) return std::nullopt;
    return data;
  }

 private:
  zip_t* m_zip = nullptr;
};

// Text of a shared-string item or an inline string: plain <t> or rich-text runs <r><t>.
wxString ItemText(const pugi::xml_node& item) {
  std::string text;
  // Runs are joined in document order: <r><t>ab</t></r><r><t>c</t></r> gives "abc". Children with
  // other names, such as phonetic hints, add nothing, and a null `item` gives an empty text.
  for (pugi::xml_node child : item.children()) {
    if (std::strcmp(LocalName(child), "t") == 0) text += child.text().get();
    else if (std::strcmp(LocalName(child), "r") == 0) text += Child(child, "t").text().get();
  }
  return FromUtf8(text);
}

// "BC12" -> row 11, column 54; false when malformed.
bool ParseCellReference(const char* ref, int& row, int& col) {
  col = 0;
  const char* p = ref;
  while (*p >= 'A' && *p <= 'Z') {
    // For "BC" the sum goes 2, then 2 * 26 + 3 = 55, made zero-based below.
    col = col * 26 + (*p - 'A' + 1);
    // Checked at each letter, so a long run of letters cannot overflow `col`. "XFD" gives exactly
    // 16384 and passes.
    if (col > 16384) return false;
    ++p;
  }
  // Requires at least one letter, and a first digit from 1 to 9, because strtol would also take
  // blanks, a sign or leading zeros.
  if (p == ref || *p < '1' || *p > '9') return false;
  char* end = nullptr;
  long r = std::strtol(p, &end, 10);
  // Rejects trailing characters; a number too large for strtol comes back as LONG_MAX and fails
  // the range check.
  if (*end != '\0' || r < 1 || r > 1048576) return false;
  row = static_cast<int>(r - 1);
  col -= 1;
  return true;
}

std::string ResolveTarget(const std::string& target) {
  // A leading "/" means a path from the archive's root; other targets are relative to "xl/". Both
  // "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" give "xl/worksheets/sheet1.xml".
  if (!target.empty() && target[0] == '/') return target.substr(1);
  return "xl/" + target;
}

}  // namespace

// Follows the workbook's own links: the sheet list names a relationship id, the relationships turn
// it into a part name, and that part holds the cells. Everything is built in local variables, so a
// failed load changes only m_error and keeps the sheets held before.
Workbook::LoadResult Workbook::Load(const wxString& path) {
  if (!wxFileName::FileExists(path)) {
    m_error = "no such file";
    return LoadResult::Missing;
  }
  auto fail = [this](const char* why) {
    m_error = why;
    return LoadResult::Unreadable;
  };
  ZipArchive zip(ToUtf8(path));
  if (!zip.IsOpen()) return fail("not a workbook (zip) file");
  auto bookXml = zip.Read("xl/workbook.xml");
  auto relsXml = zip.Read("xl/_rels/workbook.xml.rels");
  if (!bookXml || !relsXml) return fail("workbook parts are missing");

  pugi::xml_document book, rels, strings;
  if (!book.load_buffer(bookXml->data(), bookXml->size()) ||
      !rels.load_buffer(relsXml->data(), relsXml->size()))
    return fail("workbook parts are damaged");

  std::vector<wxString> shared;
  // This part is optional, as a book without shared texts may lack it; any cell that refers to a
  // shared string then fails the index check below.
  if (auto stringsXml = zip.Read("xl/sharedStrings.xml")) {
    if (!strings.load_buffer(stringsXml->data(), stringsXml->size())) return fail("shared strings are damaged");
    // Read before the sheets, because cells refer to these texts by position; an empty item must
    // keep its place too.
    ForEachChild(Child(strings, "sst"), "si", [&](const pugi::xml_node& si) { shared.push_back(ItemText(si)); });
  }

  std::map<std::string, std::string> targets;
  ForEachChild(Child(rels, "Relationships"), "Relationship", [&](const pugi::xml_node& rel) {
    targets[Attribute(rel, "Id")] = Attribute(rel, "Target");
  });

  std::vector<std::unique_ptr<WorkbookSheet>> sheets;
  // Cleared by the first damaged sheet or cell, after which the callbacks do no further work and
  // the whole load fails.
  bool ok = true;
  ForEachChild(Child(Child(book, "workbook"), "sheets"), "sheet", [&](const pugi::xml_node& entry) {
    if (!ok) return;
    auto target = targets.find(Attribute(entry, "id"));
    std::optional<std::string> sheetXml;
    // An id without a relationship leaves `sheetXml` empty and is treated like an unreadable part.
    if (target != targets.end()) sheetXml = zip.Read(ResolveTarget(target->second));
    pugi::xml_document doc;
    if (!sheetXml || !doc.load_buffer(sheetXml->data(), sheetXml->size())) {
      ok = false;
      return;
    }
    auto sheet = std::make_unique<WorkbookSheet>(FromUtf8(Attribute(entry, "name")));
    pugi::xml_node worksheet = Child(doc, "worksheet");
    // A missing page set-up or attribute gives 0, the printer default.
    sheet->SetPaper(Child(worksheet, "pageSetup").attribute("paperSize").as_int(0));
    ForEachChild(Child(worksheet, "sheetData"), "row", [&](const pugi::xml_node& rowNode) {
      ForEachChild(rowNode, "c", [&](const pugi::xml_node& c) {
        int row = 0, col = 0;
        // A cell without a reference is damage too, since its position is never inferred from its
        // neighbours. The accepted range matches that of WriteStr and WriteNum, so their results
        // need no check.
        if (!ok || !ParseCellReference(Attribute(c, "r"), row, col)) {
          ok = false;
          return;
        }
        const std::string type = Attribute(c, "t");
        const char* value = Child(c, "v").text().get();
        if (type == "s") {
          unsigned long index = std::strtoul(value, nullptr, 10);
          // Indexes are zero-based: with three shared strings 2 is the last valid one, and 3 marks
          // the sheet as damaged.
          if (index >= shared.size()) {
            ok = false;
            return;
          }
          sheet->WriteStr(row, col, shared[index]);
        } else if (type == "inlineStr") {
          sheet->WriteStr(row, col, ItemText(Child(c, "is")));
        } else if (type == "str") {
          // The text stands in the value itself here, not in the shared list.
          sheet->WriteStr(row, col, FromUtf8(value));
        } else if (*value) {
          // A cell with neither text type nor value, such as one that carries only a format, is
          // not stored and so does not extend LastRow() or LastCol().
          sheet->WriteNum(row, col, std::strtod(value, nullptr));
        }
      });
    });
    sheets.push_back(std::move(sheet));
  });
  if (!ok) return fail("a sheet is damaged");
  if (sheets.empty()) return fail("the workbook has no sheet");
  // Replaces the old sheets, so pointers from GetSheet or AddSheet end here.
  m_sheets = std::move(sheets);
  m_error.clear();
  return LoadResult::Loaded;
}

}  // namespace vigil
