// The range fill of 50,000 users in SQL mode as the operator runs it: the user editor's
// window open on user 0 with the stand-in's controller chosen (the stored user is
// downloaded to it first), its form given a card number, the tool menu's fill with the
// card, time-zone and name groups ticked over the range 0 to 49,999 in the field-group
// dialog, OK. Beside it, in the same run, the same fill without a window (each side
// first in every other round; each fill starts from another card number, so every fill
// stores 50,000 new cards). For each round it prints both times and their ratio, the
// wait from OK to the first step of the progress bar, and the longest hold of the event
// loop from OK to the command's end: the largest gap between two ticks of a 10-ms timer
// that ticks even while the editor is busy (as a clip does), less the 10 ms.
//
// Run by hand (the window needs a display and the database):
//   scripts/mariadb start; eval "$(scripts/mariadb env)"
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./build/bench/user_fill_window_bench
#include "access/readercard/ui/field_group_dialog.h"
#include "access/user/editor/ui/card_edit.h"
#include "access/user/editor/user_editor_commands.h"
#include "bench_folder.h"
#include "bench_toolkit.h"
#include "card_download_setup.h"
#include "platform/utf16_field.h"
#include "user_fill_setup.h"
#include "widgets/keep_drawn.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

using namespace vigil;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 6;
constexpr int kProbeMs = 10;
constexpr int kCardPinBox = 1155, kNamesBox = 1154, kTimeZoneBox = 1160;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Ticks every 10 ms, also inside the editor's busy work where the toolkit draws, keeping
// the largest gap between two ticks since the last Restart.
class HoldProbe : public wxTimer, public widgets::TicksWhileBusy {
 public:
  void Restart() {
    m_last = Clock::now();
    m_longest = {};
  }
  void Notify() override {
    const Clock::time_point now = Clock::now();
    m_longest = std::max(m_longest, now - m_last);
    m_last = now;
  }
  // Up to `end`: a hold that lasts until then counts too.
  double LongestHoldMs(Clock::time_point end) const {
    const auto longest = std::max(m_longest, end - m_last);
    return std::max(0.0, std::chrono::duration<double, std::milli>(longest).count() - kProbeMs);
  }

 private:
  Clock::time_point m_last = Clock::now();
  Clock::duration m_longest{};
};

// Answers the field-group dialog: the range, the groups, then OK, noting when.
class FieldGroupAnswer : public wxModalDialogHook {
 public:
  FieldGroupAnswer() { Register(); }
  ~FieldGroupAnswer() override { Unregister(); }
  std::function<void()> atOk;

 protected:
  int Enter(wxDialog* dialog) override {
    if (!dynamic_cast<CCardPara*>(dialog)) {
      std::fprintf(stderr, "unexpected dialog \"%s\"\n", dialog->GetTitle().utf8_str().data());
      dialog->CallAfter([dialog] { dialog->EndModal(wxID_CANCEL); });
      return wxID_NONE;
    }
    dialog->CallAfter([this, dialog] {
      wxDynamicCast(dialog->FindWindow(CCardPara::IDC_START), wxTextCtrl)->SetValue("0");
      wxDynamicCast(dialog->FindWindow(CCardPara::IDC_END), wxTextCtrl)
          ->SetValue(wxString::Format("%d", kUserFileRecords - 1));
      for (int box : {kCardPinBox, kNamesBox, kTimeZoneBox})
        wxDynamicCast(dialog->FindWindow(box), wxCheckBox)->SetValue(true);
      atOk();
      wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
      click.SetEventObject(dialog->FindWindow(wxID_OK));
      dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(click);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}
};

int Run() {
  wxEventLoop loop;
  wxEventLoopBase::SetActive(&loop);
  bench::PrintMessageBoxes();
  bench::CardDownloadSetup controllers;
  if (!controllers.Start("user_fill_window_bench", VIGIL_SIM_PROGRAM)) return 1;
  bench::BenchStore store;
  wxString database;
  if (!bench::PrepareFillUsersSql(store, database)) {
    std::fprintf(stderr, "no data source (VIGIL_TEST_DSN ...): nothing measured\n");
    return 1;
  }

  std::optional<Clock::time_point> ok, firstStep;
  CardEditContext context;
  context.editor.store = &store;
  context.editor.conn = &store.m_odbc;
  context.link = controllers.link.get();
  context.table = controllers.table.get();
  context.repaintClock = [&ok, &firstStep] {
    const Clock::time_point now = Clock::now();
    if (ok && !firstStep) firstStep = now;
    return now;
  };
  auto* editor = new CCardEdit(context);
  editor->Show();
  loop.DispatchTimeout(200);
  editor->SelectUser(0);
  // The stored current user goes to the stand-in's controller, as to an operator's.
  editor->Editor().NodeSelection().Select(0, bench::kDownloadNode, true);

  HoldProbe probe;
  probe.Start(kProbeMs);
  FieldGroupAnswer answer;
  answer.atOk = [&] {
    firstStep.reset();
    probe.Restart();
    ok = Clock::now();
  };

  UserFieldGroups groups;
  groups.cardPin = groups.timeZone = groups.names = true;
  uint16_t site = 1000;
  // The fill without a window, from the editor's current user with the next round's card.
  const auto windowless = [&] {
    UserRecord current;
    if (!store.ReadUserRecord(store.m_odbc, 0, current)) return -1.0;
    SetUserCardNumber(current, uint64_t(site++) << 16 | 1);
    StoreU16Field(current.name, "Filled");
    int last = kUserFileRecords - 1;
    const Clock::time_point begin = Clock::now();
    if (!FillUserRange(store, store.m_odbc, 0, last, kUserFileRecords, current, groups)) return -1.0;
    return Seconds(Clock::now() - begin);
  };
  // Through the window: the form's card and name, then the tool menu's fill run from the
  // loop as a menu command is; the seconds from OK to the command's end.
  Clock::time_point end;
  const auto window = [&] {
    wxDynamicCast(editor->FindWindow(CCardEdit::IDC_SITE), wxTextCtrl)->SetValue(wxString::Format("%u", site++));
    wxDynamicCast(editor->FindWindow(CCardEdit::IDC_CODE), wxTextCtrl)->SetValue("1");
    wxDynamicCast(editor->FindWindow(CCardEdit::IDC_NAME), wxTextCtrl)->SetValue("Filled");
    ok.reset();
    firstStep.reset();
    wxTheApp->CallAfter([&] {
      editor->RunToolCommand(CCardEdit::ID_FILL_USER_RANGE);
      end = Clock::now();
      loop.Exit();
    });
    loop.Run();
    return ok ? Seconds(end - *ok) : -1.0;
  };

  // The first fill renames every user, and so rewrites the name index, which the later
  // fills leave alone: it is timed apart, without a window.
  std::printf("first fill, every name changed, without a window: %.3f s\n", windowless());
  std::printf("%-6s %12s %12s %7s %16s %16s\n", "round", "windowless s", "window s", "ratio", "first step ms",
              "longest hold ms");
  for (int round = 1; round <= kRounds; ++round) {
    // Each side goes first in every other round.
    double without = 0, with = 0;
    if (round % 2) {
      with = window();
      without = windowless();
    } else {
      without = windowless();
      with = window();
    }
    if (without < 0 || with < 0) return 1;
    const double first = firstStep ? Seconds(*firstStep - *ok) * 1000 : -1;
    std::printf("%-6d %12.3f %12.3f %7.2f %16.0f %16.0f\n", round, without, with, with / without, first,
                probe.LongestHoldMs(end));
    std::fflush(stdout);
  }
  probe.Stop();
  editor->Destroy();
  loop.DispatchTimeout(10);
  bench::DropBenchDatabase(store, database);
  controllers.Clean();
  wxEventLoopBase::SetActive(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!vigil::bench::StartBenchToolkit(argc, argv)) return 1;
  const int rc = Run();
  wxEntryCleanup();
  return rc;
}
