// The work an operator waits on, through the program's main window as the SQL demo
// composes it (the real main frame with its floor plan and today's list open, their
// timers running; bench/demo_program.h), each beside the same work without a window in
// the same run, round after round:
//   - a burst of 20,000 passages committed to "Eventlog" in one transaction: from the
//     commit until today's list holds them all and has drawn its last page, beside the
//     live tail's engine reading and decoding the same rows through the program's lookup;
//   - the card download of the 50,000 users (door group 0) to the demo's family 22
//     controller through the download window (the main window's command, node 4 ticked,
//     the range 0 to 49,999, the card button), beside the same download without a window;
//   - the range fill of the 50,000 users (card, time zone, names) through the user
//     editor (the main window's command, the editor's tool menu, the field-group dialog),
//     beside the same fill without a window, with the wait from OK to the progress bar's
//     first step drawn.
// The two sides of the download and of the fill take turns going first. Each line gives
// the load average of the last minute.
//
// Run by hand (the windows need a display, the program a database):
//   scripts/mariadb start; eval "$(scripts/mariadb env)"
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/main_window_bench [ROUNDS [WORK]]
// WORK "burst", "download" or "fill" measures that work alone.
#include "access/readercard/ui/field_group_dialog.h"
#include "access/user/editor/ui/card_edit.h"
#include "access/user/editor/user_editor_commands.h"
#include "app/event_log_registration.h"
#include "app/floor_plan_registration.h"
#include "app/server_link.h"
#include "app/tool_commands.h"
#include "demo_program.h"
#include "eventlog/decode/event_decoder.h"
#include "eventlog/ui/event_list_ctrl.h"
#include "eventlog/ui/event_view_context.h"
#include "eventlog/ui/msg_doc.h"
#include "eventlog/ui/msg_view.h"
#include "eventlog/view/live_tail.h"
#include "datastore/record_sql.h"
#include "link/area_node_table.h"
#include "link/download/card_download.h"
#include "link/download/download_progress.h"
#include "link/download/ui/download_dialog.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "shell/client_app.h"
#include "shell/frame/command_ids.h"
#include "shell/frame/ui/main_frame.h"
#include "widgets/classic_scroll_bars.h"
#include "widgets/progress_bar.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

vigil::CClientApp& wxGetApp() { return *static_cast<vigil::CClientApp*>(wxTheApp); }

namespace {

using namespace vigil;
using namespace vigil::bench;
using Clock = std::chrono::steady_clock;

constexpr int kBurst = 20000;
constexpr int kCardPinBox = 1155, kNamesBox = 1154, kTimeZoneBox = 1160;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

bool Exec(ZOdbcConnection& conn, const wxString& sql) {
  if (conn.ExecuteSql(sql)) return true;
  std::fprintf(stderr, "failed: %s\n", conn.m_strLastError.utf8_str().data());
  return false;
}

// Answers the program's modal dialogs as an operator would: each kind by its own answer.
class DialogAnswers : public wxModalDialogHook {
 public:
  DialogAnswers() { Register(); }
  ~DialogAnswers() override { Unregister(); }
  std::function<void(CDownload&)> download;
  std::function<void(CCardPara&)> fieldGroups;

 protected:
  int Enter(wxDialog* dialog) override {
    if (auto* window = dynamic_cast<CDownload*>(dialog); window && download) {
      dialog->CallAfter([this, window] { download(*window); });
    } else if (auto* groups = dynamic_cast<CCardPara*>(dialog); groups && fieldGroups) {
      dialog->CallAfter([this, groups] { fieldGroups(*groups); });
    } else {
      std::fprintf(stderr, "unexpected dialog \"%s\"\n", dialog->GetTitle().utf8_str().data());
      dialog->CallAfter([dialog] { dialog->EndModal(wxID_CANCEL); });
    }
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}
};

void Click(wxWindow& window, int id) {
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(window.FindWindow(id));
  window.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
}

// Runs `command` from the event loop, as a menu command runs, and returns once it has.
void RunFromLoop(const std::function<void()>& command) {
  bool done = false;
  wxTheApp->CallAfter([&] {
    command();
    done = true;
  });
  RunLoopUntil([&done] { return done; }, 600);
}

void RunMenuCommand(int id) {
  RunFromLoop([id] {
    wxCommandEvent menu(wxEVT_MENU, id);
    theApp().MainFrame()->ProcessWindowEvent(menu);
  });
}

// Counts, while it lives, the windows drawn by the kind of their top-level window: what
// the work draws beside its own window.
class PaintCount : public wxEventFilter {
 public:
  PaintCount() { wxEvtHandler::AddFilter(this); }
  ~PaintCount() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    if (event.GetEventType() == wxEVT_PAINT)
      if (auto* window = wxDynamicCast(event.GetEventObject(), wxWindow)) {
        const wxWindow* top = wxGetTopLevelParent(window);
        ++m_counts[wxString(top ? top->GetClassInfo()->GetClassName() : L"none").utf8_string()];
      }
    return Event_Skip;
  }
  // "<kind> <windows drawn>, ..."
  std::string Text() const {
    std::string text;
    for (const auto& [kind, count] : m_counts) text += (text.empty() ? "" : ", ") + kind + " " + std::to_string(count);
    return text.empty() ? "none" : text;
  }

 private:
  std::map<std::string, int> m_counts;
};

class NoLiveActions : public EventLiveActions {
 public:
  uint8_t RequestCapture(const EventRecord&, uint64_t, const wxString&) override { return kNoSnapshot; }
  void OnEventDecoded(const LiveEvent&) override {}
  void OnRowFinished(const LiveEvent&) override {}
};

// --- the burst -------------------------------------------------------------------------

// Passages of users spread over the table at doors of areas 0 and 1, now, in one
// transaction.
bool CommitBurst(ZOdbcConnection& conn) {
  const wxString now = wxDateTime::Now().Format("%Y-%m-%d %H:%M:%S");
  if (!conn.BeginTransaction()) return false;
  for (int first = 0; first < kBurst; first += 1000) {
    const bool stored = Exec(conn, wxString::Format(
        "INSERT INTO Eventlog (TM_EVENT, CTL_TYPE, CTL_NODE, LOG_CODE, LOG_LEN, LOG_TYPE, LOG_IMAGE, AREA_CODE, "
        "USER_ADDR, LOG_BUFFER) SELECT '%s', 1, 1 + seq %% 3, 11, 24, 1, 255, seq %% 2, u, CONCAT(UNHEX('01'), "
        "UNHEX(LPAD(HEX(u), 4, '0')), UNHEX('000000000000'), CHAR(seq %% 8), UNHEX('001234'), "
        "UNHEX(REPEAT('00', 11))) FROM (SELECT seq, seq * 7919 %% %d AS u FROM seq_%d_to_%d) s;",
        now, kDemoUsers, first, first + 999));
    if (!stored) {
      conn.Rollback();
      return false;
    }
  }
  return conn.Commit() == 1;
}

// The live tail's engine over the rows after `cursor`, through the program's lookup: the
// seconds it takes to decode them all, or -1.
double EngineBurst(const CMsgView& list, uint64_t cursor) {
  const CMsgDoc& doc = *list.Document();
  EventDecoderSettings settings;
  settings.maxUsers = theApp().m_nMaxUsers;
  settings.dataFolder = AppProfile().GetProfileString("Files", "Path");
  EventDocumentState state = doc.m_state;
  NoLiveActions live;
  EventRecord buffer{};
  EventRowTable rows;
  EventLookup& lookup = *GetEventViewContext().lookup;
  CEventDecoder decoder(buffer, rows, lookup, settings, state, &live);
  const Clock::time_point start = Clock::now();
  LiveTail tail(1, buffer, {doc.m_nYear, doc.m_nMonth, doc.m_nDay}, cursor, &lookup);
  LiveTailBudget budget;
  budget.work = std::chrono::milliseconds(50);
  size_t shown = 0;
  for (size_t step; (step = tail.Drain(theApp().m_odbc, [&decoder](uint64_t index) {
                       decoder.DecodeEvent(index, index, true);
                     }, budget).decoded) != 0;)
    shown += step;
  const double seconds = Seconds(Clock::now() - start);
  rows.Clear();
  return shown == size_t(kBurst) ? seconds : -1;
}

// The highest index stored, 0 when it cannot be read.
uint64_t LastIndex(ZOdbcConnection& conn) {
  QueryStatement query(conn);
  uint64_t last = 0;
  if (query.Open("SELECT MAX(REC_INDEX) AS LAST_INDEX FROM Eventlog;", 1) && query.Rows() > 0)
    query.UInt(0, "LAST_INDEX", last);
  return last;
}

bool BurstRound(DemoProgram& program, int round) {
  CMsgView& list = *program.TodaysList();
  // The list has shown every row stored before (the operator's login among them).
  const uint64_t stored = LastIndex(program.Writer());
  if (!RunLoopUntil([&] { return list.m_eventCursor >= stored; }, 60)) {
    std::fprintf(stderr, "the list did not read up to the rows stored before the burst\n");
    return false;
  }
  const size_t before = list.Rows().Count();
  const uint64_t cursor = list.m_eventCursor;
  if (!CommitBurst(program.Writer())) {
    std::fprintf(stderr, "the burst was not committed: %s\n", program.Writer().m_strLastError.utf8_str().data());
    return false;
  }
  const Clock::time_point committed = Clock::now();
  std::string drawnWindows;
  std::optional<PaintCount> paints(std::in_place);
  // First: the first rows of the burst in the list. In: every row of it. Drawn: a paint
  // after that.
  std::optional<Clock::time_point> first, in, drawn;
  uint64_t formattedAtIn = 0;
  const EventListCtrl& control = *list.List();
  RunLoopUntil([&] {
    if (!first && list.Rows().Count() > before) first = Clock::now();
    if (!in && list.Rows().Count() >= before + kBurst) {
      in = Clock::now();
      formattedAtIn = control.FormattedCells();
    }
    if (in && !drawn && control.FormattedCells() > formattedAtIn) drawn = Clock::now();
    return drawn.has_value();
  }, 120);
  if (!drawn) {
    std::fprintf(stderr, "the list did not show the burst\n");
    return false;
  }
  drawnWindows = paints->Text();
  paints.reset();
  const double engine = EngineBurst(list, cursor);
  if (engine < 0) {
    std::fprintf(stderr, "the engine did not read the burst alone\n");
    return false;
  }
  const double window = Seconds(*drawn - committed);
  std::printf("burst  %d: first rows %.3f s, in %.3f s, drawn %.3f s (%.0f rows/s); engine %.3f s (%.0f rows/s); "
              "ratio %.2f; load %.1f\n          windows drawn meanwhile: %s\n",
              round, Seconds(*first - committed), Seconds(*in - committed), window, kBurst / window, engine,
              kBurst / engine, window / engine, LoadAverage(), drawnWindows.c_str());
  return true;
}

// --- the download ----------------------------------------------------------------------

double DownloadWithoutAWindow() {
  SilentDownloadProgress progress;
  DownloadContext context{theServerLink().m_jsonClient, theApp(), *g_pAreaNodeTable, progress, {}, {}};
  CardDownload download(context, kDemoDownloadArea, kDemoDownloadNode, kDemoDownloadFamily, uint32_t(kDemoUsers), 0,
                        uint32_t(kDemoUsers - 1));
  const Clock::time_point start = Clock::now();
  return download.Run() == CardDownload::kDone ? Seconds(Clock::now() - start) : -1;
}

// The seconds from the card button to the download's end, or -1; the windows drawn
// meanwhile in `drawn`.
double DownloadThroughTheWindow(DialogAnswers& answers, std::string& drawn) {
  double seconds = -1;
  answers.download = [&seconds, &drawn](CDownload& dialog) {
    wxDynamicCast(dialog.FindWindow(CDownload::IDC_FIRST_NODE_CHECK + kDemoDownloadNode - 1), wxCheckBox)
        ->SetValue(true);
    wxDynamicCast(dialog.FindWindow(CDownload::IDC_FIRST_USER), wxTextCtrl)->SetValue("0");
    wxDynamicCast(dialog.FindWindow(CDownload::IDC_LAST_USER), wxTextCtrl)
        ->SetValue(wxString::Format("%d", kDemoUsers - 1));
    const PaintCount paints;
    const Clock::time_point start = Clock::now();
    Click(dialog, CDownload::IDC_DOWNLOAD_CARDS);
    const Clock::time_point end = Clock::now();
    drawn = paints.Text();
    if (dialog.StepFinished() && dialog.FindWindow(CDownload::IDC_PHASE)->GetLabel() == "----  100%  ----")
      seconds = Seconds(end - start);
    dialog.EndModal(wxID_CANCEL);
  };
  RunMenuCommand(ID_SET_DOWNLOAD);
  answers.download = nullptr;
  return seconds;
}

bool DownloadRound(DialogAnswers& answers, int round) {
  double without = 0, with = 0;
  std::string drawn;
  if (round % 2) {
    with = DownloadThroughTheWindow(answers, drawn);
    without = DownloadWithoutAWindow();
  } else {
    without = DownloadWithoutAWindow();
    with = DownloadThroughTheWindow(answers, drawn);
  }
  if (without < 0 || with < 0) {
    std::fprintf(stderr, "the download did not go through\n");
    return false;
  }
  std::printf("download %d: without a window %.3f s, through the main window %.3f s, ratio %.2f; load %.1f\n"
              "          windows drawn meanwhile: %s\n",
              round, without, with, with / without, LoadAverage(), drawn.c_str());
  return true;
}

// --- the range fill --------------------------------------------------------------------

CCardEdit* OpenUserEditor() {
  RunMenuCommand(ID_SET_CARD_EDIT);
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* editor = dynamic_cast<CCardEdit*>(window)) return editor;
  return nullptr;
}

struct FillTimes {
  double seconds = -1;
  double firstStepMs = -1;
  std::string drawn;  // the windows drawn meanwhile
};

UserFieldGroups FillGroups() {
  UserFieldGroups groups;
  groups.cardPin = groups.timeZone = groups.names = true;
  return groups;
}

double FillWithoutAWindow(uint16_t site) {
  CClientApp& app = theApp();
  UserRecord current;
  if (!app.ReadUserRecord(app.m_odbc, 0, current)) return -1;
  SetUserCardNumber(current, uint64_t(site) << 16 | 1);
  StoreU16Field(current.name, "Filled");
  int last = kDemoUsers - 1;
  const Clock::time_point start = Clock::now();
  if (!FillUserRange(app, app.m_odbc, 0, last, app.m_nMaxUsers, current, FillGroups())) return -1;
  return Seconds(Clock::now() - start);
}

FillTimes FillThroughTheWindow(DialogAnswers& answers, CCardEdit& editor, uint16_t site) {
  wxDynamicCast(editor.FindWindow(CCardEdit::IDC_SITE), wxTextCtrl)->SetValue(wxString::Format("%u", site));
  wxDynamicCast(editor.FindWindow(CCardEdit::IDC_CODE), wxTextCtrl)->SetValue("1");
  wxDynamicCast(editor.FindWindow(CCardEdit::IDC_NAME), wxTextCtrl)->SetValue("Filled");
  auto* bar = wxDynamicCast(editor.FindWindow(CCardEdit::IDC_PROGRESS), widgets::ProgressBar);
  std::optional<Clock::time_point> ok, firstStep;
  // The bar's first step as the screen shows it: its first paint with a length.
  const auto paint = [&](wxPaintEvent& event) {
    if (ok && !firstStep && bar->GetValue() > 0) firstStep = Clock::now();
    event.Skip();
  };
  bar->Bind(wxEVT_PAINT, paint);
  answers.fieldGroups = [&ok](CCardPara& dialog) {
    wxDynamicCast(dialog.FindWindow(CCardPara::IDC_START), wxTextCtrl)->SetValue("0");
    wxDynamicCast(dialog.FindWindow(CCardPara::IDC_END), wxTextCtrl)->SetValue(wxString::Format("%d", kDemoUsers - 1));
    for (int box : {kCardPinBox, kNamesBox, kTimeZoneBox}) wxDynamicCast(dialog.FindWindow(box), wxCheckBox)->SetValue(true);
    ok = Clock::now();
    Click(dialog, wxID_OK);
  };
  Clock::time_point end;
  FillTimes times;
  RunFromLoop([&] {
    const PaintCount paints;
    editor.RunToolCommand(CCardEdit::ID_FILL_USER_RANGE);
    end = Clock::now();
    times.drawn = paints.Text();
  });
  answers.fieldGroups = nullptr;
  bar->Unbind(wxEVT_PAINT, paint);
  if (!ok) return times;
  times.seconds = Seconds(end - *ok);
  if (firstStep) times.firstStepMs = Seconds(*firstStep - *ok) * 1000;
  return times;
}

bool FillRound(DialogAnswers& answers, CCardEdit& editor, int round, uint16_t& site) {
  double without = 0;
  FillTimes with;
  if (round % 2) {
    with = FillThroughTheWindow(answers, editor, site++);
    without = FillWithoutAWindow(site++);
  } else {
    without = FillWithoutAWindow(site++);
    with = FillThroughTheWindow(answers, editor, site++);
  }
  if (without < 0 || with.seconds < 0) {
    std::fprintf(stderr, "the fill did not go through\n");
    return false;
  }
  std::printf("fill   %d: without a window %.3f s, through the main window %.3f s, ratio %.2f, the bar's first step "
              "%.0f ms after OK; load %.1f\n          windows drawn meanwhile: %s\n",
              round, without, with.seconds, with.seconds / without, with.firstStepMs, LoadAverage(), with.drawn.c_str());
  return true;
}

int Run(DemoProgram& program, int rounds, const std::string& only) {
  const auto measured = [&only](const char* work) { return only.empty() || only == work; };
  DialogAnswers answers;
  // Untimed first runs: the first download finds the store and the stand-in cold, the
  // first fill renames every user (and so rewrites the name index, which later fills
  // leave alone).
  if (measured("download") && DownloadWithoutAWindow() < 0) return 1;
  uint16_t site = 1000;
  CCardEdit* editor = nullptr;
  if (measured("fill")) {
    if (FillWithoutAWindow(site++) < 0) return 1;
    editor = OpenUserEditor();
    if (!editor) {
      std::fprintf(stderr, "the user editor did not open\n");
      return 1;
    }
  }
  for (int round = 1; round <= rounds; ++round) {
    if ((measured("burst") && !BurstRound(program, round)) || (measured("download") && !DownloadRound(answers, round)) ||
        (editor && !FillRound(answers, *editor, round, site)))
      return 1;
    std::fflush(stdout);
  }
  if (editor) editor->Close(true);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
  const std::string only = argc > 2 ? argv[2] : "";
  // The program's composition, as its own entry point makes it.
  widgets::UseClassicScrollBars();
  wxApp::SetInstance(new CClientApp);
  RegisterServerLink();
  RegisterEventLogWindows();
  RegisterFloorPlanWindows();
  CClientApp::SetMainFrameCommandBinder(&BindToolCommands);
  // The demo's administrator, logged in by the command line's two words.
  std::string program = argv[0], user = "ketterwald", password = "ketterwald";
  char* words[] = {program.data(), user.data(), password.data(), nullptr};
  int wordCount = 3;
  if (!wxEntryStart(wordCount, words)) {
    std::fprintf(stderr, "cannot start the toolkit (no display? run under xvfb-run)\n");
    return 1;
  }
  wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                        const wxString& msg) {
    if (func != "wxMenuItemBase")
      std::fprintf(stderr, "%s:%d: %s: %s %s\n", file.utf8_str().data(), line, func.utf8_str().data(),
                   cond.utf8_str().data(), msg.utf8_str().data());
  });
  int rc = 1;
  {
    wxEventLoop loop;
    wxEventLoopBase::SetActive(&loop);
    DemoProgram demo;
    if (demo.Start({VIGIL_SIM_PROGRAM, VIGIL_CONFIG_PROGRAM, VIGIL_DEMO_NETWORK})) rc = Run(demo, rounds, only);
    demo.Stop();
    wxEventLoopBase::SetActive(nullptr);
  }
  wxEntryCleanup();
  return rc;
}
