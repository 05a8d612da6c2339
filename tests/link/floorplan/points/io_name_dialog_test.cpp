// The I/O point name editor in a real window (Xvfb) over a file-mode record store: the
// pages of inputs and outputs, the rows a save writes, typed names dropped by a change of
// page, a node out of range, and a row the store refuses.
#include "link/floorplan/points/ui/io_name_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "datastore/client_record_store.h"
#include "gui_test_support.h"
#include "platform/profile.h"
#include "test_support.h"
#include "bare_record_store.h"

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

using FileStore = test::BareRecordStore;

// The store's names, with every read and write recorded; writes of the points in
// `refused` fail.
class RecordedNames : public IoPointNames {
 public:
  explicit RecordedNames(CClientRecordStore& store) : m_names(store) {}
  // Only the point is kept, not the area or node, so tests can compare the order and number of
  // reads but not whose names they were.
  bool Get(int area, int node, int point, wxString& name) override {
    reads.push_back(point);
    return m_names.Get(area, node, point, name);
  }
  // The attempt is recorded before the refusal check, so `writes` also counts refused calls. A
  // refused point returns false without reaching the store.
  bool Set(int area, int node, int point, const wxString& name) override {
    writes.emplace_back(area, node, point, name.utf8_string());
    return !refused.count(point) && m_names.Set(area, node, point, name);
  }

  std::vector<int> reads;
  std::vector<std::tuple<int, int, int, std::string>> writes;
  std::set<int> refused;

 private:
  RecordStoreIoPointNames m_names;
};

class IoNameEditor : public ::testing::Test {
 protected:
  // The data directory and the profile entry naming it are in place before the first name is
  // stored. The dialog comes last, because the tests expect its first page to show the stored
  // names already.
  void SetUp() override {
    const std::string data = m_tmp.File("data") + "/";
    ASSERT_EQ(0, ::mkdir(data.c_str(), 0755));
    OpenAppProfile(wxString::FromUTF8(m_tmp.File("profile.conf")));
    AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(data));
    ASSERT_TRUE(m_store.SetIoPointName(0, 1, 3, "Smoke sensor"));
    ASSERT_TRUE(m_store.SetIoPointName(0, 1, 512, "Siren"));
    m_dialog = new DlgEditIOName(nullptr, m_names, true);
    m_dialog->Show();
  }
  void TearDown() override { m_dialog->Destroy(); }

  wxTextCtrl& Row(int i) { return *Control<wxTextCtrl>(DlgEditIOName::IDC_ROW_NAME + i); }
  std::string Label(int i) {
    return Control<wxStaticText>(DlgEditIOName::IDC_ROW_LABEL + i)->GetLabel().utf8_string();
  }
  // Asks the store directly, not through `m_names`, so a check here adds nothing to the recorded
  // reads.
  std::string Name(int point) {
    wxString name;
    EXPECT_EQ(m_store.GetIoPointName(0, 1, static_cast<uint16_t>(point), name), 1);
    return name.utf8_string();
  }
  void ChooseRange(int page) {
    auto* range = Control<wxChoice>(DlgEditIOName::IDC_RANGE);
    range->SetSelection(page);
    // SetSelection() sends no event in wxWidgets, so the choice event is built and processed by
    // hand; without it the dialog would not learn of the new page.
    wxCommandEvent event(wxEVT_CHOICE, range->GetId());
    event.SetEventObject(range);
    range->GetEventHandler()->ProcessEvent(event);
  }
  template <typename T>
  T* Control(int id) {
    // The cast gives null both for an unknown id and for a control of another type, so one check
    // covers the two.
    T* window = dynamic_cast<T*>(m_dialog->FindWindow(id));
    EXPECT_NE(window, nullptr) << id;
    return window;
  }

  TempDir m_tmp;
  MessageRecorder m_messages;
  FileStore m_store;
  // Built with a reference to `m_store`, so it has to be declared after it.
  RecordedNames m_names{m_store};
  DlgEditIOName* m_dialog = nullptr;
};

TEST_F(IoNameEditor, OpensOnTheFirstInputsAndSavesScreenshot) {
  EXPECT_EQ(m_dialog->GetTitle().utf8_string(), "IO點名稱編輯");
  auto* range = Control<wxChoice>(DlgEditIOName::IDC_RANGE);
  // 512 inputs and 512 outputs at 16 rows a page make 64 pages. Page 31 starts at input 31 * 16 =
  // 496, and page 32 starts again at output 0.
  ASSERT_EQ(range->GetCount(), 64u);
  EXPECT_EQ(range->GetString(0), "DI 000~015");
  EXPECT_EQ(range->GetString(31), "DI 496~511");
  EXPECT_EQ(range->GetString(32), "DO 000~015");
  EXPECT_EQ(range->GetString(63), "DO 496~511");
  EXPECT_EQ(Control<wxChoice>(DlgEditIOName::IDC_AREA)->GetString(15), "Area15");
  EXPECT_EQ(Label(0), "DI:000");
  EXPECT_EQ(Label(15), "DI:015");
  EXPECT_EQ(Row(3).GetValue(), "Smoke sensor");
  EXPECT_EQ(Row(4).GetValue(), "Di:0004") << "the default of a file the store created on a write";
  Row(5).ChangeValue("Back door contact");
  EXPECT_TRUE(WaitForPaint({m_dialog}));
  SaveScreenshot(CaptureWindow(m_dialog), "io_name_dialog");
}

TEST_F(IoNameEditor, PageThirtyTwoShowsTheFirstOutputs) {
  // Forgets earlier reads, so that only those of the page change are compared.
  m_names.reads.clear();
  ChooseRange(32);
  EXPECT_EQ(m_dialog->Page(), 32);
  EXPECT_EQ(Label(0), "DO:000");
  EXPECT_EQ(Label(15), "DO:015");
  EXPECT_EQ(Row(0).GetValue(), "Siren");
  std::vector<int> expected;
  // Outputs follow the inputs in the point numbering: page 32 begins at point 32 * 16 = 512,
  // labelled DO:000. Comparing whole vectors also catches a repeated or reordered read.
  for (int p = 512; p < 528; ++p) expected.push_back(p);
  EXPECT_EQ(m_names.reads, expected);
}

TEST_F(IoNameEditor, SaveWritesTheChangedRowsCutToThirtyCharacters) {
  Row(2).ChangeValue("Window latch");
  Row(3).ChangeValue("Smoke sensor");  // as stored
  Row(7).ChangeValue("A name of thirty-five characters ..");
  m_dialog->Save();
  using Write = std::tuple<int, int, int, std::string>;
  EXPECT_EQ(m_names.writes, (std::vector<Write>{{0, 1, 2, "Window latch"},
                                                {0, 1, 7, "A name of thirty-five characte"}}));
  EXPECT_EQ(Row(7).GetValue(), "A name of thirty-five characte");
  EXPECT_EQ(Name(2), "Window latch");
  EXPECT_EQ(Name(7), "A name of thirty") << "the names file keeps 16 characters";
  // Row 7 now holds 30 characters while the file kept 16. No new write means that the row is
  // compared with the text last sent, not with what the file kept.
  m_dialog->Save();
  EXPECT_EQ(m_names.writes.size(), 2u) << "nothing changed since";
}

TEST_F(IoNameEditor, ChangingTheRangeDropsTypedNames) {
  Row(3).ChangeValue("Typed, not saved");
  ChooseRange(1);
  EXPECT_EQ(Label(0), "DI:016");
  ChooseRange(0);
  EXPECT_EQ(Row(3).GetValue(), "Smoke sensor");
  // Shows that the dropped name is not held back for a later save either.
  m_dialog->Save();
  EXPECT_TRUE(m_names.writes.empty());
}

TEST_F(IoNameEditor, NodeOutOfRangeIsRefusedAndSavesNothing) {
  auto* node = Control<wxTextCtrl>(DlgEditIOName::IDC_NODE);
  m_names.reads.clear();
  // SetValue() sends a text event, unlike the ChangeValue() used for the rows, so the dialog
  // checks the node at once. 255 is the first value above the range.
  node->SetValue("255");
  EXPECT_EQ(m_messages.Texts(),
            std::vector<std::string>{"Please enter an integer between 1 and 254."});
  EXPECT_TRUE(m_names.reads.empty()) << "the page is not read again";
  Row(0).ChangeValue("Lost");
  m_dialog->Save();
  EXPECT_TRUE(m_names.writes.empty());
  // One message came from typing the node, the second from the attempt to save.
  EXPECT_EQ(m_messages.Texts().size(), 2u);

  node->SetValue("7");
  EXPECT_EQ(m_dialog->Node(), 7);
  EXPECT_EQ(Row(0).GetValue(), "00_07.DI0000");
  // The list was still empty after the refused node, so 16 reads are exactly one page load.
  EXPECT_EQ(m_names.reads.size(), 16u);
}

TEST_F(IoNameEditor, RowTheStoreRefusesIsTriedAgainByTheNextSave) {
  m_names.refused = {1};
  Row(1).ChangeValue("Refused");
  Row(2).ChangeValue("Kept");
  m_dialog->Save();
  EXPECT_EQ(m_names.writes.size(), 2u) << "the save goes on after the refused row";
  EXPECT_EQ(Name(2), "Kept");
  m_names.refused.clear();
  m_dialog->Save();
  // Two attempts from the first save plus one retry: point 2, already stored, is not sent again.
  // The assertion also guards the index used below.
  ASSERT_EQ(m_names.writes.size(), 3u);
  EXPECT_EQ(std::get<2>(m_names.writes[2]), 1);
  EXPECT_EQ(Name(1), "Refused");
}

}  // namespace
}  // namespace vigil::test
