// The direct-control dialogs and the confirmation dialogs in real windows (Xvfb), against
// the stand-in server, with a screenshot of each.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/hyperlink.h>
#include <wx/generic/hyperlink.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "beep_recorder.h"
#include "busy_watch.h"
#include "control_fixture.h"
#include "fake_program.h"
#include "held_reply.h"
#include "gui_test_support.h"
#include "icon_check.h"
#include "link/control/controller_reply.h"
#include "link/control/ui/car_stay_dialog.h"
#include "link/control/ui/confirm_dialogs.h"
#include "link/control/ui/guest_dialog.h"
#include "link/control/ui/io_control_dialog.h"
#include "link/control/ui/reader_control_dialog.h"
#include "link/link_wait.h"
#include "platform/profile.h"
#include "platform/system_error.h"
#include "shell/frame/ui/maker_links.h"
#include "widgets/bitmap_button.h"
#include "widgets/minute_picker.h"

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;
using widgets::test::WaitUntil;

// Runs `dialog` modally while `steps` act on it from inside its loop; the steps end it.
int RunModal(wxDialog& dialog, std::function<void()> steps) {
  dialog.CallAfter(std::move(steps));
  return dialog.ShowModal();
}

template <typename T>
T* Find(wxWindow& parent, int id) {
  T* window = dynamic_cast<T*>(parent.FindWindow(id));
  EXPECT_NE(window, nullptr) << "no control " << id;
  return window;
}

// The dialog's hyperlinks by their captions.
std::map<wxString, wxGenericHyperlinkCtrl*> HyperLinks(wxWindow& dialog) {
  std::map<wxString, wxGenericHyperlinkCtrl*> links;
  for (wxWindow* child : dialog.GetChildren())
    if (auto* link = dynamic_cast<wxGenericHyperlinkCtrl*>(child)) links[link->GetLabel()] = link;
  return links;
}

// A key as the keyboard gives it to a dialog: the dialog's key hook sees it first.
void PressKey(wxDialog& dialog, int key) {
  wxKeyEvent press(wxEVT_CHAR_HOOK);
  press.m_keyCode = key;
  press.SetEventObject(&dialog);
  dialog.GetEventHandler()->ProcessEvent(press);
  widgets::test::DispatchPending();
}

void Fire(wxWindow* control, wxEventType type) {
  wxCommandEvent event(type, control->GetId());
  event.SetEventObject(control);
  control->GetEventHandler()->ProcessEvent(event);
}

// Lets the toolkit finish its short state animations (a radio button's check mark)
// before the capture.
void Settle() {
  const wxLongLong until = wxGetLocalTimeMillis() + 400;
  while (wxGetLocalTimeMillis() < until) {
    widgets::test::DispatchPending();
    wxMilliSleep(10);
  }
}

void Screenshot(wxDialog& dialog, const std::string& name) {
  Settle();
  EXPECT_TRUE(WaitForPaint({&dialog}));
  SaveScreenshot(CaptureWindow(&dialog), name);
}

const char* kDialogNetwork = R"({"areas": [
  {"area": 0, "name": "Lobby", "nodes": [
    {"node": 1, "family": 0, "name": "Panel", "readers": 6, "reader_doors": [1, 2, 3]},
    {"node": 2, "family": 9, "name": "Side door"},
    {"node": 3, "family": 5, "name": "Gate", "online": false}]},
  {"area": 2, "name": "Yard", "nodes": [{"node": 7, "family": 5, "inputs": 9}]}]})";

class ControlDialogs : public ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    StartSim(kDialogNetwork);
  }
};

TEST_F(ControlDialogs, IoDialogSwitchesAnOutputReadsStatesAndKeepsNames) {
  const wxString data = wxString::FromUTF8(dir.Path() + "/");
  Dlg435EDDC dialog(nullptr, *client, data);
  EXPECT_EQ(ReadFileBytes(dir.File("Ctl00_0001.dat")), std::string(1452, '\0'))
      << "the first node's names file exists from the opening";
  RunModal(dialog, [&] {
    auto* area = Find<wxChoice>(dialog, Dlg435EDDC::IDC_AREA);
    area->SetSelection(2);
    Fire(area, wxEVT_CHOICE);
    auto* node = Find<wxChoice>(dialog, Dlg435EDDC::IDC_NODE);
    node->SetSelection(6);
    Fire(node, wxEVT_CHOICE);
    EXPECT_EQ(dialog.Area(), 2);
    EXPECT_EQ(dialog.Node(), 7);
    // DO 3's On button sends the output, beeps and reads the states back.
    BeepRecorder beeps;
    auto* on = Find<wxRadioButton>(dialog, Dlg435EDDC::IDC_DO1_ON + 4);
    on->SetValue(true);
    Fire(on, wxEVT_RADIOBUTTON);
    EXPECT_EQ(Frames()[0], "A206072101000040");
    EXPECT_EQ(beeps.Sounds(), std::vector<std::string>{"MessageBeep"});
    EXPECT_EQ(NodeValue(2, 7, "do"), "4");
    EXPECT_TRUE(on->GetValue());
    EXPECT_TRUE(Find<wxRadioButton>(dialog, Dlg435EDDC::IDC_DI1_ON)->GetValue());      // DI 1 on
    EXPECT_TRUE(Find<wxRadioButton>(dialog, Dlg435EDDC::IDC_DI1_ON + 3)->GetValue());  // DI 2 off
    EXPECT_TRUE(Find<wxRadioButton>(dialog, Dlg435EDDC::IDC_DO1_ON + 1)->GetValue());  // DO 1 off
    // Names typed and kept by a change of node without Save.
    Find<wxTextCtrl>(dialog, Dlg435EDDC::IDC_NAME_CONTROLLER)->SetValue("Yard pump");
    Find<wxTextCtrl>(dialog, Dlg435EDDC::IDC_NAME_DO1 + 2)->SetValue("Floodlight");
    Screenshot(dialog, "io_control_dialog");
    node->SetSelection(7);
    Fire(node, wxEVT_CHOICE);
    EXPECT_EQ(Find<wxTextCtrl>(dialog, Dlg435EDDC::IDC_NAME_CONTROLLER)->GetValue(), "");
    // Enter in a name field saves the names, as the save button does; the window stays.
    auto* name = Find<wxTextCtrl>(dialog, Dlg435EDDC::IDC_NAME_DI1);
    name->SetFocus();
    name->SetValue("Door contact");
    PressKey(dialog, WXK_RETURN);
    EXPECT_TRUE(dialog.IsModal());
    dialog.EndModal(Dlg435EDDC::IDC_EXIT);
  });
  {
    IoNamesRecord saved;
    wxString error;
    ASSERT_TRUE(LoadIoNames(data, 2, 8, saved, error)) << error;
    EXPECT_EQ(IoName(saved, kIoNameFirstInput), u"Door contact") << "Enter saved the names";
  }
  IoNamesRecord names;
  wxString error;
  ASSERT_TRUE(LoadIoNames(data, 2, 7, names, error)) << error;
  EXPECT_EQ(IoName(names, 0), u"Yard pump");
  EXPECT_EQ(IoName(names, kIoNameFirstOutput + 2), u"Floodlight");
  EXPECT_TRUE(boxes.empty());
}

// Until the states are read, no state button of any input or output shows checked;
// the read then checks one of each pair.
TEST_F(ControlDialogs, IoDialogOpensWithNoStateCheckedUntilARead) {
  const wxString data = wxString::FromUTF8(dir.Path() + "/");
  Dlg435EDDC dialog(nullptr, *client, data);
  const auto checked = [&dialog] {
    std::vector<int> ids;
    for (int id = Dlg435EDDC::IDC_DI1_ON; id <= Dlg435EDDC::IDC_DO1_ON + 7; ++id)
      if (Find<wxRadioButton>(dialog, id)->GetValue()) ids.push_back(id);
    return ids;
  };
  RunModal(dialog, [&] {
    EXPECT_EQ(checked(), std::vector<int>{}) << "nothing is read yet";
    Screenshot(dialog, "io_control_dialog_unread");
    auto* area = Find<wxChoice>(dialog, Dlg435EDDC::IDC_AREA);
    area->SetSelection(2);
    Fire(area, wxEVT_CHOICE);
    auto* node = Find<wxChoice>(dialog, Dlg435EDDC::IDC_NODE);
    node->SetSelection(6);
    Fire(node, wxEVT_CHOICE);
    EXPECT_EQ(checked(), std::vector<int>{}) << "another node reads nothing either";
    // A reply too short to hold the states (bytes 6 and 7) is a failed try: the Retry
    // box, and after Cancel still nothing checked.
    ASSERT_EQ(sim->Control("REPLY A2" "02" "0703"), "OK");
    dialog.ReadIoStatus();
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(checked(), std::vector<int>{}) << "nothing was read";
    boxes.clear();
    dialog.ReadIoStatus();
    // Area 2, node 7 has inputs 1 and 4 on and every output off.
    EXPECT_EQ(checked(), (std::vector<int>{1909, 1912, 1914, 1915, 1918, 1920, 1922, 1924}));
    dialog.EndModal(Dlg435EDDC::IDC_EXIT);
  });
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ControlDialogs, ReaderDialogCommandsAReaderAndSendsNamesAtClose) {
  std::vector<int> events;
  // The reader list's selection as each closing is logged (before its frame).
  wxListBox* readerList = nullptr;
  std::vector<int> closingSelections;
  {
    CDlgRdrDDC dialog(
        nullptr, *client, guarded->table,
        [](uint8_t, uint8_t door) { return wxString::Format("Door %d", door); },
        [&](uint8_t code, int, int, int) {
          events.push_back(code);
          if (code == 25 && readerList) closingSelections.push_back(readerList->GetSelection());
          return true;
        },
        /*chineseSystem=*/true);
    RunModal(dialog, [&] {
      // The help links: the Chinese manual and questions page, and a video link that
      // opens nothing.
      const std::map<wxString, wxGenericHyperlinkCtrl*> links = HyperLinks(dialog);
      ASSERT_EQ(links.size(), 3u);
      EXPECT_TRUE(links.at("PDF")->GetURL().EndsWith(
          "/TW/download/manual/VigilClientSQL_Reader%20Status%20Monitor-tw.pdf"));
      EXPECT_TRUE(links.at("FAQ")->GetURL().EndsWith("/faq.php?act=list&cid=69"));
      EXPECT_TRUE(links.at("VIDEO")->IsEnabled());
      EXPECT_EQ(links.at("VIDEO")->GetURL(), wxString());
      auto* nodes = Find<wxComboBox>(dialog, CDlgRdrDDC::IDC_NODE);
      ASSERT_EQ(nodes->GetCount(), 3u);
      EXPECT_EQ(nodes->GetString(0), "001:Panel                           (On  Line)");
      auto* readers = Find<wxListBox>(dialog, CDlgRdrDDC::IDC_READERS);
      readerList = readers;
      ASSERT_EQ(readers->GetCount(), 4u);
      EXPECT_EQ(readers->GetString(0), "WG-1:Door 1");
      // Reader 3: open normally-open, then the status read shows it open.
      BeepRecorder beeps;
      readers->SetSelection(3);
      Fire(readers, wxEVT_LISTBOX);
      Find<wxRadioButton>(dialog, CDlgRdrDDC::IDC_NORMALLY_OPEN)->SetValue(true);
      Fire(Find<widgets::COXBitmapButton>(dialog, CDlgRdrDDC::IDC_OPEN), wxEVT_BUTTON);
      EXPECT_EQ(NodeValue(0, 1, "rdr3"), "1/0/1/0");  // held open, then the status read
      EXPECT_TRUE(Find<wxRadioButton>(dialog, CDlgRdrDDC::IDC_DOOR_OPEN)->GetValue());
      EXPECT_TRUE(Find<wxRadioButton>(dialog, CDlgRdrDDC::IDC_DISARMED)->GetValue());
      EXPECT_EQ(events, std::vector<int>{24});
      // Each command ends with its own beep.
      Fire(Find<widgets::COXBitmapButton>(dialog, CDlgRdrDDC::IDC_STATUS), wxEVT_BUTTON);
      EXPECT_EQ(beeps.Sounds(), (std::vector<std::string>{"Beep(2500, 200)", "Beep(5000, 100)"}));
      // The door and security pairs are enabled, as the other radio pairs.
      for (const int id : {CDlgRdrDDC::IDC_DOOR_CLOSED, CDlgRdrDDC::IDC_DOOR_OPEN, CDlgRdrDDC::IDC_DISARMED,
                           CDlgRdrDDC::IDC_ARMED}) {
        EXPECT_TRUE(Find<wxRadioButton>(dialog, id)->IsEnabled()) << id;
      }
      Screenshot(dialog, "reader_control_dialog");
      // Closing all readers of all controllers ends with a beep of its own.
      beeps.Clear();
      Fire(Find<widgets::COXBitmapButton>(dialog, CDlgRdrDDC::IDC_CLOSE_ALL), wxEVT_BUTTON);
      EXPECT_EQ(NodeValue(0, 1, "rdr3"), "0/0/0/131") << "reader 3 closed by the run";
      // Node 1's four entries are selected in turn as each is closed; node 2 is one door.
      EXPECT_EQ(closingSelections, (std::vector<int>{0, 1, 2, 3, 0}));
      ASSERT_FALSE(beeps.Sounds().empty());
      EXPECT_EQ(beeps.Sounds().back(), "Beep(4000, 200)");
      // A typed name for node 1, taken when the list drops down: its entry changes in the
      // three lists, and the timed opening's range stays as chosen.
      auto* rangeFirst = Find<wxChoice>(dialog, CDlgRdrDDC::IDC_RANGE_FIRST);
      auto* rangeLast = Find<wxChoice>(dialog, CDlgRdrDDC::IDC_RANGE_LAST);
      rangeFirst->SetSelection(1);
      rangeLast->SetSelection(2);
      nodes->SetValue("Main panel");
      Fire(nodes, wxEVT_COMBOBOX_DROPDOWN);
      EXPECT_EQ(nodes->GetSelection(), 0);
      EXPECT_EQ(nodes->GetString(0), "Main panel");
      EXPECT_EQ(rangeFirst->GetString(0), "Main panel");
      EXPECT_EQ(rangeLast->GetString(0), "Main panel");
      EXPECT_EQ(rangeFirst->GetSelection(), 1);
      EXPECT_EQ(rangeLast->GetSelection(), 2);
      EXPECT_EQ(nodes->GetString(1), "002:Side door                       (On  Line)");
      // The off-line node leaves the commands disabled.
      nodes->SetSelection(2);
      Fire(nodes, wxEVT_COMBOBOX);
      EXPECT_FALSE(Find<widgets::COXBitmapButton>(dialog, CDlgRdrDDC::IDC_ARM)->IsEnabled());
      dialog.EndModal(CDlgRdrDDC::IDC_EXIT);
    });
    EXPECT_TRUE(sim->LogLines("JSON ").back().find("1006") == std::string::npos);
  }
  const std::string last = sim->LogLines("JSON ").back();
  EXPECT_NE(last.find("\"c_cmd\":1006"), std::string::npos) << "names go back when it closes";
  EXPECT_TRUE(boxes.empty());
}

// An open-all run that the operator cancels at a controller that does not answer ends
// there: no further box, no closing tone, the button's caption back, and the dialog at
// that controller.
TEST_F(ControlDialogs, ReaderDialogRunCancelledAtASilentControllerEndsThere) {
  ASSERT_EQ(sim->Control("SILENT 0 1 1"), "OK");
  CDlgRdrDDC dialog(
      nullptr, *client, guarded->table, [](uint8_t, uint8_t door) { return wxString::Format("Door %d", door); },
      [](uint8_t, int, int, int) { return true; }, /*chineseSystem=*/false);
  RunModal(dialog, [&] {
    auto* openAll = Find<widgets::COXBitmapButton>(dialog, CDlgRdrDDC::IDC_OPEN_ALL);
    const wxString caption = openAll->GetLabel();
    boxes.clear();  // those of the opening's reader list
    BeepRecorder beeps;
    Fire(openAll, wxEVT_BUTTON);  // every box answered Cancel
    EXPECT_EQ(boxes.size(), 3u) << "the two reader queries, then the first opening";
    if (boxes.size() >= 3) {
      EXPECT_EQ(boxes[2].text, RetryText(" CTL(001):WG-1\n"));
    }
    EXPECT_TRUE(beeps.Sounds().empty());
    EXPECT_EQ(openAll->GetLabel(), caption);
    EXPECT_EQ(Find<wxChoice>(dialog, CDlgRdrDDC::IDC_AREA)->GetSelection(), 0);
    EXPECT_EQ(Find<wxComboBox>(dialog, CDlgRdrDDC::IDC_NODE)->GetSelection(), 0);
    EXPECT_EQ(Find<wxListBox>(dialog, CDlgRdrDDC::IDC_READERS)->GetString(0), "WG-1:");
    dialog.EndModal(CDlgRdrDDC::IDC_EXIT);
  });
}

// The nine buttons are bitmap buttons, each with the icon of its command; the timed
// opening's two times show the time of day as "HH:mm", from the current time.
TEST_F(ControlDialogs, ReaderDialogButtonsCarryTheirIconsAndTimesTheirMinutes) {
  CDlgRdrDDC dialog(
      nullptr, *client, guarded->table, [](uint8_t, uint8_t door) { return wxString::Format("Door %d", door); },
      [](uint8_t, int, int, int) { return true; }, /*chineseSystem=*/false);
  const struct {
    int id;
    const char* icon;
  } buttons[] = {{CDlgRdrDDC::IDC_EXIT, "1050"},     {CDlgRdrDDC::IDC_STATUS, "1068"},
                 {CDlgRdrDDC::IDC_ARM, "1684"},      {CDlgRdrDDC::IDC_DISARM, "1683"},
                 {CDlgRdrDDC::IDC_OPEN, "1074"},     {CDlgRdrDDC::IDC_OPEN_ALL, "1074"},
                 {CDlgRdrDDC::IDC_EXECUTE, "1055"},  {CDlgRdrDDC::IDC_CLOSE, "1726"},
                 {CDlgRdrDDC::IDC_CLOSE_ALL, "1726"}};
  for (const auto& b : buttons)
    EXPECT_TRUE(widgets::test::ShowsIcon(Find<widgets::COXBitmapButton>(dialog, b.id), b.icon)) << b.id;
  const wxDateTime before = wxDateTime::Now();
  for (const int id : {CDlgRdrDDC::IDC_TIME_FROM, CDlgRdrDDC::IDC_TIME_TO}) {
    auto* picker = Find<widgets::MinutePicker>(dialog, id);
    ASSERT_NE(picker, nullptr);
    wxTextCtrl* shown = nullptr;
    for (wxWindow* child : picker->GetChildren())
      if (auto* text = dynamic_cast<wxTextCtrl*>(child)) shown = text;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetValue(), wxString::Format("%02d:%02d", picker->Minutes() / 60, picker->Minutes() % 60));
    // The dialog was made a moment ago: its time is now's, or a minute before.
    const int now = before.GetHour() * 60 + before.GetMinute();
    EXPECT_TRUE(picker->Minutes() == now || (picker->Minutes() + 1) % 1440 == now) << picker->Minutes();
  }
  // Escape leaves through the exit button.
  const int result = RunModal(dialog, [&] {
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(&dialog);
    dialog.GetEventHandler()->ProcessEvent(escape);
    if (dialog.IsModal()) dialog.EndModal(-1);
  });
  EXPECT_EQ(result, CDlgRdrDDC::IDC_EXIT);
}

TEST_F(ControlDialogs, ReaderDialogWithoutControllersSaysSoAndStaysEmpty) {
  sim.reset();
  StartSim(R"({"areas": [{"area": 0, "nodes": [{"node": 4, "family": 5, "polled": false}]}]})");
  CDlgRdrDDC dialog(
      nullptr, *client, guarded->table, [](uint8_t, uint8_t) { return wxString(); },
      [](uint8_t, int, int, int) { return true; }, /*chineseSystem=*/false);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Without any Controller On Line Now !");
  RunModal(dialog, [&] {
    // The links are there without controllers too, to the English manual.
    const std::map<wxString, wxGenericHyperlinkCtrl*> links = HyperLinks(dialog);
    ASSERT_EQ(links.count("PDF"), 1u);
    EXPECT_TRUE(links.at("PDF")->GetURL().EndsWith(
        "/EN/download/manual/VigilClientSQL_Reader%20Status%20Monitor-en.pdf"));
    EXPECT_EQ(Find<wxComboBox>(dialog, CDlgRdrDDC::IDC_NODE)->GetCount(), 0u);
    EXPECT_FALSE(Find<widgets::COXBitmapButton>(dialog, CDlgRdrDDC::IDC_STATUS)->IsEnabled());
    Screenshot(dialog, "reader_control_dialog_empty");
    dialog.EndModal(CDlgRdrDDC::IDC_EXIT);
  });
}

// The open-all run (pausing at each controller) and the timed opening (its reply held by
// the stand-in until the watch has seen enough) keep the dialog drawn; a click on its
// status button meanwhile reaches nothing, not even once the run has ended.
TEST_F(ControlDialogs, ReaderDialogRunsKeepItDrawnAndDropAClick) {
  sim.reset();
  StartSim(R"({"areas": [{"area": 0, "nodes": [{"node": 1, "family": 12}, {"node": 2, "family": 12}]}]})");
  // A held reply is the stand-in's to end.
  CJsonClient::Timings timings = FastTimings();
  timings.receiveTimeoutMs = 60000;
  ResetClient(timings);
  CDlgRdrDDC dialog(
      nullptr, *client, guarded->table, [](uint8_t, uint8_t door) { return wxString::Format("Door %d", door); },
      [](uint8_t, int, int, int) { return true; }, /*chineseSystem=*/false);
  const struct {
    const char* name;
    int button;
    bool held;
  } cases[] = {{"open-all", CDlgRdrDDC::IDC_OPEN_ALL, false}, {"timed-opening", CDlgRdrDDC::IDC_EXECUTE, true}};
  RunModal(dialog, [&] {
    auto* status = Find<widgets::COXBitmapButton>(dialog, CDlgRdrDDC::IDC_STATUS);
    int statusClicks = 0;
    status->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++statusClicks; });
    Find<wxChoice>(dialog, CDlgRdrDDC::IDC_RANGE_FIRST)->SetSelection(0);
    Find<wxChoice>(dialog, CDlgRdrDDC::IDC_RANGE_LAST)->SetSelection(1);
    Find<widgets::MinutePicker>(dialog, CDlgRdrDDC::IDC_TIME_FROM)->SetMinutes(8 * 60 + 30);
    Find<widgets::MinutePicker>(dialog, CDlgRdrDDC::IDC_TIME_TO)->SetMinutes(17 * 60);
    const wxRect statusArea = status->GetScreenRect();
    const wxPoint statusCentre(statusArea.x + statusArea.width / 2, statusArea.y + statusArea.height / 2);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      const wxRect area(dialog.GetScreenPosition() + wxPoint(10, 10), wxSize(200, 120));
      widgets::test::BusyWatch watch(area, statusCentre, &dialog);
      ASSERT_TRUE(watch.Cover());
      std::atomic<bool> watched = false;
      {
        // The held reply goes once the watch has seen enough.
        std::optional<HeldReply> held;
        if (c.held) held.emplace(*sim, [&] { return watched.load(); });
        const LinkWaitHook previous = SetLinkWaitHook([&] {
          watch();
          watched = watch.seen;
        });
        Fire(Find<widgets::COXBitmapButton>(dialog, c.button), wxEVT_BUTTON);
        SetLinkWaitHook(previous);
      }
      EXPECT_TRUE(watch.idleLook);
      EXPECT_TRUE(watch.drawn);
      EXPECT_TRUE(watch.clicked);
      SaveScreenshot(wxBitmap(watch.picture, 24), std::string("reader_control_dialog_busy_") + c.name);
      EXPECT_TRUE(dialog.IsEnabled());
      widgets::test::DispatchFor(std::chrono::milliseconds(500));
      EXPECT_EQ(statusClicks, 0);
    }
    EXPECT_EQ(NodeValue(0, 1, "timed"), "92:510-1020") << "the held timed opening went through";
    dialog.EndModal(CDlgRdrDDC::IDC_EXIT);
  });
  for (const auto& box : boxes) ADD_FAILURE() << box.text;
}

const char* kParkingNetwork = R"({"areas": [
  {"area": 0, "nodes": [{"node": 1, "family": 5, "parking": {"allow": 40, "slots": {"1": [1, 1]}}}]},
  {"area": 3, "nodes": [{"node": 9, "family": 5,
     "parking": {"allow": 20, "stay_control": true, "slots": {"0": [2, 17], "7": [4, 0]}}}]}]})";

class ParkingWindow : public ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    StartSim(kParkingNetwork);
  }
  std::function<wxString(int)> names = [](int address) {
    return wxString::Format("Car %d", address);
  };
};

TEST_F(ParkingWindow, OverStayEventShowsItsControllerAndOpensTheGateThere) {
  CarStayEvent event{{3, 9, 2}, "Gate B", 47};
  CDlg_CarStay dialog(nullptr, *client, profile, names, event);
  const int result = RunModal(dialog, [&] {
    EXPECT_EQ(Find<wxTextCtrl>(dialog, CDlg_CarStay::IDC_ENTRY)->GetValue(), "Gate B");
    EXPECT_EQ(Find<wxTextCtrl>(dialog, CDlg_CarStay::IDC_STAYED)->GetValue(), "47");
    EXPECT_EQ(Find<wxTextCtrl>(dialog, CDlg_CarStay::IDC_ALLOW)->GetValue(), "20");
    EXPECT_TRUE(Find<wxRadioButton>(dialog, CDlg_CarStay::IDC_STAY_ENABLED)->GetValue());
    EXPECT_FALSE(Find<wxChoice>(dialog, CDlg_CarStay::IDC_NODE)->IsEnabled());
    auto* list = Find<wxListCtrl>(dialog, CDlg_CarStay::IDC_LIST);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 0), "10000");
    EXPECT_EQ(list->GetItemText(0, 1), "Car 10000");
    EXPECT_EQ(list->GetItemText(1, 3), "0");
    Screenshot(dialog, "car_stay_dialog");
    Fire(Find<wxButton>(dialog, CDlg_CarStay::IDC_GATE), wxEVT_BUTTON);
  });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(NodeValue(3, 9, "gate"), "1:2");
  EXPECT_EQ(NodeValue(0, 1, "gate"), "");
  for (const std::string& frame : Frames()) EXPECT_EQ(frame.substr(8, 1), "3") << frame;
}

TEST_F(ParkingWindow, MenuOpeningChecksTheRangeAndWritesOnlyChanges) {
  CDlg_CarStay dialog(nullptr, *client, profile, names, std::nullopt);
  RunModal(dialog, [&] {
    EXPECT_FALSE(Find<wxButton>(dialog, CDlg_CarStay::IDC_GATE)->IsEnabled());
    EXPECT_EQ(Find<wxTextCtrl>(dialog, CDlg_CarStay::IDC_ENTRY)->GetValue(), "");
    EXPECT_EQ(dialog.Target().area, 0);
    EXPECT_EQ(dialog.Target().node, 1);
    // The operator chooses area 3, node 9.
    auto* area = Find<wxChoice>(dialog, CDlg_CarStay::IDC_AREA);
    area->SetSelection(3);
    Fire(area, wxEVT_CHOICE);
    auto* node = Find<wxChoice>(dialog, CDlg_CarStay::IDC_NODE);
    node->SetSelection(8);
    Fire(node, wxEVT_CHOICE);
    EXPECT_EQ(Find<wxListCtrl>(dialog, CDlg_CarStay::IDC_LIST)->GetItemCount(), 2);
    boxes.clear();  // area 3 alone named node 1 there, which has no controller
    // The allowed stay is one byte: a value of no byte gets the byte's message, a byte
    // outside 5 to 100 the range message; the dialog stays open.
    const struct {
      const char* typed;
      const char* message;
    } refused[] = {{"101", "Please enter an integer between 5 and 100."},
                   {"4", "Please enter an integer between 5 and 100."},
                   {"256", "Please enter an integer between 0 and 255."},
                   {"abc", "Please enter an integer between 0 and 255."},
                   {"", "Please enter an integer between 0 and 255."}};
    for (const auto& r : refused) {
      SCOPED_TRACE(r.typed);
      boxes.clear();
      Find<wxTextCtrl>(dialog, CDlg_CarStay::IDC_ALLOW)->SetValue(r.typed);
      dialog.OnExit();
      EXPECT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes.empty() ? wxString() : boxes[0].text, r.message);
      EXPECT_TRUE(dialog.IsModal()) << "the dialog stays open";
    }
    Find<wxTextCtrl>(dialog, CDlg_CarStay::IDC_ALLOW)->SetValue("35");
    dialog.OnExit();
  });
  EXPECT_EQ(profile.GetProfileInt("Settings", "CARPARK_AllowTime", 0), 35);
  EXPECT_EQ(NodeValue(3, 9, "park"), "35/1");
  EXPECT_EQ(NodeValue(0, 1, "park"), "40/0");

  // Opened again without changes: neither the profile nor the controller is written.
  profile.WriteProfileInt("Settings", "CARPARK_AllowTime", 77);
  CDlg_CarStay again(nullptr, *client, profile, names, CarStayEvent{{3, 9, 1}, "A", 1});
  const size_t frames = Frames().size();
  RunModal(again, [&] { again.OnExit(); });
  EXPECT_EQ(Frames().size(), frames);
  EXPECT_EQ(profile.GetProfileInt("Settings", "CARPARK_AllowTime", 0), 77);
}

// A reply too short for the slots read from it is a failed try (the Retry box), never a
// list of free slots read as cars that stayed 0 minutes.
TEST_F(ParkingWindow, AShortListReplyIsAFailedTry) {
  ASSERT_EQ(sim->Control("MISBEHAVE normal"), "OK");  // the settings
  // Block 0 of area 3, node 9: status 3 and the first slot's station only.
  ASSERT_EQ(sim->Control("REPLY FF005AA5" "30" "04" "0903" "0105"), "OK");
  answers = {IDRETRY};
  CDlg_CarStay dialog(nullptr, *client, profile, names, CarStayEvent{{3, 9, 1}, "A", 1});
  RunModal(dialog, [&] {
    auto* list = Find<wxListCtrl>(dialog, CDlg_CarStay::IDC_LIST);
    EXPECT_EQ(list->GetItemCount(), 2) << "slots 0 and 7, read again";
    EXPECT_EQ(boxes.size(), 1u);
    dialog.EndModal(CDlg_CarStay::IDC_EXIT);
  });
}

// Escape leaves as the exit button does: the range is checked, a change is written to
// the profile and the controller, and the window closes.
TEST_F(ParkingWindow, EscapeLeavesAsTheExitButton) {
  CDlg_CarStay dialog(nullptr, *client, profile, names, CarStayEvent{{3, 9, 1}, "A", 1});
  const int result = RunModal(dialog, [&] {
    auto* allow = Find<wxTextCtrl>(dialog, CDlg_CarStay::IDC_ALLOW);
    allow->SetValue("3");
    PressKey(dialog, WXK_ESCAPE);
    EXPECT_EQ(boxes.size(), 1u) << "the range message";
    ASSERT_TRUE(dialog.IsModal()) << "the dialog stays open";
    allow->SetValue("25");
    PressKey(dialog, WXK_ESCAPE);
    if (dialog.IsModal()) dialog.EndModal(wxID_NONE);  // Escape did nothing
  });
  EXPECT_EQ(result, CDlg_CarStay::IDC_EXIT);
  EXPECT_EQ(profile.GetProfileInt("Settings", "CARPARK_AllowTime", 0), 25);
  EXPECT_EQ(NodeValue(3, 9, "park"), "25/1");
}

TEST(GuestWindow, GuestsInsideSurviveARestartAndExitsAreReported) {
  TempDir dir;
  wxDateTime now(3, wxDateTime::Feb, 2025, 9, 0, 0);
  bool closed = false;
  GuestMonitorContext context;
  context.dataFolder = wxString::FromUTF8(dir.Path() + "/");
  context.userName = [](int address) { return wxString::Format("Guest %d", address); };
  context.now = [&] { return now; };
  context.closed = [&] { closed = true; };
  wxWeakRef<CDlgGuest> window = new CDlgGuest(nullptr, context);
  EXPECT_EQ(window->GetTitle(), "Inside Area Guest");
  auto* list = wxDynamicCast(window->FindWindow(CDlgGuest::IDC_LIST), wxListCtrl);
  ASSERT_NE(list, nullptr);
  const struct {
    const char* title;
    int width;
    wxListColumnFormat format;
  } columns[] = {{"Index", 70, wxLIST_FORMAT_CENTRE}, {"Time", 150, wxLIST_FORMAT_LEFT}};
  ASSERT_EQ(list->GetColumnCount(), 2);
  for (int c = 0; c < 2; ++c) {
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH | wxLIST_MASK_FORMAT);
    ASSERT_TRUE(list->GetColumn(c, column));
    EXPECT_EQ(column.GetText(), columns[c].title);
    EXPECT_EQ(column.GetWidth(), columns[c].width);
    EXPECT_EQ(column.GetAlign(), columns[c].format);
  }
  window->Show();
  window->GuestEnter(199);
  now += wxTimeSpan::Minutes(5);
  window->GuestEnter(0);
  window->GuestEnter(42);
  window->GuestEnter(250);  // no such slot
  EXPECT_EQ(window->RowSlots(), (std::vector<wxString>{"00000", "00042", "00199"}));
  now += wxTimeSpan::Minutes(95);
  window->GuestExit(42);
  EXPECT_EQ(window->RowSlots(), (std::vector<wxString>{"00000", "00199"}));
  EXPECT_EQ(ReadFileBytes(dir.File("GuestReport.txt")),
            "Card   Name                 Enter              Exit               Hours\r\n"
            "00042  Guest 42             25/02/03 09:05:00  25/02/03 10:40:00  01:35\r\n");
  ASSERT_TRUE(window->WriteDetails());
  EXPECT_EQ(ReadFileBytes(dir.File("Guest.txt")),
            "Card   Name                 Enter              Hours\r\n"
            "00000  Guest 0              25/02/03 09:05:00  01:35\r\n"
            "00199  Guest 199            25/02/03 09:00:00  01:40\r\n");
  // The details button shows the list in the operator's text editor; with no program to
  // show it, the box gives the system's reason, captioned with the command line, and
  // the list stays written.
  {
    widgets::test::FakeProgram editor("guest-editor");
    setenv("VISUAL", editor.Path().c_str(), 1);
    window->OnDetails();
    EXPECT_EQ(editor.WaitForArguments(), dir.File("Guest.txt") + "\n");
    unsetenv("VISUAL");
  }
  // The box names the system's own reason: no program at all, or one that may not be
  // started.
  for (const int reason : {ENOENT, EACCES}) {
    SCOPED_TRACE(reason);
    TempDir noPrograms;
    if (reason == EACCES) WriteFileBytes(noPrograms.File("xdg-open"), "#!/bin/sh\n");  // not executable
    widgets::test::PathOverride path(noPrograms.Path());
    std::vector<MessageRequest> boxes;
    const MessageSink previous = SetMessageSink([&](const MessageRequest& request) {
      boxes.push_back(request);
      return int(IDOK);
    });
    std::remove(dir.File("Guest.txt").c_str());
    window->OnDetails();
    SetMessageSink(previous);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, SystemErrorText(reason));
    EXPECT_EQ(boxes[0].caption, "xdg-open \"" + wxString::FromUTF8(dir.File("Guest.txt")) + "\"");
    EXPECT_FALSE(ReadFileBytes(dir.File("Guest.txt")).empty());
  }
  Settle();
  EXPECT_TRUE(WaitForPaint({window.get()}));
  SaveScreenshot(CaptureWindow(window.get()), "guest_window");
  window->Close();
  EXPECT_TRUE(closed);
  // Idle time deletes a destroyed window.
  EXPECT_TRUE(WaitUntil([&] {
    wxTheApp->ProcessIdle();
    return !window;
  }));
  EXPECT_EQ(ReadFileBytes(dir.File("GuestSta.dat")).size(), 4824u);

  // Opened again (as after a restart): the same guests are inside.
  auto* again = new CDlgGuest(nullptr, context);
  EXPECT_EQ(again->RowSlots(), (std::vector<wxString>{"00000", "00199"}));
  again->Destroy();
}

// Guest files that cannot be written are told once, not at every entry and exit, and
// told again once the file has been written since.
TEST(GuestWindow, FilesThatCannotBeWrittenAreToldOnce) {
  TempDir dir;
  const std::string folder = dir.File("data");  // not there yet
  std::vector<MessageRequest> boxes;
  const MessageSink previous = SetMessageSink([&](const MessageRequest& request) {
    boxes.push_back(request);
    return int(IDOK);
  });
  GuestMonitorContext context;
  context.dataFolder = wxString::FromUTF8(folder + "/");
  context.userName = [](int) { return wxString(); };
  auto* window = new CDlgGuest(nullptr, context);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.Contains("GuestSta.dat"));
  for (int slot : {1, 2, 3}) window->GuestEnter(slot);
  window->GuestExit(1);
  window->GuestExit(2);
  ASSERT_EQ(boxes.size(), 2u) << "the state once, the report once";
  EXPECT_TRUE(boxes[1].text.Contains("GuestReport.txt"));
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  window->GuestExit(3);
  EXPECT_EQ(boxes.size(), 2u) << "the report was written";
  ASSERT_EQ(std::remove(dir.File("data/GuestReport.txt").c_str()), 0);
  ASSERT_EQ(::rmdir(folder.c_str()), 0);
  window->GuestExit(3);
  ASSERT_EQ(boxes.size(), 3u) << "failing again after a write: told again";
  EXPECT_TRUE(boxes[2].text.Contains("GuestReport.txt"));
  window->Destroy();
  SetMessageSink(previous);
}

// The list as an operator works it: a second entry of a listed guest keeps the row's
// time until the window is opened again; the Delete key hides the selected rows from the
// list and from "Guest.txt" while the guests stay inside; an exit of a guest who is not
// inside is still logged, with the stored entry time.
TEST(GuestWindow, RowsKeepTheirTimeHideWithDeleteAndEveryExitIsLogged) {
  TempDir dir;
  wxDateTime now(3, wxDateTime::Feb, 2025, 8, 0, 0);
  GuestMonitorContext context;
  context.dataFolder = wxString::FromUTF8(dir.Path() + "/");
  context.userName = [](int address) { return wxString::Format("Guest %d", address); };
  context.now = [&] { return now; };
  auto* window = new CDlgGuest(nullptr, context);  // a new file: every slot reset to 08:00
  auto* list = wxDynamicCast(window->FindWindow(CDlgGuest::IDC_LIST), wxListCtrl);
  ASSERT_NE(list, nullptr);
  now += wxTimeSpan::Hours(1);
  for (int slot : {3, 5, 9}) window->GuestEnter(slot);
  now += wxTimeSpan::Minutes(30);
  window->GuestEnter(5);
  ASSERT_EQ(window->RowSlots(), (std::vector<wxString>{"00003", "00005", "00009"}));
  EXPECT_EQ(list->GetItemText(1, 1), "09:00:00") << "the row keeps the first entry's time";

  list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  list->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  wxListEvent key(wxEVT_LIST_KEY_DOWN, list->GetId());
  key.m_code = WXK_DELETE;
  key.SetEventObject(list);
  list->GetEventHandler()->ProcessEvent(key);
  EXPECT_EQ(window->RowSlots(), (std::vector<wxString>{"00005"}));
  now += wxTimeSpan::Minutes(30);
  ASSERT_TRUE(window->WriteDetails());
  EXPECT_EQ(ReadFileBytes(dir.File("Guest.txt")),
            "Card   Name                 Enter              Hours\r\n"
            "00005  Guest 5              25/02/03 09:30:00  00:30\r\n");

  window->GuestExit(7);  // never entered: the reset time is its entry time
  EXPECT_EQ(ReadFileBytes(dir.File("GuestReport.txt")),
            "Card   Name                 Enter              Exit               Hours\r\n"
            "00007  Guest 7              25/02/03 08:00:00  25/02/03 10:00:00  02:00\r\n");
  window->Destroy();
  widgets::test::DispatchPending();

  // Opened again: the hidden guests are inside, and the second entry's time is shown.
  auto* again = new CDlgGuest(nullptr, context);
  auto* listAgain = wxDynamicCast(again->FindWindow(CDlgGuest::IDC_LIST), wxListCtrl);
  ASSERT_NE(listAgain, nullptr);
  EXPECT_EQ(again->RowSlots(), (std::vector<wxString>{"00003", "00005", "00009"}));
  EXPECT_EQ(listAgain->GetItemText(1, 1), "09:30:00");
  again->Destroy();
  widgets::test::DispatchPending();
}

TEST(ConfirmationDialogs, BlockUntilAcknowledgedAndReportTheAnswer) {
  enum class End { Confirm, Close, Escape };
  struct Case {
    bool alarm;
    End end;
    ConfirmationAnswer expected;
    const char* shot;
  };
  const Case cases[] = {{true, End::Confirm, ConfirmationAnswer::Confirmed, "confirm_alarm_dialog"},
                        {false, End::Confirm, ConfirmationAnswer::Confirmed, "confirm_error_dialog"},
                        {true, End::Close, ConfirmationAnswer::Closed, nullptr},
                        {false, End::Escape, ConfirmationAnswer::Closed, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alarm ? "alarm" : "error");
    std::unique_ptr<ConfirmationDialog> dialog;
    if (c.alarm)
      dialog = std::make_unique<DlgConfirmAlarm>();
    else
      dialog = std::make_unique<DlgConfirmError>();
    bool returned = false;
    dialog->CallAfter([&] {
      // Inside its own loop: the caller has not got an answer yet.
      EXPECT_TRUE(dialog->IsModal());
      EXPECT_FALSE(returned);
      EXPECT_TRUE(dialog->GetTitle().empty());
      EXPECT_FALSE(dialog->ConfirmButton()->GetImageList().empty() &&
                   !dialog->ConfirmButton()->GetAnimationCtrl())
          << "the confirm button shows its icon or clip";
      if (c.shot) Screenshot(*dialog, c.shot);
      if (c.end == End::Confirm) {
        Fire(dialog->ConfirmButton(), wxEVT_BUTTON);
      } else if (c.end == End::Close) {
        dialog->Close();
      } else {
        PressKey(*dialog, WXK_ESCAPE);
        EXPECT_FALSE(dialog->IsModal()) << "Escape ends the dialog";
        if (dialog->IsModal()) dialog->EndModal(wxID_NONE);
      }
    });
    const ConfirmationAnswer answer = RunConfirmation(*dialog);
    returned = true;
    EXPECT_EQ(answer, c.expected);
  }
}

// Ends every dialog that opens by confirming it, recording which ones opened.
class ConfirmEverything : public wxModalDialogHook {
 public:
  ConfirmEverything() { Register(); }
  ~ConfirmEverything() override { Unregister(); }
  std::vector<std::string> opened;

 protected:
  int Enter(wxDialog* dialog) override {
    opened.push_back(dynamic_cast<DlgConfirmAlarm*>(dialog) ? "alarm" : "error");
    auto* confirmation = dynamic_cast<ConfirmationDialog*>(dialog);
    dialog->CallAfter([confirmation] { Fire(confirmation->ConfirmButton(), wxEVT_BUTTON); });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}
};

TEST(ConfirmationDialogs, SettingsChooseTheDialogsAndTheAlarmComesFirst) {
  struct Case {
    bool isAlarm, isError;
    ConfirmationSettings settings;
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {true, false, {false, true}, {}},       {true, false, {true, false}, {"alarm"}},
      {false, true, {true, true}, {"error"}}, {true, true, {true, true}, {"alarm", "error"}},
      {true, true, {false, false}, {}},
  };
  for (const Case& c : cases) {
    ConfirmEverything hook;
    const auto answers = ConfirmEvent(c.isAlarm, c.isError, c.settings);
    EXPECT_EQ(hook.opened, c.opened);
    EXPECT_EQ(answers.size(), c.opened.size());
    for (ConfirmationAnswer a : answers) EXPECT_EQ(a, ConfirmationAnswer::Confirmed);
  }
}

}  // namespace
}  // namespace vigil::test
