#include "access/cardtext/card_text_export.h"

#include "access/cardtext/card_text_values.h"
#include "access/cardtext/door_set_lines.h"
#include "datastore/files/stdio_file_ex.h"
#include "datastore/user_door_sets.h"
#include "datastore/user_record_reader.h"
#include "platform/beep.h"
#include "platform/system_error.h"
#include "platform/utf16_field.h"

#include <json/json.h>
#include <wx/filename.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace vigil {

namespace {

constexpr int kUtf8CodePage = 65001;
// Users read from the store at a time; their lines are written together.
constexpr int kUsersPerRun = 1000;

using AddressedUser = std::pair<int, UserRecord>;

bool Passes(const CardTextLayout& layout, const UserRecord& rec) {
  if (layout.skipUnnamed && rec.name[0] == 0) return false;
  if (layout.skipNoAccess && (rec.accMode >> 6) == 0) return false;
  return true;
}

wxString HeaderLine(const CardTextLayout& layout) {
  wxString line;
  for (int position = 0; position < kCardTextHeaderPositions; ++position) {
    const int code = layout.order[position];
    if (code < 0 || code >= kCardTextCodes) continue;
    const wxString title = FormatCardTextTitle(code, layout.titles[code]);
    if (title.empty()) continue;
    line += title;
    if (layout.exportSeparator != 0) line += layout.exportSeparator;
  }
  if (layout.exportSeparator != 0 && line.EndsWith(wxString(layout.exportSeparator))) line.RemoveLast();
  return line + "\r\n";
}

// The users of one read and the own door-group sets of those of door group 255 among
// them, when the form writes sets.
struct UserRun {
  std::vector<AddressedUser> users;
  UserDoorSets sets;
};

class CardTextWriter {
 public:
  CardTextWriter(const CardTextLayout& layout, const CardNameTables& names)
      : m_layout(layout), m_names(names), m_doorSets(layout.LinesCarry(kCodeDoorGroup)) {}

  wxString Start() const { return HeaderLine(m_layout); }
  bool WritesDoorSets() const { return m_doorSets; }

  wxString User(int address, const UserRecord& rec, const UserDoorSets& sets) {
    wxString text;
    for (int position = 0; position < kCardTextLinePositions; ++position) {
      const wxString value = FormatCardTextValue(m_layout.order[position], address, rec, m_layout, m_names);
      if (value.empty()) continue;
      text += value;
      if (m_layout.exportSeparator != 0) text += m_layout.exportSeparator;
    }
    text += "\r\n";
    if (m_doorSets && rec.doorGroup == 0xFF) {
      for (const wxString& line : FormatDoorSetLines(sets.Of(address))) text += line + "\r\n";
    }
    return text;
  }

  wxString End() const { return wxString(); }

 private:
  const CardTextLayout& m_layout;
  const CardNameTables& m_names;
  bool m_doorSets;
};

class PlateTextWriter {
 public:
  wxString Start() const { return "LPR_WHITE_LIST_BEGIN\r\n"; }
  bool WritesDoorSets() const { return false; }
  // A quote, comma or line end inside the plate would end the item early (and make the
  // rest of the line a plate of its own): each is written as '_'.
  wxString User(int, const UserRecord& rec, const UserDoorSets&) const {
    wxString plate = LoadU16Field(rec.carPlate);
    for (const char* unsafe : {"'", ",", "\r", "\n"}) plate.Replace(unsafe, "_");
    return wxString::Format("ITEM='1,%s,%08X'\r\n", plate, SiteAndCardNumber(rec));
  }
  wxString End() const { return "LPR_WHITE_LIST_END\r\n"; }
};

class PlateJsonWriter {
 public:
  PlateJsonWriter() {
    // The list is UTF-8: letters beyond ASCII stay themselves, never "\u" escapes.
    m_quote["emitUTF8"] = true;
    m_quote["indentation"] = "";
  }
  wxString Start() const { return "{\"AllowList\":["; }
  bool WritesDoorSets() const { return false; }
  // The plate is written as a JSON string, quotes and control characters escaped.
  wxString User(int, const UserRecord& rec, const UserDoorSets&) {
    const std::string plate =
        Json::writeString(m_quote, Json::Value(std::string(LoadU16Field(rec.carPlate).utf8_str().data())));
    wxString item = m_first ? "\r\n" : ",\r\n";
    m_first = false;
    item += "{\"plate\":" + wxString::FromUTF8(plate) +
            wxString::Format(",\"describe\":\"%05u,%05u\",\"type\":1,\"start_time\":0,\"end_time\":0}",
                             unsigned(rec.tag1), unsigned(rec.tag0));
    return item;
  }
  wxString End() const { return "]}\r\n"; }

 private:
  Json::StreamWriterBuilder m_quote;
  bool m_first = true;
};

// Reads the users first..last in runs, with the own sets of the run's users of door
// group 255 when `withSets`, and hands the run's users that pass the filters to
// `write`; false with `error` when a read failed.
template <typename Write>
bool ForEachRun(CClientRecordStore& store, ZOdbcConnection& conn, const CardTextLayout& layout, int first,
                int last, bool withSets, wxString& error, const std::function<void()>& tick, Write write) {
  UserRun run;
  for (int from = first; from <= last; from += kUsersPerRun) {
    run.users.clear();
    {
      // The reader holds the connection while it walks; the sets are read after it.
      UserRecordReader reader(store, conn, from, std::min(last, from + kUsersPerRun - 1));
      int address = 0;
      UserRecord rec;
      while (reader.Next(address, rec)) {
        if (Passes(layout, rec)) run.users.emplace_back(address, rec);
        if (tick) tick();
      }
      if (reader.Failed()) {
        error = reader.ErrorText();
        return false;
      }
    }
    OwnSetSpan own;
    if (withSets)
      for (const auto& [address, rec] : run.users) own.Add(address, rec);
    if (!run.sets.Read(store, conn, own.first, own.last)) {
      error = "The users' door-group sets could not be read.\n" + run.sets.ErrorText();
      return false;
    }
    if (!write(run)) return false;
  }
  return true;
}

template <typename Writer>
bool WriteForm(Writer& writer, CClientRecordStore& store, ZOdbcConnection& conn, const CardTextLayout& layout,
               int first, int last, CStdioFileEx& file, wxString& error, const std::function<void()>& tick) {
  if (!file.WriteString(writer.Start())) return false;
  const bool read = ForEachRun(store, conn, layout, first, last, writer.WritesDoorSets(), error, tick,
                               [&](const UserRun& run) {
                                 wxString text;
                                 for (const auto& [address, rec] : run.users) text += writer.User(address, rec, run.sets);
                                 return file.WriteString(text);
                               });
  if (!read) return false;
  return file.WriteString(writer.End());
}

}  // namespace

CardTextFileForm CardTextFormOfPath(const wxString& path) {
  const wxFileName name(path);
  if (name.GetExt().IsSameAs("json", false)) return CardTextFileForm::kPlateJson;
  if (name.GetName().IsSameAs("whitelist", false)) return CardTextFileForm::kPlateText;
  return CardTextFileForm::kCardText;
}

bool ExportUserText(CClientRecordStore& store, ZOdbcConnection& conn, const CardTextLayout& layout,
                    const CardNameTables& names, const wxString& path, int address, wxString& error,
                    const std::function<void()>& tick) {
  error.clear();
  const int first = address < 0 ? std::max(0, layout.exportFirst) : address;
  const int last = address < 0 ? layout.exportLast : address;
  const CardTextFileForm form = CardTextFormOfPath(path);

  CStdioFileEx file;
  if (form != CardTextFileForm::kCardText) file.SetCodePage(kUtf8CodePage);
  file.SetWriteBom(false);
  int openError = 0;
  // Every form carries card numbers, the card text file PINs as well: the file is the
  // owner's alone. It is replaced only once every user was read and written.
  bool written = file.Open(path, CStdioFileEx::modeReadWrite | CStdioFileEx::modeCreate |
                                     CStdioFileEx::shareDenyNone | CStdioFileEx::modePrivate |
                                     CStdioFileEx::modeReplace,
                           &openError);
  wxString readError;
  if (written) {
    if (form == CardTextFileForm::kPlateJson) {
      PlateJsonWriter writer;
      written = WriteForm(writer, store, conn, layout, first, last, file, readError, tick);
    } else if (form == CardTextFileForm::kPlateText) {
      PlateTextWriter writer;
      written = WriteForm(writer, store, conn, layout, first, last, file, readError, tick);
    } else {
      CardTextWriter writer(layout, names);
      written = WriteForm(writer, store, conn, layout, first, last, file, readError, tick);
    }
    const int writeError = file.LastError();
    if (written)
      written = file.Commit();
    else
      file.Close();
    if (!written && readError.empty()) readError = SystemErrorText(writeError ? writeError : file.LastError());
  } else {
    readError = SystemErrorText(openError);
  }
  if (written) {
    Beep(2500, 200);
    return true;
  }
  error = wxString::Format("Export User Data Failed to %s !", path) + "\n" + readError;
  return false;
}

}  // namespace vigil
