// A stored file of a length its form cannot have, met by the step that reads or writes
// it: kept aside under a name that replaces no earlier copy, the operator told its name,
// length and copy before anything is written, then reset once to its form's length, so
// that the next start reads it and keeps no second copy.
#include "datastore/files/record_file.h"
#include "platform/message_box.h"
#include "platform/utf16_field.h"
#include "platform/system_error.h"
#include "record2_fixture.h"
#include "record_fault_injection.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vigil::test {
namespace {

using FileReset = Store2Test;

// Every message with the bytes that the file at `path` held when it came.
class TellingSink {
 public:
  explicit TellingSink(std::string path)
      : m_path(std::move(path)), m_previous(SetMessageSink([this](const MessageRequest& request) {
          texts.push_back(request.text.ToStdString());
          fileWhenTold.push_back(ReadFileBytes(m_path));
          return IDOK;
        })) {}
  ~TellingSink() { SetMessageSink(m_previous); }
  TellingSink(const TellingSink&) = delete;
  TellingSink& operator=(const TellingSink&) = delete;

  std::vector<std::string> texts;
  std::vector<std::string> fileWhenTold;

 private:
  std::string m_path;
  MessageSink m_previous;
};

std::string Pattern(size_t length) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

struct ResetCase {
  const char* file;
  size_t length;                          // a length the file's form cannot have
  std::function<void(Store2&)> meet;      // the step that meets the file
  const char* outcome;
  size_t formLength;
  std::function<void(const std::string&)> holds;  // what the reset file holds
};

TEST_F(FileReset, FileOfAnotherLengthIsKeptAsideNamedAndResetOnce) {
  AppProfile().WriteProfileString("Files", "Salary", wxString::FromUTF8(Data("Salary.dat")));
  std::string levels;
  for (int i = 0; i < 50; ++i) levels += std::string("\x00\x0A\x14\x3F", 4);
  LiftRecord saved{};
  StoreU16Field(saved.name, "Tower B");
  saved.node = 9;
  const std::vector<uint8_t> floors(kLiftFloorArraySize, 0x21);
  const ResetCase cases[] = {
      {"Default.acc", 201, [](Store2& s) { s.ReloadAfterRestore(); },
       "the operation access levels start again with their defaults", 200,
       [&](const std::string& file) { EXPECT_EQ(levels, file); }},
      {"IO_01_005.dat", 32767,
       [](Store2& s) {
         wxString name;
         EXPECT_EQ(1, s.GetIoPointName(1, 5, 3, name));
         EXPECT_EQ("01_05.DI0003", name.ToStdString());
       },
       "every name of the controller starts again with its default", 32768, nullptr},
      {"AreaLift02.dat", kLiftFileSize + 1,
       [](Store2& s) {
         LiftRecord rec, defaults;
         FillDefaultLiftRecord(defaults, 2);
         EXPECT_TRUE(s.ReadLiftRecord(s.m_odbc, 2, rec));
         EXPECT_EQ(0, std::memcmp(&rec, &defaults, sizeof rec));
       },
       "the lift starts again with its default record and no floor rights", kLiftFileSize, nullptr},
      {"AreaLift03.dat", kLiftFileSize + 1,
       [](Store2& s) {
         std::vector<uint8_t> read(kLiftFloorArraySize, 0xEE);
         EXPECT_TRUE(s.ReadLiftFloorArray(s.m_odbc, 3, read.data()));
         EXPECT_EQ(std::vector<uint8_t>(kLiftFloorArraySize, 0), read);
       },
       "the lift starts again with its default record and no floor rights", kLiftFileSize, nullptr},
      {"AreaLift04.dat", kLiftFileSize - 1, [&](Store2& s) { EXPECT_TRUE(s.WriteLiftRecord(s.m_odbc, 4, saved)); },
       "it is written anew with this record and no floor rights", kLiftFileSize,
       [&](const std::string& file) {
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(&saved), sizeof saved), file.substr(0, sizeof saved));
         EXPECT_EQ(std::string(kLiftFloorArraySize, '\0'), file.substr(sizeof saved));
       }},
      {"AreaLift05.dat", 1000, [&](Store2& s) { EXPECT_TRUE(s.WriteLiftFloorArray(s.m_odbc, 5, floors.data())); },
       "it is written anew with a blank record and these floor rights", kLiftFileSize,
       [&](const std::string& file) {
         EXPECT_EQ(1, file[offsetof(LiftRecord, node)]);
         EXPECT_EQ(std::string(kLiftFloorArraySize, '\x21'), file.substr(sizeof(LiftRecord)));
       }},
      {"Default.zon", 2000, [](Store2& s) { EXPECT_TRUE(s.InitTimeZones()); },
       "the file starts again with its defaults", 1920,
       [](const std::string& file) { EXPECT_EQ(std::string(1920, '\0'), file); }},
      // Ten older records and a part record: neither form's whole records, so none is read.
      {"Salary.dat", 3480 + 100, [](Store2& s) { EXPECT_TRUE(s.InitSalaryFile()); },
       "every salary record starts again with its defaults", 24600000,
       [](const std::string& file) {
         SalaryRecord blank;
         FillDefaultSalaryRecord(blank);
         const std::string record(reinterpret_cast<const char*>(&blank), sizeof blank);
         EXPECT_EQ(record, file.substr(0, sizeof blank));
         EXPECT_EQ(record, file.substr(file.size() - sizeof blank));
       }},
  };
  for (const ResetCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = Data(c.file);
    const std::string old = Pattern(c.length);
    WriteFileBytes(path, old);
    {
      TellingSink sink(path);
      c.meet(m_store);
      ASSERT_EQ(1u, sink.texts.size());
      EXPECT_EQ(path + ": " + std::to_string(c.length) +
                    " bytes is no length this file can have. It is kept aside as " + path + ".bad; " + c.outcome + ".",
                sink.texts[0]);
      EXPECT_TRUE(sink.fileWhenTold[0] == old) << "written before the operator was told";
    }
    EXPECT_TRUE(ReadFileBytes(path + ".bad") == old);
    const std::string reset = ReadFileBytes(path);
    ASSERT_EQ(c.formLength, reset.size());
    if (c.holds) c.holds(reset);

    // The next start reads the reset file: no second copy, nothing told.
    TellingSink sink(path);
    c.meet(m_store);
    EXPECT_TRUE(sink.texts.empty()) << sink.texts[0];
    EXPECT_FALSE(Exists(std::string(c.file) + ".bad2"));
  }
}

// A copy that cannot be made (the file's read fails) leaves the file as it was and no
// part copy: the failure is told with the file's name, nothing is written, the step fails.
TEST_F(FileReset, FileThatCannotBeKeptAsideStaysAsItWas) {
  const std::string path = Data("AreaLift06.dat");
  const std::string old = Pattern(1000);
  WriteFileBytes(path, old);
  LiftRecord rec{};
  {
    ReadFault fault(path, 0);
    EXPECT_FALSE(m_store.WriteLiftRecord(m_store.m_odbc, 6, rec));
    EXPECT_GT(fault.Hits(), 0);
  }
  ASSERT_EQ(1u, m_messages.Messages().size());
  EXPECT_EQ(SystemErrorText(EIO), m_messages.Messages()[0].text);
  EXPECT_EQ(path, m_messages.Messages()[0].caption.ToStdString());
  EXPECT_TRUE(ReadFileBytes(path) == old);
  EXPECT_FALSE(Exists("AreaLift06.dat.bad"));
}

}  // namespace
}  // namespace vigil::test
