// The live actions of today's event list in real windows (a private Xvfb), on real
// peers: the server stand-in writes the events, an SMTP server with STARTTLS and AUTH
// takes the mails, an HTTPS server records the notices, a camera films a video file,
// and a recording sound sink stands behind the sound object's interface.
#include "../widgets/gui_test_support.h"
#include "app/live_actions/daily_counters.h"
#include "app/live_actions/event_sound.h"
#include "app/live_actions/program_live_actions.h"
#include "camera_fixture.h"
#include "datastore/client_record_store.h"
#include "end_every_dialog.h"
#include "event_test_data.h"
#include "eventlog/ui/event_list_ctrl.h"
#include "eventlog/ui/event_log_template.h"
#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/msg_view.h"
#include "https_peer.h"
#include "link/camera/snapshot_marks.h"
#include "link/camera/ui/picture_frame.h"
#include "link/control/ui/confirm_dialogs.h"
#include "link/floorplan/plan_file.h"
#include "link/floorplan/pop_gra_rec.h"
#include "link/floorplan/ui/client_doc.h"
#include "link/floorplan/ui/client_view.h"
#include "link/floorplan/ui/plan_view_context.h"
#include "link/floorplan/ui/plan_windows.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "shell/frame/ui/tray_icon.h"
#include "shell/mail/mail_account.h"
#include "shell/mail/mail_sender.h"
#include "python_peer.h"
#include "sim_control.h"
#include "smtp_peer.h"
#include "test_ca.h"
#include "test_support.h"
#include "bare_record_store.h"

#include <json/json.h>
#include <opencv2/imgcodecs.hpp>
#include <sys/stat.h>
#include <wx/app.h>
#include <wx/docmdi.h>
#include <wx/evtloop.h>
#include <wx/weakref.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::DispatchPending;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

// Plays nothing and keeps the paths in the order asked for. The tests compare the whole vector, so
// an extra sound, a repeated one or a changed order fails them as surely as a missing one.
class RecordingSound : public EventSoundSink {
 public:
  void Play(const wxString& path) override { played.push_back(path); }
  std::vector<wxString> played;
};

// Dispatches events until `done` holds or 30 seconds have passed; whether it holds.
bool WaitUntil(const std::function<bool()>& done) {
  // The deadline uses the steady clock, so a change of the system time can neither shorten nor
  // lengthen the wait.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    // The dispatch waits at most 20 ms for an event, so `done` is asked again soon even when no
    // window event arrives. That matters for conditions that change outside the event loop, such
    // as a file written by a camera worker.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->DispatchTimeout(20);
    // Events queued on handlers are delivered here as well, so work put off that way goes on even
    // while no event loop is active.
    wxTheApp->ProcessPendingEvents();
  }
  // One last look: the condition may have come true during the final round, after it was last
  // tested and before the deadline ended the loop.
  return done();
}

// Runs a table of categories through PlayEventSound with a fresh sink and pop-up list for each
// case, so nothing carries over between them. A case expects one sound, one pop-up or neither;
// when the pop-up is raised, the sink must stay empty, because the path goes to the pop-up
// instead.
TEST(EventSounds, EachCategoryPlaysItsFileOrRaisesTheTrayPopup) {
  TempDir dir;
  const wxString folder = wxString::FromUTF8(dir.Path() + "/");
  // This is the one sound file in the folder, and it decides category 11: the Open name exists, so
  // the pop-up gets its path, while the Close name does not exist and MX263EDI.wav is played.
  // Category 10 is expected to play its point file although no such file is there.
  WriteFileBytes(dir.File("CtlPp010091797Open.wav"), "RIFF");
  struct Case {
    int category;
    const char* pointFile;
    const char* played;  // empty: nothing
    bool popup;
  };
  const std::vector<Case> cases = {
      {0, "", "", false},
      {1, "", "MNormal.wav", false},
      {2, "", "MAlarm.wav", false},
      {3, "", "MEmergency.wav", false},
      {4, "", "MLogoff.wav", false},
      {5, "", "MLogin.wav", false},
      {8, "", "Incorrect.wav", false},
      {9, "", "Egress.wav", false},
      {10, "CtlPp010050002On.wav", "CtlPp010050002On.wav", false},
      {11, "CtlPp010091797Open.wav", "", true},
      {11, "CtlPp010091797Close.wav", "MX263EDI.wav", false},
      {12, "", "MX435DIO.wav", false},
      {13, "", "MUnclose.wav", false},
      {14, "", "Invalid User.wav", false},
      {15, "", "Signal Alert.wav", false},
      {16, "", "", false},
  };
  for (const Case& c : cases) {
    RecordingSound sound;
    std::vector<wxString> popups;
    PlayEventSound({c.category, c.pointFile, "Pump", "08:00:00 Open"}, folder, sound,
                   [&popups](const wxString& title, const wxString& text, const wxString& path) {
                     popups.push_back(title + "|" + text + "|" + path);
                   });
    const std::vector<wxString> expected =
        *c.played ? std::vector<wxString>{folder + c.played} : std::vector<wxString>{};
    EXPECT_EQ(sound.played, expected) << "category " << c.category << " " << c.pointFile;
    EXPECT_EQ(popups.size(), c.popup ? 1u : 0u) << "category " << c.category;
    // The second test keeps `popups[0]` from being read when the count above was wrong, since
    // EXPECT_EQ lets the case go on.
    if (c.popup && !popups.empty()) {
      EXPECT_EQ(popups[0], "Pump|08:00:00 Open|" + folder + c.pointFile);
    }
  }
}

// Puts a zero byte after each character, which is little-endian UTF-16 for ASCII text only: "7"
// becomes the bytes 37 00. The two-element list appends the zero as a real character, where a C
// string would end at it.
std::string Utf16(const std::string& text) {
  std::string wide;
  for (char c : text) wide += {c, '\0'};
  return wide;
}

// A burst finishes thousands of rows a second: the sound folder and the confirmation
// settings every finished row uses are read once, and again only after a setting was
// written, which the next row then follows.
TEST(LiveRowSettings, AreReadOnceAndAgainAfterASettingWasWritten) {
  TempDir dir;
  OpenTestProfile(dir.Path());
  Profile& profile = AppProfile();
  profile.WriteProfileString("Files", "Sound", "/first/");
  profile.WriteProfileInt("Settings", "AlarmConfirm", 0);
  RecordingSound sound;
  int asked = 0;
  LiveActionsContext context;
  // Counting the calls of this callback shows how often the settings are read. The test writes
  // through its own `profile` reference, so its writes don't add to the count.
  context.profile = [&asked]() -> Profile& {
    ++asked;
    return AppProfile();
  };
  context.sound = &sound;
  ProgramLiveActions live(std::move(context));
  EndEveryDialog dialogs([](wxDialog* d) {
    return dynamic_cast<DlgConfirmAlarm*>(d) ? std::string("alarm") : std::string("other");
  });
  LiveEvent alarm;
  alarm.soundCategory = 1;
  alarm.alarmClass = true;
  const wxString file = EventSoundFileName(alarm.soundCategory);
  ASSERT_FALSE(file.empty());

  // A hundred rows give a hundred sounds but one read of the profile. The file name alone comes
  // from the category; the folder in front of it is the remembered setting.
  for (int row = 0; row < 100; ++row) live.OnRowFinished(alarm);
  EXPECT_EQ(asked, 1) << "the settings are read for the first row only";
  EXPECT_EQ(sound.played, std::vector<wxString>(100, "/first/" + file));
  EXPECT_TRUE(dialogs.opened.empty());

  // Two settings are written before the next row, yet `asked` rises only from 1 to 2: the row
  // after the writes reads again once, and picks up both the new folder and the confirmation
  // dialog.
  profile.WriteProfileString("Files", "Sound", "/second/");
  profile.WriteProfileInt("Settings", "AlarmConfirm", 1);
  live.OnRowFinished(alarm);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(sound.played.back(), "/second/" + file);
  EXPECT_EQ(dialogs.opened, std::vector<std::string>{"alarm"});
}

// Code 12 raises the first two numbers and code 230 the first and third, so the file goes from
// "00001 00001 00000" to "00002 00001 00001". The first call also shows that a file not there yet
// starts from zeros.
TEST(DailyCounters, EachCountRewritesTheThreeNumbersAndADamagedFileIsKept) {
  TempDir dir;
  const wxString path = wxString::FromUTF8(dir.File("20260307cnt.txt"));
  EXPECT_EQ(DailyCountersFileName(2026, 3, 7), "20260307cnt.txt");
  wxString error;
  ASSERT_TRUE(CountDailyEvent(path, 12, error)) << error;
  EXPECT_EQ(ReadFileBytes(path.utf8_string()), Utf16("00001 00001 00000"));
  ASSERT_TRUE(CountDailyEvent(path, 230, error)) << error;
  EXPECT_EQ(ReadFileBytes(path.utf8_string()), Utf16("00002 00001 00001"));

  // One whole number and a stray digit are not three numbers. The count must fail with a message
  // and leave the bytes as they were; starting again from zero would lose what can still be read
  // from the file.
  WriteFileBytes(path.utf8_string(), Utf16("00007 0"));
  EXPECT_FALSE(CountDailyEvent(path, 12, error));
  EXPECT_NE(error.Find("three numbers"), wxNOT_FOUND) << error;
  EXPECT_EQ(ReadFileBytes(path.utf8_string()), Utf16("00007 0"));
}

using PlainStore = test::BareRecordStore;

// The form fields the HTTPS server decoded.
std::vector<std::string> FormValues(const std::string& json) {
  Json::Value fields;
  std::vector<std::string> values;
  // Text that is not JSON gives an empty vector, which the callers notice through the number of
  // fields they expect.
  if (!Json::Reader().parse(json, fields)) return values;
  // The server records the form as a list of pairs, name first. The pair "message" and "Door open"
  // becomes "message=Door open", so order and repeated names are kept.
  for (const Json::Value& pair : fields) values.push_back(pair[0].asString() + "=" + pair[1].asString());
  return values;
}

// Builds the event list with its live actions around a temporary folder. The callbacks read the
// fixture's members at the moment they are called, so a test may change `account` after SetUp, and
// `parent` and `tray` may be created after `live`. The view context is global and holds plain
// pointers to the store, the lookup and `live`, so it must be set again whenever `live` is
// replaced and emptied before the fixture goes.
class LiveActions : public ::testing::Test {
 protected:
  void SetUp() override {
    ca = &TestCa::Get();
    ASSERT_EQ(0, ::mkdir(dir.File("events").c_str(), 0755));
    ASSERT_EQ(0, ::mkdir(dir.File("sounds").c_str(), 0755));
    ASSERT_EQ(0, ::mkdir(dir.File("AppLine").c_str(), 0755));
    OpenTestProfile(dir.Path());
    Profile& profile = AppProfile();
    profile.WriteProfileString("Files", "Server", wxString::FromUTF8(dir.Path() + "/events/"));
    profile.WriteProfileString("Files", "Path", wxString::FromUTF8(dir.Path() + "/"));
    profile.WriteProfileString("Files", "Sound", wxString::FromUTF8(dir.Path() + "/sounds/"));
    profile.WriteProfileString("Files", "AppLine", wxString::FromUTF8(dir.Path() + "/AppLine/"));
    profile.WriteProfileInt("Settings", "AlarmConfirm", 1);
    FillInstallation(lookup, unusedState);
    // The door of the events carries the characters a form body must encode.
    lookup.doors[{1, 3}] = "Gate A&B=1+2%";
    store.m_nMaxUsers = lookup.maxUsers;

    ResetMailAccount(account);
    StoreU16Field(account.HostName, "localhost");
    StoreU16Field(account.UserName, "joe");
    StoreU16Field(account.Password, "s3cret");
    StoreU16Field(account.MailFrom, "alarm@site.test");
    StoreU16Field(account.Mailto, "guard@site.test");
    account.dwOptions = kMailOptionStartTls;
    // Only codes 17 and 31 have a line here, and this choice decides which events are notified: a
    // controller alarm of code 2 sends no notice.
    WriteFileBytes(dir.File("AppLine/Notify Token.txt"),
                   "(M17) forced door \"Tk0123456789abcdefghijklmnopqrstuvwxyzAB\"\n"
                   "(M31) alarm input \"Tk0123456789abcdefghijklmnopqrstuvwxyzAB\"\n");

    LiveActionsContext context;
    context.profile = []() -> Profile& { return AppProfile(); };
    context.store = [this]() -> CClientRecordStore& { return store; };
    context.connection = [this]() -> ZOdbcConnection& { return store.m_odbc; };
    context.mailAccount = [this]() -> const MailAccountRecord& { return account; };
    context.notifyOn = [] { return true; };
    // `parent` is still null at this point. Capturing `this` and not the pointer's value gives the
    // dialogs the frame created further down.
    context.dialogParent = [this] { return parent; };
    context.sound = &sound;
    context.popup = [this](const wxString& title, const wxString& text, const wxString& path) {
      tray->ShowPopup(title, text, path);
    };
    context.reportError = [this](const wxString& text) { errors.push_back(text); };
    live = std::make_unique<ProgramLiveActions>(std::move(context));

    EventViewContext view;
    view.store = &store;
    view.lookup = &lookup;
    view.live = live.get();
    view.reportMode = [] { return 0; };
    view.parentFrame = [this] { return static_cast<wxMDIParentFrame*>(parent); };
    SetEventViewContext(std::move(view));
    // The manager comes before the template and the frame, as both are tied to it when they are
    // constructed.
    manager = std::make_unique<wxDocManager>();
    eventLog = CreateEventLogTemplate(*manager);
    parent = new wxDocMDIParentFrame(manager.get(), nullptr, wxID_ANY, "Live actions",
                                     wxPoint(0, 0), wxSize(1200, 600));
    parent->Show();
    tray = std::make_unique<CXTTrayIconEx>(*parent, [] {});
  }
  void TearDown() override {
    ::unsetenv("VIGIL_NOTIFY_SERVICE");
    if (CDlgPictureFrame* pictures = CDlgPictureFrame::Find()) pictures->CloseWindow();
    tray->CloseAllPopups();
    // Documents are closed by force while the frame, the view context and `live` still exist,
    // because their views use all three.
    manager->CloseDocuments(true);
    DispatchPending();
    // Destroy only puts a top-level frame on the list of windows to delete, and idle processing
    // deletes it. The weak reference turns null when that has happened, which is what the wait
    // below looks for; a plain pointer would not show it.
    wxWeakRef<wxWindow> frame(parent);
    parent->Destroy();
    ASSERT_TRUE(WaitUntil([&frame] {
      wxTheApp->ProcessIdle();
      return !frame;
    }));
    tray.reset();
    // The manager goes after the frame, which keeps a pointer to it until it is deleted.
    manager.reset();
    SetEventViewContext(EventViewContext());
  }

  // Stamps a record with today's date at 08:00 and the given second, so that it belongs in today's
  // day file. The month is counted from zero by wxDateTime and the year is kept from 2000: 7 March
  // 2026 gives bytes 7, 3 and 26. Byte 93 is set to 0xFF, the value of a record without a picture
  // mark. The second tells the events of one test apart.
  static EventRecord Today(RecordBuilder builder, int second) {
    const wxDateTime now = wxDateTime::Now();
    return builder.Time(8, 0, second)
        .Byte(7, static_cast<uint8_t>(now.GetDay()))
        .Byte(8, static_cast<uint8_t>(now.GetMonth() + 1))
        .Byte(9, static_cast<uint8_t>(now.GetYear() - 2000))
        .Byte(93, 0xFF)
        .Build();
  }
  // A door forced open at node 5: group G, an alarm with its mail and confirmation.
  static EventRecord ForcedDoor(int second) {
    return Today(RecordBuilder().Code(17).Byte(13, 0).Byte(14, 0x80), second);
  }
  std::string DayFile() const {
    return dir.Path() + "/events/" + wxDateTime::Now().Format("%Y%m%d.msg").utf8_string();
  }
  // Opens the day file and returns only when the first fill is done. That border matters: rows of
  // the fill raise no live action, while events sent after this call do. The result is null when
  // the document or its view could not be made, so callers assert on it.
  CMsgView* OpenToday() {
    wxDocument* doc = eventLog->CreateDocument(wxString::FromUTF8(DayFile()), wxDOC_SILENT);
    auto* view = doc ? wxDynamicCast(doc->GetFirstView(), CMsgView) : nullptr;
    if (view) {
      EXPECT_TRUE(WaitUntil([view] { return view->m_bFilled == 1; }));
    }
    return view;
  }
  // The picture window with one camera filming door 3 of node 5 from `access`.
  CDlgPictureFrame* OpenCamera(const std::string& access) {
    CameraTable cameras;
    cameras.count = 1;
    cameras.cameras[0] = {access, 5, 3};
    PictureFrameContext context;
    context.pictureFolder = [folder = wxString::FromUTF8(dir.Path() + "/")] { return folder; };
    // The table is captured by value because the window may ask for its worker after this function
    // has returned and the local table is gone.
    context.makeWorker = [cameras] { return std::make_unique<CameraWorker>(cameras, nullptr); };
    auto* frame = new CDlgPictureFrame(parent, std::move(context));
    frame->Show();
    return frame;
  }
  std::string Sound(const std::string& file) const { return dir.Path() + "/sounds/" + file; }

  // Members are destroyed in reverse order, so the folder, declared first, outlasts everything
  // that has files in it. For the same reason `live` stands after the store, the account and the
  // sound it refers to.
  TempDir dir;
  const TestCa* ca = nullptr;
  TableLookup lookup;
  EventDocumentState unusedState;
  PlainStore store;
  MailAccountRecord account{};
  RecordingSound sound;
  std::vector<wxString> errors;
  std::unique_ptr<ProgramLiveActions> live;
  std::unique_ptr<wxDocManager> manager;
  wxDocTemplate* eventLog = nullptr;
  wxDocMDIParentFrame* parent = nullptr;
  std::unique_ptr<CXTTrayIconEx> tray;
};

TEST_F(LiveActions, AnInjectedAlarmSoundsConfirmsMailsNotifiesAndTakesItsSnapshot) {
  SmtpPeer smtp({"--mode", "starttls", "--cert", ca->serverCert, "--key", ca->serverKey, "--auth",
                 "joe:s3cret"});
  // The peer's port is known only once it runs. Setting it after SetUp is enough, as the account
  // is fetched through a callback.
  account.nHostPort = smtp.Port();
  HttpsPeer https({"--cert", ca->serverCert, "--key", ca->serverKey});
  ::setenv("VIGIL_NOTIFY_SERVICE", https.Service().c_str(), 1);
  WriteFileBytes(Sound("CtlPp010091797Open.wav"), "RIFF");
  ASSERT_TRUE(WriteTestVideo(dir.File("gate.avi"), 320, 240, cv::Scalar(30, 90, 160), 200));
  CDlgPictureFrame* pictures = OpenCamera(dir.File("gate.avi"));

  SimEvents sim(dir.Path() + "/events/", dir.File("sim.err"));
  ASSERT_TRUE(sim.Connected());
  // An alarm already in the day file is filled as a report: it raises nothing.
  ASSERT_EQ(sim.Event(ForcedDoor(1)).rfind("OK", 0), 0u);
  // The hook must stand before any event can open the confirmation: a modal dialog nobody ends
  // would hold up the test. It also records each dialog by name.
  EndEveryDialog dialogs([](wxDialog* d) {
    return dynamic_cast<DlgConfirmAlarm*>(d) ? std::string("alarm") : std::string("other");
  });
  CMsgView* view = OpenToday();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->Rows().Count(), 1u);
  EXPECT_TRUE(sound.played.empty());
  EXPECT_TRUE(dialogs.opened.empty());
  EXPECT_TRUE(smtp.Message(1).empty());

  // Live: the forced door, then a controller alarm (group A, code 2: a snapshot), an I/O
  // point whose own sound file exists (the tray pop-up) and an alarm of the alarm
  // group (code 31: mailed and notified, not confirmed).
  ASSERT_EQ(sim.Event(ForcedDoor(2)).rfind("OK", 0), 0u);
  ASSERT_EQ(sim.Event(Today(RecordBuilder().Code(2), 3)).rfind("OK", 0), 0u);
  ASSERT_EQ(sim.Event(Today(RecordBuilder().Code(54).Node(9).Byte(11, 0xE0).Byte(12, 5).Byte(13, 0), 4))
                .rfind("OK", 0),
            0u);
  ASSERT_EQ(sim.Event(Today(RecordBuilder().Code(31), 5)).rfind("OK", 0), 0u);
  // Five rows are the one from the first fill and the four live ones. The expectations below count
  // on all four having been handled.
  ASSERT_TRUE(WaitUntil([&] { return view->Rows().Count() == 5; })) << view->Rows().Count();

  // Four live events give three sounds, in the order of their rows: the forced door, the
  // controller alarm and code 31. The I/O point between the last two is missing because its own
  // file exists and went to the pop-up.
  EXPECT_EQ(sound.played, (std::vector<wxString>{wxString::FromUTF8(Sound("Signal Alert.wav")),
                                                 wxString::FromUTF8(Sound("MAlarm.wav")),
                                                 wxString::FromUTF8(Sound("MEmergency.wav"))}));
  EXPECT_EQ(dialogs.opened, std::vector<std::string>{"alarm"});
  ASSERT_EQ(tray->Popups().size(), 1u) << "the I/O point's own sound comes with the tray pop-up";

  const std::string mail = smtp.Message(1);
  EXPECT_NE(mail.find("Subject: Archives access control system alarm\r\n"), std::string::npos) << mail;
  EXPECT_EQ(smtp.Envelope(1), "alarm@site.test\nguard@site.test\n");
  const std::string second = smtp.Message(2);
  EXPECT_NE(second.find("Subject: Archives access control system alarm\r\n"), std::string::npos)
      << second;
  EXPECT_TRUE(smtp.Message(3).empty()) << "only the two alarms are mailed";

  for (int post : {1, 2}) {
    const std::vector<std::string> form = FormValues(https.Form(post));
    // Exactly one field must come back. An unencoded "&" in the door's name would split the
    // message into several fields, and an unencoded "+" would be decoded as a space.
    ASSERT_EQ(form.size(), 1u) << https.Body(post);
    EXPECT_EQ(form[0].rfind("message=", 0), 0u) << form[0];
    EXPECT_NE(form[0].find("Gate A&B=1+2%"), std::string::npos) << form[0];
  }
  // The second notice belongs to code 31, the event sent with second 5. The controller alarm at
  // second 3 took no place in between.
  EXPECT_NE(FormValues(https.Form(2))[0].find("08:00:05"), std::string::npos);
  EXPECT_TRUE(https.Body(3).empty()) << "only the codes of the token file are notified";

  // The snapshot: its mark went into the day file and the camera wrote the JPEG of
  // that name.
  const wxDateTime now = wxDateTime::Now();
  // Records are 100 bytes long and the mark is byte 93. The controller alarm is the third record,
  // after the forced doors of the fill and of the live list, so its mark is at 2 * 100 + 93 = 293.
  const uint8_t mark = static_cast<uint8_t>(ReadFileBytes(DayFile())[2 * 100 + 93]);
  ASSERT_GE(mark, 0xA0);
  ASSERT_LE(mark, 0xA6);
  const std::string jpeg =
      dir.Path() + "/" +
      SnapshotFileName(now.GetYear(), now.GetMonth() + 1, now.GetDay(), 8, 0, 3, mark & 0x0F)
          .utf8_string();
  // The picture arrives some time after the row, so the window is polled until a JPEG as wide as
  // the 320-pixel test video can be read.
  EXPECT_TRUE(WaitUntil([&] {
    pictures->PollCameraThread();
    return JpegSize(jpeg).width == 320;
  })) << jpeg;
  EXPECT_EQ(errors, std::vector<wxString>{});
  ASSERT_TRUE(WaitForPaint({view->List(), tray->Popups()[0]}));
  SaveScreenshot(CaptureWindow(parent), "live-actions-alarm");
  SaveScreenshot(CaptureWindow(tray->Popups()[0]), "live-actions-tray-popup");
}

TEST_F(LiveActions, RefusedMailAndUntrustedNoticeAreReportedAndTheListGoesOn) {
  SmtpPeer smtp({"--mode", "starttls", "--cert", ca->serverCert, "--key", ca->serverKey, "--auth",
                 "joe:s3cret"});
  account.nHostPort = smtp.Port();
  // The peer still expects the first password, so the login is refused after STARTTLS and no mail
  // is handed over.
  StoreU16Field(account.Password, "wrong");
  // The notice service shows a certificate for another host.
  HttpsPeer https({"--cert", ca->wrongCert, "--key", ca->wrongKey});
  ::setenv("VIGIL_NOTIFY_SERVICE", https.Service().c_str(), 1);

  SimEvents sim(dir.Path() + "/events/", dir.File("sim.err"));
  ASSERT_TRUE(sim.Connected());
  EndEveryDialog dialogs([](wxDialog*) { return std::string("dialog"); });
  CMsgView* view = OpenToday();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(sim.Event(ForcedDoor(2)).rfind("OK", 0), 0u);
  ASSERT_TRUE(WaitUntil([&] { return view->Rows().Count() == 1; }));

  // Both failures must already be reported when the row is listed, the mail's before the notice's,
  // as the indexes below rely on that order.
  ASSERT_EQ(errors.size(), 2u) << (errors.empty() ? wxString() : errors[0]);
  EXPECT_NE(errors[0].Find("Archives access control system alarm"), wxNOT_FOUND) << errors[0];
  EXPECT_NE(errors[0].Find("guard@site.test"), wxNOT_FOUND) << errors[0];
  EXPECT_NE(errors[1].Find("notification was not delivered"), wxNOT_FOUND) << errors[1];
  EXPECT_EQ(smtp.AuthLog(), "LOGIN refused\n");
  // The certificate does not fit the host, so the connection has to end before the request is
  // sent: the server may not have received a body.
  EXPECT_TRUE(https.Body(1).empty());

  // The live list goes on with the next event.
  ASSERT_EQ(sim.Event(Today(RecordBuilder().Code(16), 3)).rfind("OK", 0), 0u);
  EXPECT_TRUE(WaitUntil([&] { return view->Rows().Count() == 2; }));
  // The live timer must still be set after two failed deliveries; the second row alone would not
  // show that later events are still followed.
  EXPECT_EQ(view->m_nLiveTimer, 1);
}

TEST_F(LiveActions, ACameraStreamThatStopsIsShownInThePictureWindowAndTheListGoesOn) {
  ASSERT_TRUE(cv::imwrite(dir.File("frame.jpg"), TestFrame(240, 180, cv::Scalar(0, 160, 0))));
  // The peer sends ten frames and then ends the stream, which gives the test a camera that worked
  // first and stopped later.
  PythonPeer camera("tests/link/camera/mjpeg_peer.py",
                    {"--frame", dir.File("frame.jpg"), "--frames", "10"});
  CDlgPictureFrame* pictures =
      OpenCamera("http://127.0.0.1:" + std::to_string(camera.Port()) + "/video.mjpg");
  SimEvents sim(dir.Path() + "/events/", dir.File("sim.err"));
  ASSERT_TRUE(sim.Connected());
  CMsgView* view = OpenToday();
  ASSERT_NE(view, nullptr);
  // The alarm may be sent only once the window reports the camera. Sent earlier, it could meet a
  // stream still running and receive a mark.
  ASSERT_TRUE(WaitUntil([&] {
    pictures->PollCameraThread();
    return pictures->StatusText().Contains("Camera 1");
  })) << pictures->StatusText();

  // An alarm after the stream stopped is listed without a picture mark: no picture
  // would ever be taken for it.
  ASSERT_EQ(sim.Event(Today(RecordBuilder().Code(2), 5)).rfind("OK", 0), 0u);
  ASSERT_TRUE(WaitUntil([&] { return view->Rows().Count() == 1; }));
  // This is the first record of the file, so the mark is simply at byte 93. The same code 2 gets a
  // mark from 0xA0 to 0xA6 when its camera is running; here it keeps 0xFF, and the picture column
  // stays empty.
  EXPECT_EQ(static_cast<uint8_t>(ReadFileBytes(DayFile())[93]), 0xFF);
  EXPECT_EQ(view->Rows().Text(0, 10), "");
  ASSERT_EQ(sim.Event(Today(RecordBuilder().Code(16), 6)).rfind("OK", 0), 0u);
  EXPECT_TRUE(WaitUntil([&] { return view->Rows().Count() == 2; }));
  ASSERT_TRUE(WaitForPaint({view->List(), pictures}));
  SaveScreenshot(CaptureWindow(parent), "live-actions-camera-stopped");
}

TEST_F(LiveActions, AnEventOfAPointOnAPlanBringsThePlanUpAndTheReportFillNone) {
  // No mail and no notice: only the plan is looked at here.
  StoreU16Field(account.Mailto, "");
  ASSERT_EQ(0, ::unlink(dir.File("AppLine/Notify Token.txt").c_str()));
  wxImage back(160, 120);
  back.SetRGB(wxRect(0, 0, 160, 120), 40, 90, 60);
  ASSERT_TRUE(back.SaveFile(wxString::FromUTF8(dir.File("back.bmp")), wxBITMAP_TYPE_BMP));
  PlanContent plan;
  plan.picture = "back.bmp";
  ASSERT_EQ(WritePlanFile(wxString::FromUTF8(dir.File("Gate.pic")), plan), 0);
  PlanViewContext planContext;
  const wxString data = wxString::FromUTF8(dir.Path() + "/");
  planContext.dataFolder = [data] { return data; };
  planContext.pictureFolder = [data] { return data; };
  planContext.parentFrame = [this] { return static_cast<wxMDIParentFrame*>(parent); };
  SetPlanViewContext(std::move(planContext));
  wxDocTemplate* plans = new wxDocTemplate(manager.get(), "Floor plane layout", "*.pic", "", "pic", "CClientDoc",
                                           "CClientView", CLASSINFO(CClientDoc), CLASSINFO(CClientView));
  // The forced doors come from door 1 of node 5 in area 1; the rule binds that point's
  // alarms (class 128) to the plan.
  auto rules = std::make_unique<CPopGraRec>();
  // The folder holds no table yet, and loading must still succeed. It leaves an empty list, into
  // which the rule is put at index 0.
  ASSERT_TRUE(rules->Load(data));
  PopGraEntry rule;
  rule.area = 1;
  rule.node = 5;
  rule.point = 1;
  rule.mask = 128;
  rule.plan = "Gate.pic";
  ASSERT_TRUE(rules->AddEntry(0, rule));
  // The assignment destroys the live actions made in SetUp, while the global view context still
  // points to them. The context is therefore given the new object below, before a list is opened.
  // The new one has neither sound nor pop-up, and its plan callback uses this test's own template
  // and rules.
  live = std::make_unique<ProgramLiveActions>([&] {
    LiveActionsContext context;
    context.profile = []() -> Profile& { return AppProfile(); };
    context.store = [this]() -> CClientRecordStore& { return store; };
    context.connection = [this]() -> ZOdbcConnection& { return store.m_odbc; };
    context.mailAccount = [this]() -> const MailAccountRecord& { return account; };
    context.notifyOn = [] { return false; };
    context.dialogParent = [this] { return parent; };
    context.showEventPlan = [plans, &rules](uint8_t area, uint8_t node, uint32_t point, uint32_t mask) {
      ShowEventPlan(*plans, *rules, area, node, point, mask);
    };
    context.reportError = [this](const wxString& text) { errors.push_back(text); };
    return context;
  }());
  EventViewContext view = GetEventViewContext();
  view.live = live.get();
  SetEventViewContext(std::move(view));
  const auto openPlans = [&] {
    size_t count = 0;
    // The manager also holds the event list's document, so only documents made by the plan
    // template are counted.
    for (wxDocument* doc : manager->GetDocumentsVector()) count += doc->GetDocumentTemplate() == plans;
    return count;
  };

  SimEvents sim(dir.Path() + "/events/", dir.File("sim.err"));
  ASSERT_TRUE(sim.Connected());
  ASSERT_EQ(sim.Event(ForcedDoor(1)).rfind("OK", 0), 0u);
  EndEveryDialog dialogs([](wxDialog*) { return std::string("dialog"); });
  CMsgView* list = OpenToday();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Rows().Count(), 1u);
  // Anything the fill had queued gets its chance to run first; otherwise a plan about to open
  // would be missed by the count.
  DispatchPending();
  EXPECT_EQ(openPlans(), 0u) << "the report fill brings no plan up";

  // A forced door of another door has no rule; then door 1's brings its plan up.
  ASSERT_EQ(sim.Event(Today(RecordBuilder().Code(17).Byte(10, 2).Byte(13, 0).Byte(14, 0x80), 2)).rfind("OK", 0),
            0u);
  ASSERT_TRUE(WaitUntil([&] { return list->Rows().Count() == 2; }));
  EXPECT_EQ(openPlans(), 0u);
  ASSERT_EQ(sim.Event(ForcedDoor(3)).rfind("OK", 0), 0u);
  ASSERT_TRUE(WaitUntil([&] { return list->Rows().Count() == 3; }));
  ASSERT_EQ(openPlans(), 1u);
  wxView* current = manager->GetCurrentView();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->GetDocument()->GetUserReadableName(), "Gate.pic");

  // The plan is open: the next alarm puts it in front again and opens no second one.
  wxDocument* gate = current->GetDocument();
  // Brings the event list to the front first. Without this the plan would still be the current
  // view from the alarm before, and the check below would pass even if nothing had raised it.
  list->Activate(true);
  ASSERT_EQ(sim.Event(ForcedDoor(4)).rfind("OK", 0), 0u);
  ASSERT_TRUE(WaitUntil([&] { return list->Rows().Count() == 4; }));
  EXPECT_EQ(openPlans(), 1u);
  ASSERT_NE(manager->GetCurrentView(), nullptr);
  // Comparing the document's address, and not just its name, shows that the plan was raised and
  // not closed and opened anew.
  EXPECT_EQ(manager->GetCurrentView()->GetDocument(), gate);
  auto* planView = wxDynamicCast(gate->GetFirstView(), CClientView);
  ASSERT_NE(planView, nullptr);
  ASSERT_TRUE(WaitForPaint({planView->Canvas()}));
  SaveScreenshot(CaptureWindow(parent), "live-actions-event-plan");
  // The plan is closed while its context is still set, and only then is the context emptied. Its
  // callbacks capture this fixture, so it may not stay behind for the next test.
  manager->CloseDocuments(true);
  SetPlanViewContext({});
}

}  // namespace
}  // namespace vigil::test
