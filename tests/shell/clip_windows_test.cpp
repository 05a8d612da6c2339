// The clips of the connect window and the backup dialog on a private X display: each
// plays a run-length encoded and an uncompressed clip (two pictures taken apart show two
// different frames, each pixel for pixel), the backup dialog's clip moves while the
// files are copied and is stopped and closed when the copy ends, and a cut clip leaves
// the animation control empty without a word.
#include "clip_builder.h"
#include "gui_test_support.h"
#include "platform/profile.h"
#include "shell/backup/ui/backup_dialog.h"
#include "shell/frame/ui/connect_progress_window.h"
#include "shell_fixture.h"
#include "tools/config/demo_clips.h"
#include "widgets/animate_ctrl.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/log.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace vigil {
namespace {

using widgets::CAnimateCtrl;
using widgets::test::ClipForm;
using widgets::test::WaitUntil;

constexpr int kWidth = 96;
constexpr int kHeight = 40;
constexpr int kFrames = 6;

// Counts what is logged as a warning or an error while it lives.
class LoggedErrors : public wxLog {
 public:
  LoggedErrors() : m_previous(wxLog::SetActiveTarget(this)) {}
  ~LoggedErrors() override { wxLog::SetActiveTarget(m_previous); }
  int Count() const { return m_count; }

 protected:
  void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo& info) override {
    if (level <= wxLOG_Warning) ++m_count;
    if (m_previous) m_previous->LogRecord(level, text, info);
  }

 private:
  wxLog* m_previous;
  int m_count = 0;
};

// What the window showed of its clip: the frame, and the control's pixels.
struct ClipShot {
  size_t frame;
  wxImage pixels;
};

// Pictures `window` and keeps it as `name`, with the pixels of its clip control; taken
// again until the clip showed the same frame from before its drawing until after the
// picture (the clip moves on by itself meanwhile).
ClipShot CaptureClip(wxWindow& window, CAnimateCtrl& clip, const std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const size_t frame = clip.CurrentFrame();
    EXPECT_TRUE(widgets::test::WaitForPaint({&clip}));
    const wxImage picture = widgets::test::CaptureWindow(&window).ConvertToImage();
    if (clip.CurrentFrame() != frame) continue;
    widgets::test::SaveScreenshot(wxBitmap(picture), name);
    const wxPoint origin = clip.GetScreenPosition() - window.GetScreenPosition();
    return {frame, picture.GetSubImage(wxRect(origin, clip.GetSize()))};
  }
  ADD_FAILURE() << "the clip never held one frame for a picture";
  return {};
}

// Two pictures of the playing clip, taken apart, of two different frames.
std::pair<ClipShot, ClipShot> TwoFrames(wxWindow& window, CAnimateCtrl& clip, const std::string& name) {
  ClipShot first = CaptureClip(window, clip, name + "-a");
  ClipShot second = first;
  for (int attempt = 0; attempt < 20 && second.frame == first.frame; ++attempt) {
    EXPECT_TRUE(WaitUntil([&] { return clip.CurrentFrame() != first.frame; }));
    second = CaptureClip(window, clip, name + "-b");
  }
  EXPECT_NE(second.frame, first.frame);
  return {std::move(first), std::move(second)};
}

// The pixels that differ between the frame of `shot` as the clip holds it and as the
// control showed it. With `transparent`, pixels of the clip's background colour (the
// first frame's top left pixel: palette entry 0) show what is behind and are not compared.
int PixelsOtherThanTheFrame(const ClipShot& shot, bool transparent) {
  const config::IndexedPicture frame = widgets::test::ClipPicture(kWidth, kHeight, int(shot.frame));
  // A centred clip lies in the middle of its control.
  const int left = (shot.pixels.GetWidth() - kWidth) / 2;
  const int top = (shot.pixels.GetHeight() - kHeight) / 2;
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t index = frame.At(x, y);
      if (transparent && index == 0) continue;
      const uint32_t c = widgets::test::kClipPalette[index];
      const wxColour shown(shot.pixels.GetRed(left + x, top + y), shot.pixels.GetGreen(left + x, top + y),
                           shot.pixels.GetBlue(left + x, top + y));
      if (shown != wxColour(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c))) ++wrong;
    }
  }
  return wrong;
}

bool SamePixels(const wxImage& a, const wxImage& b) {
  return a.GetSize() == b.GetSize() &&
         std::equal(a.GetData(), a.GetData() + size_t(a.GetWidth()) * size_t(a.GetHeight()) * 3, b.GetData());
}

// Whether the control shows one colour only: nothing of a clip. Its edge is left out,
// where the theme draws its frame's rounded border.
bool ShowsNothing(CAnimateCtrl& clip) {
  const wxImage pixels = widgets::test::CaptureWindow(&clip).ConvertToImage();
  const wxRect inside = wxRect(pixels.GetSize()).Deflate(4);
  return !inside.IsEmpty() && widgets::test::CountColours(wxBitmap(pixels.GetSubImage(inside))) == 1;
}

const struct {
  const char* name;
  ClipForm form;
} kForms[] = {{"rle8", ClipForm::kRle8}, {"uncompressed", ClipForm::kRaw8}};

class ClipWindows : public test::ShellFolders {
 protected:
  void SetUp() override {
    ShellFolders::SetUp();
    ASSERT_EQ(0, ::mkdir(Data("avi").c_str(), 0755));
    m_backup = m_tmp.File("backup") + "/";
    ASSERT_EQ(0, ::mkdir(m_backup.c_str(), 0755));
    AppProfile().WriteProfileString("Files", "Backup", wxString::FromUTF8(m_backup));
    test::WriteFileBytes(Data("InsuRate.dat"), "rates");
  }
  void WriteClip(const std::string& name, ClipForm form, bool cut = false) {
    std::string bytes = config::AviClipTree(widgets::test::TestClip(form, kWidth, kHeight, kFrames)).Bytes();
    if (cut) bytes.resize(bytes.size() / 2);
    test::WriteFileBytes(Data("avi/" + name), bytes);
  }
  // Runs the backup dialog with `copy` in place of the file copy, and `steps` once it shows.
  int RunBackup(CDlgBackup::CopyFilesFn copy, std::function<void(CDlgBackup&)> steps) {
    CDlgBackup dialog(nullptr, AppProfile(), false, [] { return wxString(); }, {}, std::move(copy));
    dialog.CallAfter([&dialog, steps] { steps(dialog); });
    return dialog.ShowModal();
  }
  // The file copy, held until m_release is set; m_copying tells that it was reached.
  CDlgBackup::CopyFilesFn HeldCopy() {
    m_release = false;
    m_copying = false;
    return [this](const std::vector<FileCopyPair>& pairs, const std::function<void(const wxString&)>& before) {
      m_copying = true;
      EXPECT_TRUE(test::YieldUntil([this] { return m_release.load(); }));
      return CopyFileSet(pairs, before);
    };
  }
  static CAnimateCtrl& ClipOf(wxWindow& window, int id) {
    auto* clip = dynamic_cast<CAnimateCtrl*>(window.FindWindow(id));
    EXPECT_NE(clip, nullptr);
    return *clip;
  }
  static void Click(wxWindow& dialog, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    dialog.FindWindow(id)->GetEventHandler()->ProcessEvent(click);
  }

  std::string m_backup;
  std::atomic<bool> m_release = false;
  std::atomic<bool> m_copying = false;
};

TEST_F(ClipWindows, ConnectWindowLoopsItsClip) {
  for (const auto& form : kForms) {
    SCOPED_TRACE(form.name);
    WriteClip("Search.avi", form.form);
    auto* window = new SearchDlg(nullptr, SearchAnimationPath());
    CAnimateCtrl& clip = ClipOf(*window, SearchDlg::IDC_ANIMATION);
    ASSERT_TRUE(clip.IsOpen());
    EXPECT_TRUE(clip.IsPlaying());
    EXPECT_EQ(clip.GetSize(), wxSize(kWidth, kHeight));
    const auto [first, second] = TwoFrames(*window, clip, std::string("shell-connect-clip-") + form.name);
    EXPECT_EQ(PixelsOtherThanTheFrame(first, false), 0) << first.frame;
    EXPECT_EQ(PixelsOtherThanTheFrame(second, false), 0) << second.frame;
    EXPECT_FALSE(SamePixels(first.pixels, second.pixels));
    // It loops: past the last frame it starts again.
    EXPECT_TRUE(WaitUntil([&] { return clip.CurrentFrame() == kFrames - 1; }));
    EXPECT_TRUE(WaitUntil([&] { return clip.CurrentFrame() == 0; }));
    EXPECT_TRUE(clip.IsPlaying());
    window->Destroy();
    widgets::test::DispatchPending();
  }
}

TEST_F(ClipWindows, BackupDialogPlaysItsClipWhileCopyingAndStopsAfter) {
  for (const auto& form : kForms) {
    SCOPED_TRACE(form.name);
    WriteClip("FileCopy.avi", form.form);
    const int result = RunBackup(HeldCopy(), [&](CDlgBackup& dialog) {
      CAnimateCtrl& clip = ClipOf(dialog, CDlgBackup::IDC_ANIMATION);
      EXPECT_FALSE(clip.IsOpen());  // until a copy starts
      // Runs while the copy waits: the clip moves, the dialog takes no input.
      wxTheApp->CallAfter([&] {
        EXPECT_TRUE(WaitUntil([&] { return m_copying.load(); }));
        EXPECT_TRUE(clip.IsPlaying());
        EXPECT_FALSE(dialog.FindWindow(wxID_OK)->IsEnabled());
        EXPECT_FALSE(dialog.FindWindow(wxID_CANCEL)->IsEnabled());
        const auto [first, second] = TwoFrames(dialog, clip, std::string("shell-backup-clip-") + form.name);
        EXPECT_EQ(PixelsOtherThanTheFrame(first, true), 0) << first.frame;
        EXPECT_EQ(PixelsOtherThanTheFrame(second, true), 0) << second.frame;
        EXPECT_FALSE(SamePixels(first.pixels, second.pixels));
        // Closing is refused while the files are copied.
        EXPECT_FALSE(dialog.Close());
        EXPECT_TRUE(dialog.IsModal());
        m_release = true;
      });
      Click(dialog, wxID_OK);
      // The copy has ended: the clip is stopped and closed.
      EXPECT_TRUE(m_release.load());
      EXPECT_FALSE(clip.IsPlaying());
      EXPECT_FALSE(clip.IsOpen());
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(test::ReadFileBytes(m_backup + "InsuRate.dat"), "rates");
    EXPECT_TRUE(m_messages.Texts().empty());
  }
}

// The program's own clips, as the demo writes them, in their windows.
TEST_F(ClipWindows, ProgramClipsInTheirWindows) {
  wxString error;
  ASSERT_TRUE(config::WriteDemoClips(wxString::FromUTF8(Data("avi/")), error)) << error;
  auto* window = new SearchDlg(nullptr, SearchAnimationPath());
  window->SetStatusText("Connecting... 06%");
  CAnimateCtrl& search = ClipOf(*window, SearchDlg::IDC_ANIMATION);
  ASSERT_TRUE(search.IsOpen());
  EXPECT_TRUE(WaitUntil([&] { return search.CurrentFrame() >= 5; }));
  CaptureClip(*window, search, "shell-connect-program-clip");
  window->Destroy();
  widgets::test::DispatchPending();

  RunBackup(HeldCopy(), [&](CDlgBackup& dialog) {
    CAnimateCtrl& clip = ClipOf(dialog, CDlgBackup::IDC_ANIMATION);
    wxTheApp->CallAfter([&] {
      EXPECT_TRUE(WaitUntil([&] { return clip.CurrentFrame() >= 6; }));
      CaptureClip(dialog, clip, "shell-backup-program-clip");
      EXPECT_FALSE(ShowsNothing(clip));
      m_release = true;
    });
    Click(dialog, wxID_OK);
  });
}

// A copy that fails leaves the dialog open: its clip stopped and the control empty.
TEST_F(ClipWindows, BackupClipStopsWhenTheCopyFails) {
  WriteClip("FileCopy.avi", ClipForm::kRle8);
  const auto failing = [](const std::vector<FileCopyPair>&, const std::function<void(const wxString&)>&) {
    FileSetCopyResult result;
    result.ok = false;
    result.failedPath = "/backup/InsuRate.dat";
    result.error = ENOSPC;
    return result;
  };
  RunBackup(failing, [](CDlgBackup& dialog) {
    Click(dialog, wxID_OK);
    EXPECT_TRUE(dialog.IsModal());
    CAnimateCtrl& clip = ClipOf(dialog, CDlgBackup::IDC_ANIMATION);
    EXPECT_FALSE(clip.IsPlaying());
    EXPECT_FALSE(clip.IsOpen());
    EXPECT_TRUE(dialog.FindWindow(wxID_OK)->IsEnabled());
    ASSERT_TRUE(widgets::test::WaitForPaint({&dialog}));
    const wxImage picture = widgets::test::CaptureWindow(&dialog).ConvertToImage();
    widgets::test::SaveScreenshot(wxBitmap(picture), "shell-backup-after-failed-copy");
    EXPECT_TRUE(ShowsNothing(clip));
    dialog.EndModal(wxID_CANCEL);
  });
  ASSERT_EQ(m_messages.Messages().size(), 1u);
  EXPECT_EQ(m_messages.Messages()[0].caption, "/backup/InsuRate.dat");
}

// A clip cut short: the control stays empty, the window and its text show, and nothing
// is said about it.
TEST_F(ClipWindows, CutClipLeavesTheControlEmptyWithoutAWord) {
  LoggedErrors logged;
  WriteClip("Search.avi", ClipForm::kRle8, true);
  WriteClip("FileCopy.avi", ClipForm::kRle8, true);
  auto* window = new SearchDlg(nullptr, SearchAnimationPath());
  window->SetStatusText("Connecting... 06%");
  CAnimateCtrl& clip = ClipOf(*window, SearchDlg::IDC_ANIMATION);
  EXPECT_FALSE(clip.IsOpen());
  EXPECT_EQ(clip.LastError(), widgets::ClipError::Damaged);
  ASSERT_TRUE(widgets::test::WaitForPaint({window}));
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(window->StatusText(), "Connecting... 06%");
  widgets::test::SaveScreenshot(widgets::test::CaptureWindow(window), "shell-connect-cut-clip");
  window->Destroy();
  widgets::test::DispatchPending();

  EXPECT_EQ(RunBackup(HeldCopy(), [&](CDlgBackup& dialog) {
              CAnimateCtrl& clip = ClipOf(dialog, CDlgBackup::IDC_ANIMATION);
              wxTheApp->CallAfter([&] {
                EXPECT_FALSE(clip.IsOpen());
                EXPECT_FALSE(clip.IsPlaying());
                ASSERT_TRUE(widgets::test::WaitForPaint({&dialog}));
                widgets::test::SaveScreenshot(widgets::test::CaptureWindow(&dialog), "shell-backup-cut-clip");
                EXPECT_TRUE(ShowsNothing(clip));
                m_release = true;
              });
              Click(dialog, wxID_OK);
            }),
            wxID_OK);
  EXPECT_EQ(test::ReadFileBytes(m_backup + "InsuRate.dat"), "rates");
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_EQ(logged.Count(), 0);
}

}  // namespace
}  // namespace vigil
