// The I/O controllers' direct control against the stand-in (frames on the wire, the
// simulated outputs and inputs, Retry and Cancel) and their names files.
#include <gtest/gtest.h>

#include <wx/filefn.h>

#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <string>

#include "control_fixture.h"
#include "link/control/io_control.h"
#include "link/control/io_names_file.h"
#include "no_permission_override.h"
#include "test_support.h"

namespace vigil::test {
namespace {

const char* kIoNetwork = R"({"areas": [
  {"area": 2, "nodes": [{"node": 7, "family": 5, "inputs": 5}]}]})";

class IoControlTest : public ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    StartSim(kIoNetwork);
  }
};

TEST_F(IoControlTest, ThirdOutputOnIsTheDocumentedFrameAndReachesTheController) {
  IoControl control(*client);
  ASSERT_EQ(control.SendOutput(2, 7, 2, 1), 1);
  EXPECT_EQ(Frames(), std::vector<std::string>{"A206072101000040"});
  EXPECT_EQ(NodeValue(2, 7, "do"), "4");  // output 3 only
  ASSERT_EQ(control.SendOutput(2, 7, 0, 1), 1);
  ASSERT_EQ(control.SendOutput(2, 7, 2, 0), 1);
  EXPECT_EQ(NodeValue(2, 7, "do"), "1");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(IoControlTest, StatusReadShowsInputsAndOutputsAsRadioValues) {
  IoControl control(*client);
  ASSERT_EQ(control.SendOutput(2, 7, 1, 1), 1);
  IoStates states;
  ASSERT_TRUE(control.ReadIoStatus(2, 7, states));
  EXPECT_EQ(Frames().back(), "A2020713");
  // Inputs 1 and 3 are on (configured 5), output 2 is on; 0 is On, 1 is Off.
  EXPECT_EQ(std::vector<int>(states.inputs, states.inputs + 4), (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(std::vector<int>(states.outputs, states.outputs + 4), (std::vector<int>{1, 0, 1, 1}));
}

TEST_F(IoControlTest, SilentControllerAsksRetryThenCancelLeavesTheStates) {
  ASSERT_EQ(sim->Control("SILENT 2 7 1"), "OK");
  IoControl control(*client);
  IoStates states;
  answers = {IDRETRY, IDCANCEL};
  EXPECT_FALSE(control.ReadIoStatus(2, 7, states));
  EXPECT_EQ(Frames().size(), 2u) << "Retry sends again";
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(boxes[0].text.EndsWith(" CTL(02:007)")) << boxes[0].text;
  EXPECT_EQ(boxes[0].style & MB_BUTTON_MASK, unsigned(MB_RETRYCANCEL));
  EXPECT_EQ(states.inputs[0], -1);
  EXPECT_EQ(control.SendOutput(2, 7, 0, 1), 0);
}

TEST_F(IoControlTest, StatusOtherThanTheAcceptedOneAsksAgain) {
  IoControl control(*client);
  ASSERT_EQ(sim->Control("MISBEHAVE status 3"), "OK");  // an output command wants status 1
  answers = {IDRETRY};
  EXPECT_EQ(control.SendOutput(2, 7, 3, 1), 1);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(Frames().size(), 2u);
}

class IoNamesFileTest : public ::testing::Test {
 protected:
  wxString Folder() const { return wxString::FromUTF8(dir.Path() + "/"); }
  TempDir dir;
};

TEST_F(IoNamesFileTest, NewNodeGetsAZeroFileAtFirstLoad) {
  IoNamesRecord record;
  std::memset(&record, 0x77, sizeof record);
  wxString error;
  ASSERT_TRUE(LoadIoNames(Folder(), 3, 12, record, error)) << error;
  EXPECT_EQ(ReadFileBytes(dir.File("Ctl03_0012.dat")), std::string(1452, '\0'));
  EXPECT_EQ(IoName(record, 0), u"");
}

// A file of another length is kept aside and named, then reset once to empty names of
// the new form's length: the next load reads it and keeps no second copy.
TEST_F(IoNamesFileTest, FileOfAnotherLengthIsKeptAsideAndResetOnce) {
  const std::string path = dir.File("Ctl02_0007.dat");
  for (const size_t length : {size_t(1451), size_t(1453), size_t(727)}) {
    SCOPED_TRACE(length);
    std::remove((path + ".bad").c_str());
    const std::string old(length, 'n');
    WriteFileBytes(path, old);
    MessageRecorder messages;
    IoNamesRecord record;
    std::memset(&record, 0x77, sizeof record);
    wxString error;
    ASSERT_TRUE(LoadIoNames(Folder(), 2, 7, record, error)) << error;
    EXPECT_EQ(IoName(record, 0), u"");
    EXPECT_EQ(ReadFileBytes(path), std::string(1452, '\0'));
    EXPECT_TRUE(ReadFileBytes(path + ".bad") == old);
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], path + ": " + std::to_string(length) +
                                       " bytes is no length this file can have. It is kept aside as " + path +
                                       ".bad; every name starts again empty.");
    messages.Clear();
    ASSERT_TRUE(LoadIoNames(Folder(), 2, 7, record, error)) << error;
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(path + ".bad2")));
  }
}

TEST_F(IoNamesFileTest, NamesKeepNineteenCharactersAndTheRestOfTheirEntry) {
  IoNamesRecord record{};
  for (char16_t& c : record.entry[5]) c = u'z';
  SetIoName(record, 5, u"ABCDEFGHIJKLMNOPQRSTUVWXY");  // 25 characters
  EXPECT_EQ(IoName(record, 5), u"ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(record.entry[5][20], u'z');
  // A pair that would end past the nineteenth unit is left out whole.
  SetIoName(record, 6, std::u16string(18, u'P') + u"\U0001F600");
  EXPECT_EQ(IoName(record, 6), std::u16string(18, u'P'));
  SetIoName(record, 0, u"Gate \u9580");
  wxString error;
  ASSERT_TRUE(SaveIoNames(Folder(), 0, 1, record, error)) << error;
  IoNamesRecord back;
  ASSERT_TRUE(LoadIoNames(Folder(), 0, 1, back, error)) << error;
  EXPECT_EQ(std::memcmp(&back, &record, sizeof record), 0);
  EXPECT_EQ(IoName(back, 0), u"Gate \u9580");
}

TEST_F(IoNamesFileTest, OlderFormIsConvertedBoundedAndRewritten) {
  std::string old(726, '\0');
  old.replace(0, 4, "Pump");
  old.replace(22, 22, std::string(22, 'A'));  // no terminator: runs into the next entry
  old.replace(44, 3, "Fan");
  old.replace(17 * 22, 5, "Valve");  // an output's name is converted too
  WriteFileBytes(dir.File("Ctl01_0002.dat"), old);
  IoNamesRecord record;
  wxString error;
  ASSERT_TRUE(LoadIoNames(Folder(), 1, 2, record, error)) << error;
  EXPECT_EQ(IoName(record, 0), u"Pump");
  EXPECT_EQ(IoName(record, 1), std::u16string(21, u'A'));
  EXPECT_EQ(IoName(record, 2), u"Fan");
  EXPECT_EQ(IoName(record, 17), u"Valve");
  EXPECT_EQ(ReadFileBytes(dir.File("Ctl01_0002.dat")).size(), 1452u);
}

// A name file that may not be written (read-only) is refused and left as it was, never
// replaced by a new file put in its place.
TEST_F(IoNamesFileTest, ReadOnlyFileIsRefusedAndKept) {
  const std::string path = dir.File("Ctl04_0009.dat");
  const std::string old(1452, 'k');
  WriteFileBytes(path, old);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  IoNamesRecord record{};
  wxString error;
  {
    NoPermissionOverride readOnlyForRoot;
    EXPECT_FALSE(SaveIoNames(Folder(), 4, 9, record, error));
  }
  EXPECT_TRUE(error.Contains("Ctl04_0009.dat")) << error;
  EXPECT_TRUE(ReadFileBytes(path) == old);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST_F(IoNamesFileTest, UnwritableFolderIsReportedAndTheRecordIsEmpty) {
  WriteFileBytes(dir.File("plain"), "x");
  IoNamesRecord record;
  std::memset(&record, 0x77, sizeof record);
  wxString error;
  const wxString notAFolder = wxString::FromUTF8(dir.File("plain") + "/");
  EXPECT_FALSE(LoadIoNames(notAFolder, 0, 1, record, error));
  EXPECT_TRUE(error.Contains("Ctl00_0001.dat")) << error;
  EXPECT_EQ(IoName(record, 0), u"");
  error.clear();
  EXPECT_FALSE(SaveIoNames(notAFolder, 0, 1, record, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace vigil::test
