// The widget window classes in real windows under X: button layout and tips, the
// colour static's font and fitting, hyperlink clicks, DIB painting and the preview
// panel, window-hook chains and item tips on a report list.
#include "bmp_builder.h"
#include "fake_program.h"
#include "gui_test_support.h"
#include "test_support.h"
#include "widgets/bitmap_button.h"
#include "widgets/colour_static.h"
#include "widgets/dib_paint.h"
#include "widgets/hook_wnd.h"
#include "widgets/icon_resources.h"
#include "widgets/item_tip.h"
#include "widgets/preview_file_dialog.h"
#include "widgets/static_hyperlink.h"

#include <gtest/gtest.h>
#include <wx/filename.h>
#include <wx/settings.h>

#include <set>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/anidecod.h>
#include <wx/app.h>
#include <wx/imaggif.h>
#include <wx/quantize.h>
#include <wx/wfstream.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/timer.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

namespace vigil::widgets {

void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

// A shown frame that is deleted after each test. Deleted at once rather than through
// Destroy(): Destroy() leaves the frame alive until the next idle time, and a paint still
// pending then would reach a child whose drawer (a local of the test) is already gone.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_frame = new wxFrame(nullptr, wxID_ANY, "test", wxDefaultPosition, wxSize(500, 400));
    m_frame->Show();
  }
  void TearDown() override {
    delete m_frame;
    test::DispatchPending();
  }
  wxFrame* m_frame = nullptr;
};

TEST_F(WindowTest, ButtonPlacesIconAndCaption) {
  auto* button = new COXBitmapButton(m_frame, wxID_OK, "OK", wxPoint(10, 10), wxSize(100, 50));
  ASSERT_TRUE(button->SetIconImage("ok"));
  button->SetClientSize(100, 50);
  ASSERT_EQ(button->GetImageList().size(), 3u);
  const ButtonLayout layout = button->GetLayout(false);
  EXPECT_EQ(layout.image, (Rect{5, 9, 37, 41}));
  EXPECT_EQ(layout.caption.left, 42);
  EXPECT_EQ(layout.caption.right, 93);
  const ButtonLayout pressed = button->GetLayout(true);
  EXPECT_EQ(pressed.image, (Rect{7, 11, 39, 43}));

  // The grey entry holds only grey levels.
  const wxImage grey = button->GetImageList()[1].ConvertToImage();
  const unsigned char* p = grey.GetData();
  for (int i = 0; i < grey.GetWidth() * grey.GetHeight(); ++i, p += 3) {
    ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << "pixel " << i;
  }
}

// Buttons smaller than their margins paint without drawing outside or tripping the
// toolkit (a failed toolkit assertion fails the test).
TEST_F(WindowTest, TinyButtonsPaint) {
  std::vector<wxWindow*> buttons;
  for (wxSize size : {wxSize(100, 10), wxSize(10, 10), wxSize(3, 40), wxSize(1, 1)}) {
    auto* button = new COXBitmapButton(m_frame, wxID_ANY, "Caption", wxPoint(0, 0), size);
    ASSERT_TRUE(button->SetIconImage("ok"));
    button->SetClientSize(size);
    const ButtonLayout layout = button->GetLayout(false);
    for (const Rect& r : {layout.image, layout.caption}) {
      if (r.IsEmpty()) continue;
      EXPECT_GE(r.left, 0);
      EXPECT_GE(r.top, 0);
    }
    buttons.push_back(button);
  }
  EXPECT_TRUE(test::WaitForPaint(buttons));
}

TEST_F(WindowTest, MissingIconLeavesNoImage) {
  auto* button = new COXBitmapButton(m_frame, wxID_ANY, "X", wxPoint(0, 0), wxSize(80, 40));
  ASSERT_TRUE(button->SetIconImage("ok"));
  EXPECT_FALSE(button->SetIconImage(1));
  EXPECT_TRUE(button->GetImageList().empty());
}

TEST_F(WindowTest, SizeToContentFitsIconAndCaption) {
  auto* button = new COXBitmapButton(m_frame, wxID_ANY, "Fitted", wxPoint(0, 0), wxSize(20, 20));
  ASSERT_TRUE(button->SetIconImage("ok", true));
  const wxSize text = button->GetTextExtent("Fitted");
  EXPECT_EQ(button->GetClientSize(), wxSize(32 + 10 + text.x + 7, std::max(42, text.y + 12)));
}

TEST_F(WindowTest, TipTravelsInTheWindowText) {
  auto* button = new COXBitmapButton(m_frame, wxID_ANY, "Save", wxPoint(0, 0), wxSize(80, 40));
  button->EnableTipControl(true);
  EXPECT_EQ(button->GetToolTip(), nullptr);  // no tip part yet
  button->SetTipText("Save the user");
  EXPECT_EQ(button->GetLabel(), "Save\nSave the user");
  ASSERT_NE(button->GetToolTip(), nullptr);
  EXPECT_EQ(button->GetToolTip()->GetTip(), "Save the user");
  button->SetLabel("Store\nOther tip\nignored");
  EXPECT_EQ(button->GetCaption(), "Store");
  EXPECT_EQ(button->GetToolTip()->GetTip(), "Other tip");
  button->SetLabel("Store");
  EXPECT_EQ(button->GetToolTip(), nullptr);
  button->SetTipText("");
  EXPECT_EQ(button->GetLabel(), "Store");
}

TEST_F(WindowTest, KeyboardClickReachesTheParentOnlyWhenEnabled) {
  auto* button = new COXBitmapButton(m_frame, 1234, "Go", wxPoint(0, 0), wxSize(80, 40));
  int clicks = 0;
  m_frame->Bind(wxEVT_BUTTON, [&](wxCommandEvent& e) { clicks += e.GetId() == 1234; });
  wxKeyEvent space(wxEVT_KEY_DOWN);
  space.m_keyCode = WXK_SPACE;
  button->GetEventHandler()->ProcessEvent(space);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->SetButtonEnabled(false));
  button->GetEventHandler()->ProcessEvent(space);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(button->SetButtonEnabled(true));  // it was disabled before
  EXPECT_TRUE(button->IsButtonEnabled());
}

// Writes a three-frame 24 x 24 GIF clip named `name`.gif into `folder`.
void WriteClip(const std::string& folder, const std::string& name) {
  wxImageArray frames;
  for (unsigned char level : {40, 120, 200}) {
    wxImage frame(24, 24);
    frame.SetRGB(wxRect(0, 0, 24, 24), level, 255 - level, 90);
    wxQuantize::Quantize(frame, frame, 16);  // GIF frames need a palette
    frames.Add(frame);
  }
  wxFileOutputStream out(wxString::FromUTF8(folder + "/" + name + ".gif"));
  ASSERT_TRUE(wxGIFHandler().SaveAnimation(frames, &out, false, 50));
}

TEST_F(WindowTest, ClipPlaysOncePerVisit) {
  vigil::test::TempDir icons;
  WriteClip(icons.Path(), "1373");
  auto* button = new COXBitmapButton(m_frame, wxID_ANY, "Download", wxPoint(0, 0), wxSize(140, 50));
  ASSERT_TRUE(button->SetIconImage("ok"));

  setenv("VIGIL_WIDGET_ICONS", icons.Path().c_str(), 1);
  EXPECT_FALSE(button->SetAviImage(1374));          // no such clip: the icon stays
  EXPECT_EQ(button->GetImageList().size(), 3u);
  ASSERT_TRUE(button->SetAviImage(1373));
  unsetenv("VIGIL_WIDGET_ICONS");
  EXPECT_TRUE(button->GetImageList().empty());
  wxGenericAnimationCtrl* clip = button->GetAnimationCtrl();
  ASSERT_NE(clip, nullptr);
  const Rect image = button->GetLayout(false).image;
  EXPECT_EQ(image.Width(), 26);  // clip size + 2
  EXPECT_EQ(image.Height(), 26);

  auto move = [&](wxPoint at, bool leaving = false) {
    wxMouseEvent event(leaving ? wxEVT_LEAVE_WINDOW : wxEVT_MOTION);
    event.SetPosition(at);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
  };
  move(wxPoint(70, 25));
  EXPECT_TRUE(button->IsMouseOver());
  EXPECT_TRUE(clip->IsPlaying());
  clip->Stop();
  move(wxPoint(72, 26));  // still inside: not played again
  EXPECT_FALSE(clip->IsPlaying());
  move(wxPoint(300, 300), true);
  EXPECT_FALSE(button->IsMouseOver());
  move(wxPoint(70, 25));  // back again: plays again
  EXPECT_TRUE(clip->IsPlaying());

  // An icon replaces the clip.
  ASSERT_TRUE(button->SetIconImage("ok"));
  EXPECT_EQ(button->GetAnimationCtrl(), nullptr);
}

// The confirm clip is drawn on the button's own face: the clip's background colour (its
// first frame's top left pixel, white in the program's clip) shows the face behind it,
// while the clip's drawing keeps its colours.
TEST_F(WindowTest, ClipShowsTheButtonFaceBehindItsBackground) {
  auto* button = new COXBitmapButton(m_frame, wxID_OK, "OK", wxPoint(10, 10));
  ASSERT_TRUE(button->SetAviImage(1373, wxString(), true));
  wxGenericAnimationCtrl* clip = button->GetAnimationCtrl();
  ASSERT_NE(clip, nullptr);
  const wxImage first = clip->GetAnimation().GetFrame(0);
  const wxColour key(first.GetRed(0, 0), first.GetGreen(0, 0), first.GetBlue(0, 0));
  ASSERT_TRUE(test::WaitForPaint({button, clip}));
  const wxRect at = clip->GetRect();
  wxImage shown;
  // The face beside the clip, on the clip's top row: the colour its background takes.
  wxColour face;
  const auto drawnOnFace = [&] {
    shown = test::CaptureWindow(button).ConvertToImage();
    face = wxColour(shown.GetRed(at.x - 3, at.y), shown.GetGreen(at.x - 3, at.y), shown.GetBlue(at.x - 3, at.y));
    const wxColour corner(shown.GetRed(at.x, at.y), shown.GetGreen(at.x, at.y), shown.GetBlue(at.x, at.y));
    return corner == face;
  };
  EXPECT_TRUE(test::WaitUntil(drawnOnFace)) << "face " << face.GetAsString(wxC2S_HTML_SYNTAX);
  test::SaveScreenshot(test::CaptureWindow(button), "clip-button-on-face");
  ASSERT_NE(face, key) << "the face has the clip's background colour: nothing to tell apart";
  // No pixel of the clip's area keeps the background colour; its drawing is there.
  int keyPixels = 0;
  std::set<uint32_t> colours;
  for (int y = at.GetTop(); y <= at.GetBottom(); ++y)
    for (int x = at.GetLeft(); x <= at.GetRight(); ++x) {
      keyPixels += wxColour(shown.GetRed(x, y), shown.GetGreen(x, y), shown.GetBlue(x, y)) == key;
      colours.insert(uint32_t{shown.GetRed(x, y)} << 16 | uint32_t{shown.GetGreen(x, y)} << 8 | shown.GetBlue(x, y));
    }
  EXPECT_EQ(keyPixels, 0);
  EXPECT_GE(colours.size(), 4u);
}

TEST_F(WindowTest, ColourStaticKeepsAndReplacesItsFont) {
  auto* label = new COXStatic;
  ASSERT_TRUE(label->Create("Holder", SS_LEFT, wxRect(5, 5, 200, 30), m_frame, wxID_ANY));
  wxFont font;
  ASSERT_TRUE(label->QueryTextFont(&font));
  EXPECT_EQ(font, m_frame->GetFont());
  font.SetNumericWeight(font.GetNumericWeight() + 200);
  ASSERT_TRUE(label->CreateTextFont(&font, true));
  wxFont back;
  label->QueryTextFont(&back);
  EXPECT_EQ(back.GetNumericWeight(), font.GetNumericWeight());
  EXPECT_FALSE(label->CreateTextFont(&wxNullFont, true));
  EXPECT_FALSE(label->QueryTextFont(&back));
  EXPECT_TRUE(label->CreateTextFont(nullptr, true));

  // A non-text style takes no font.
  auto* icon = new COXStatic;
  icon->Create("", SS_ICON, wxRect(5, 40, 32, 32), m_frame, wxID_ANY);
  EXPECT_FALSE(icon->QueryTextFont(&back));
}

// Only the text kinds of the low style byte, with no further bit there, get the own
// font and fitting; bits above the low byte do not count. A plain static has no tip.
TEST_F(WindowTest, ColourStaticTextStyles) {
  struct Case {
    uint32_t style;
    bool text;
  };
  const Case cases[] = {
      {SS_LEFT, true},          {SS_CENTER, true},        {SS_RIGHT, true},
      {SS_LEFTNOWORDWRAP, true}, {SS_SIMPLE, true},       {SS_LEFT | SS_NOTIFY, true},
      {SS_CENTER | SS_CENTERIMAGE, true},                 {SS_LEFT | SS_NOPREFIX, false},
      {SS_ICON, false},         {SS_BITMAP, false},       {0x7, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsTextStyle(c.style), c.text) << std::hex << c.style;
    auto* label = new COXStatic;
    label->SetFitToText(true);
    ASSERT_TRUE(label->Create("a text", c.style, wxRect(10, 10, 300, 40), m_frame, wxID_ANY));
    wxFont font;
    EXPECT_EQ(label->QueryTextFont(&font), c.text) << std::hex << c.style;
    // Fitting shrinks a text style's window to its text and leaves the others alone.
    EXPECT_EQ(label->GetSize().x < 300, c.text) << std::hex << c.style;
    EXPECT_EQ(label->GetToolTip(), nullptr) << std::hex << c.style;
    label->Destroy();
  }
}

TEST_F(WindowTest, FittingGrowsFromTheAlignmentAnchor) {
  struct Case {
    uint32_t style;
    const char* anchor;
  };
  for (const Case& c : {Case{SS_LEFT, "left"}, Case{SS_RIGHT, "right"}, Case{SS_CENTER, "centre"}}) {
    auto* label = new COXStatic;
    label->SetFitToText(true);
    ASSERT_TRUE(label->Create("ab", c.style, wxRect(100, 50, 200, 40), m_frame, wxID_ANY));
    const wxRect before = label->GetRect();
    label->SetLabel("a much longer text than before");
    const wxRect after = label->GetRect();
    const int width = label->GetTextExtent("a much longer text than before").x;
    EXPECT_EQ(after.width, width) << c.anchor;
    if (c.style == SS_LEFT) {
      EXPECT_EQ(after.x, before.x) << c.anchor;
    }
    if (c.style == SS_RIGHT) {
      EXPECT_EQ(after.GetRight(), before.GetRight()) << c.anchor;
    }
    if (c.style == SS_CENTER) {
      EXPECT_LE(std::abs((after.x + after.width / 2) - (before.x + before.width / 2)), 1) << c.anchor;
    }
    label->Destroy();
  }
}

// A fitting static given another size (by a sizer, say) fits itself to its text again;
// without fitting it keeps the size given and records it.
TEST_F(WindowTest, ResizedStaticFitsAgain) {
  auto* fitted = new COXStatic;
  fitted->SetFitToText(true);
  ASSERT_TRUE(fitted->Create("fitted", SS_LEFT, wxRect(10, 10, 200, 40), m_frame, wxID_ANY));
  const wxSize text = fitted->GetTextExtent("fitted");
  EXPECT_EQ(fitted->GetSize(), text);
  fitted->SetSize(wxSize(300, 50));
  EXPECT_EQ(fitted->GetSize(), text);

  auto* plain = new COXStatic;
  ASSERT_TRUE(plain->Create("plain", SS_LEFT, wxRect(10, 60, 200, 40), m_frame, wxID_ANY));
  plain->SetSize(wxSize(300, 50));
  EXPECT_EQ(plain->GetSize(), wxSize(300, 50));
  plain->FitToText();  // fitting off: back to the recorded rectangle, the last size given
  EXPECT_EQ(plain->GetRect(), wxRect(10, 60, 300, 50));
}

TEST_F(WindowTest, HyperlinkTurnsVisitedOnlyOnSuccess) {
  test::FakeProgram xdgOpen("xdg-open");
  auto* link = new COXStaticHyperLink;
  ASSERT_TRUE(link->Create("https://example.org/a", SS_LEFT, wxRect(5, 5, 300, 30), m_frame,
                           wxID_ANY));
  wxFont font;
  ASSERT_TRUE(link->QueryTextFont(&font));
  EXPECT_TRUE(font.GetUnderlined());
  EXPECT_EQ(link->GetToolTipText(), "https://example.org/a");

  // Whether a link, having repainted by itself (after its creation, or because a click
  // invalidated it), shows `colour` and not `other`.
  auto repaintsIn = [&](wxWindow* window, uint32_t colour, uint32_t other) {
    auto holds = [&] {
      std::set<uint32_t> seen;
      const wxImage image = test::CaptureWindow(window).ConvertToImage();
      const unsigned char* p = image.GetData();
      for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, p += 3) {
        seen.insert(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
      }
      return seen.count(colour) && !seen.count(other);
    };
    return test::WaitForPaint({window}, false) && test::WaitUntil(holds);
  };
  const uint32_t blue = 0x0000FF, purple = 0x800080;
  EXPECT_TRUE(repaintsIn(link, blue, purple));

  // An empty action file opens the caption.
  link->OnLinkClicked();
  EXPECT_EQ(xdgOpen.WaitForArguments(), "https://example.org/a\n");
  EXPECT_TRUE(link->IsVisited());
  EXPECT_TRUE(repaintsIn(link, purple, blue));
  EXPECT_EQ(link->GetAction().GetFile(), "");

  auto* broken = new COXStaticHyperLink;
  broken->Create("missing", SS_LEFT, wxRect(5, 40, 300, 30), m_frame, wxID_ANY);
  broken->AssignAction(COXHyperLinkAction::ID_HLACTION_OPEN, "/no/such/folder/file.txt", "", "",
                       1, wxEVT_NULL, nullptr);
  EXPECT_EQ(broken->GetToolTipText(), "/no/such/folder/file.txt");
  vigil::test::MessageRecorder messages;
  broken->OnLinkClicked();
  EXPECT_FALSE(broken->IsVisited());
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"The specified path was not found."});
  EXPECT_TRUE(repaintsIn(broken, blue, purple));
}

wxDEFINE_EVENT(EVT_TEST_BROADCAST, HyperLinkUserEvent);
wxDEFINE_EVENT(EVT_TEST_LINK_RUN, HyperLinkUserEvent);

// A link runs its action when the button goes down on it, once per click: a double
// click runs it once (its second press is the double click), a press that ends outside
// the link has run it, and a release on the link after a press elsewhere runs nothing.
TEST_F(WindowTest, HyperlinkRunsOnThePressOncePerClick) {
  int runs = 0;
  wxEvtHandler recipient;
  recipient.Bind(EVT_TEST_LINK_RUN, [&](HyperLinkUserEvent& event) {
    ++runs;
    event.SetResult(1);
  });
  auto* link = new COXStaticHyperLink;
  ASSERT_TRUE(link->Create("run me", SS_LEFT, wxRect(20, 20, 300, 30), m_frame, wxID_ANY));
  link->AssignAction(COXHyperLinkAction::ID_HLACTION_USERDEFINED, "", "", "", 1, EVT_TEST_LINK_RUN, &recipient);
  ASSERT_TRUE(test::WaitForPaint({link}));
  const wxPoint inside(link->GetClientSize().x / 2, link->GetClientSize().y / 2);
  const wxPoint outside(link->GetClientSize().x + 40, inside.y);
  auto send = [&](wxEventType type, const wxPoint& at) {
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.SetLeftDown(type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK);
    event.SetEventObject(link);
    link->GetEventHandler()->ProcessEvent(event);
  };
  struct Step {
    wxEventType type;
    bool inside;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int runs;
  };
  const Case cases[] = {
      {"click", {{wxEVT_LEFT_DOWN, true}, {wxEVT_LEFT_UP, true}}, 1},
      {"double click",
       {{wxEVT_LEFT_DOWN, true}, {wxEVT_LEFT_UP, true}, {wxEVT_LEFT_DCLICK, true}, {wxEVT_LEFT_UP, true}},
       1},
      {"press on the link, release outside", {{wxEVT_LEFT_DOWN, true}, {wxEVT_LEFT_UP, false}}, 1},
      {"release on the link only", {{wxEVT_LEFT_UP, true}}, 0},
  };
  for (const Case& c : cases) {
    runs = 0;
    for (const Step& step : c.steps) send(step.type, step.inside ? inside : outside);
    EXPECT_EQ(runs, c.runs) << c.name;
  }
  EXPECT_TRUE(link->IsVisited());

  // A real click of the pointer on the link's window.
  runs = 0;
  wxUIActionSimulator pointer;
  ASSERT_TRUE(pointer.MouseMove(link->ClientToScreen(inside)));
  ASSERT_TRUE(pointer.MouseClick());
  ASSERT_TRUE(test::WaitUntil([&] { return runs > 0; }));
  test::DispatchPending();
  EXPECT_EQ(runs, 1);
  // A real double click runs it once.
  runs = 0;
  ASSERT_TRUE(pointer.MouseDblClick());
  ASSERT_TRUE(test::WaitUntil([&] { return runs > 0; }));
  test::DispatchPending();
  EXPECT_EQ(runs, 1);
  test::SaveScreenshot(test::CaptureWindow(m_frame), "hyperlink_clicked");
}

// A broadcast user action is posted: the handler runs later and gets the action as it
// was run, even when the action has changed or gone by then.
TEST_F(WindowTest, BroadcastUserActionCarriesItsOwnCopy) {
  std::vector<std::string> seen;
  auto handler = [&](HyperLinkUserEvent& event) {
    seen.push_back(std::string(event.GetAction()->GetFile().utf8_str()));
  };
  wxTheApp->Bind(EVT_TEST_BROADCAST, handler);
  {
    COXHyperLinkAction action;
    action.Assign(COXHyperLinkAction::ID_HLACTION_USERDEFINED, "first run", "", "", 1,
                  EVT_TEST_BROADCAST, COXHyperLinkAction::Broadcast());
    EXPECT_TRUE(action.Run(false));
    EXPECT_TRUE(seen.empty());  // posted, not sent
    action.SetFile("changed after the run");
  }
  test::DispatchPending();
  wxTheApp->Unbind(EVT_TEST_BROADCAST, handler);
  EXPECT_EQ(seen, std::vector<std::string>{"first run"});
}

wxString SamplePicture() { return IconFolder() + "/sample.bmp"; }

// Colour of a pixel of a bitmap as 0xRRGGBB.
uint32_t PixelAt(const wxBitmap& bitmap, int x, int y) {
  const wxImage image = bitmap.ConvertToImage();
  return uint32_t{image.GetRed(x, y)} << 16 | uint32_t{image.GetGreen(x, y)} << 8 |
         image.GetBlue(x, y);
}

TEST(DibPaintTest, PreviewFitsThePictureIntoTheArea) {
  CPreviewDIB drawer;
  ASSERT_TRUE(drawer.SetPreviewFile(SamplePicture()));  // 64 x 40
  wxBitmap bitmap(100, 100, 24);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    drawer.DrawPreview(&dc, 0, 0, 100, 100);
  }
  // Not enlarged: drawn at (18, 30, 82, 70).
  EXPECT_EQ(PixelAt(bitmap, 50, 29), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(bitmap, 17, 50), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(bitmap, 18, 30) & 0xFF, 160u);  // the picture's blue level
  EXPECT_EQ(PixelAt(bitmap, 81, 69) & 0xFF, 160u);
  EXPECT_EQ(PixelAt(bitmap, 82, 70), 0xFFFFFFu);
  // Top-left of the picture is its last stored row: red 0, green 255.
  EXPECT_EQ(PixelAt(bitmap, 18, 30), 0x00FFA0u);

  EXPECT_FALSE(drawer.SetPreviewFile(IconFolder() + "/ok.svg"));
  EXPECT_TRUE(drawer.GetDIB().IsEmpty());
}

// Run-length encoded pictures are previewed as any other: 8 and 4 bits per pixel, 4 x 2
// pixels, the bottom row red then green, the top row blue, fitted unscaled into the
// middle of the area.
TEST(DibPaintTest, PreviewShowsRunLengthEncodedPictures) {
  vigil::test::TempDir dir;
  const struct {
    const char* name;
    uint32_t compression;
    uint16_t bits;
    std::string stream;
  } cases[] = {
      {"RLE8", 1, 8, std::string("\x02\x01\x02\x02\x00\x00\x04\x03\x00\x01", 10)},
      {"RLE4", 2, 4, std::string("\x02\x11\x02\x22\x00\x00\x04\x33\x00\x01", 10)},
  };
  for (const auto& c : cases) {
    test::BmpSpec spec;
    spec.width = 4;
    spec.height = 2;
    spec.bitCount = c.bits;
    spec.compression = c.compression;
    spec.clrUsed = 4;
    spec.colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    spec.pixels = c.stream;
    spec.sizeImage = uint32_t(c.stream.size());
    const std::string path = dir.File(std::string(c.name) + ".bmp");
    vigil::test::WriteFileBytes(path, test::BuildBmp(spec));

    CPreviewDIB drawer;
    ASSERT_TRUE(drawer.SetPreviewFile(wxString::FromUTF8(path))) << c.name;
    EXPECT_EQ(drawer.GetDIB().GetSize(), (Size{4, 2})) << c.name;
    wxBitmap bitmap(100, 100, 24);
    {
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      drawer.DrawPreview(&dc, 0, 0, 100, 100);
    }
    // Drawn at (48, 49, 52, 51).
    EXPECT_EQ(PixelAt(bitmap, 48, 49), 0x0000FFu) << c.name;
    EXPECT_EQ(PixelAt(bitmap, 51, 49), 0x0000FFu) << c.name;
    EXPECT_EQ(PixelAt(bitmap, 48, 50), 0xFF0000u) << c.name;
    EXPECT_EQ(PixelAt(bitmap, 50, 50), 0x00FF00u) << c.name;
    EXPECT_EQ(PixelAt(bitmap, 47, 50), 0xFFFFFFu) << c.name;
    EXPECT_EQ(PixelAt(bitmap, 52, 50), 0xFFFFFFu) << c.name;
  }
}

TEST(DibPaintTest, StretchesWhenSizesDiffer) {
  COXDIB dib;
  ASSERT_TRUE(dib.Read(SamplePicture()));
  wxBitmap bitmap(128, 80, 24);
  {
    wxMemoryDC dc(bitmap);
    EXPECT_EQ(PaintDIB(dib, dc, wxRect(0, 0, 128, 80), wxRect(0, 0, 64, 40)), 40);
  }
  EXPECT_EQ(PixelAt(bitmap, 0, 0), PixelAt(bitmap, 1, 1));  // one source pixel, 2 x 2
  COXDIB empty;
  wxMemoryDC dc(bitmap);
  EXPECT_EQ(PaintDIB(empty, dc, wxRect(0, 0, 10, 10), wxRect(0, 0, 10, 10)), 0);
}

// Painting maps the source rectangle onto the destination: pixel for pixel at equal
// sizes, stretched otherwise; source parts outside the bitmap paint nothing, and what is
// inside lands where it belongs.
TEST(DibPaintTest, SourceMapsOntoDestination) {
  // 4 x 2, a distinct colour per pixel; rows stored bottom row first.
  auto colour = [](int x, int y) { return uint32_t(0x102030 + x * 0x300000 + y * 0x000060); };
  test::BmpSpec picture;
  picture.width = 4;
  picture.height = 2;
  for (int y : {1, 0}) {
    for (int x = 0; x < 4; ++x) {
      const uint32_t c = colour(x, y);
      picture.pixels += {char(c & 0xFF), char((c >> 8) & 0xFF), char((c >> 16) & 0xFF)};
    }
  }
  const std::string bytes = test::BuildBmp(picture);
  MemoryByteSource source(bytes.data(), bytes.size());
  COXDIB dib;
  ASSERT_TRUE(dib.Read(source));

  struct Probe {
    wxPoint at;
    int x, y;  // source pixel expected there; x < 0: untouched (white)
  };
  struct Case {
    const char* name;
    wxRect dest, src;
    int rows;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"OneToOne", {10, 10, 4, 2}, {0, 0, 4, 2}, 2,
       {{{10, 10}, 0, 0}, {{13, 11}, 3, 1}, {{14, 10}, -1, 0}, {{9, 10}, -1, 0}}},
      {"Part", {10, 10, 2, 1}, {1, 1, 2, 1}, 1, {{{10, 10}, 1, 1}, {{11, 10}, 2, 1}}},
      {"Doubled", {0, 0, 8, 4}, {0, 0, 4, 2}, 2,
       {{{1, 1}, 0, 0}, {{7, 3}, 3, 1}, {{4, 2}, 2, 1}}},
      {"PartlyOutsideOneToOne", {0, 0, 4, 2}, {-2, -1, 4, 2}, 1,
       {{{0, 0}, -1, 0}, {{1, 1}, -1, 0}, {{3, 0}, -1, 0}, {{2, 1}, 0, 0}, {{3, 1}, 1, 0}}},
      {"PartlyOutsideDoubled", {0, 0, 8, 4}, {-2, 0, 4, 2}, 2,
       {{{3, 3}, -1, 0}, {{4, 0}, 0, 0}, {{7, 3}, 1, 1}}},
      {"Outside", {0, 0, 4, 2}, {10, 10, 4, 2}, 0, {{{0, 0}, -1, 0}}},
  };
  for (const Case& c : cases) {
    wxBitmap bitmap(20, 20, 24);
    {
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      EXPECT_EQ(PaintDIB(dib, dc, c.dest, c.src), c.rows) << c.name;
    }
    for (const Probe& p : c.probes) {
      const uint32_t expected = p.x < 0 ? 0xFFFFFFu : colour(p.x, p.y);
      EXPECT_EQ(PixelAt(bitmap, p.at.x, p.at.y), expected)
          << c.name << " at " << p.at.x << "," << p.at.y;
    }
  }
}

TEST_F(WindowTest, PreviewPanelFollowsFoldersAndTheCheckBox) {
  CPreviewDIB drawer;
  auto* panel = new CPreviewPanel(m_frame, &drawer);
  EXPECT_EQ(panel->GetPreviewRect().GetSize(), wxSize(102, 102));
  EXPECT_TRUE(panel->IsPreviewOn());

  panel->OnFolderChange();
  panel->OnFileNameChange(SamplePicture());  // first selection after a folder change
  EXPECT_TRUE(drawer.GetDIB().IsEmpty());
  panel->OnFileNameChange(SamplePicture());
  EXPECT_FALSE(drawer.GetDIB().IsEmpty());

  panel->SetPreview(false);
  panel->OnFolderChange();
  panel->OnFileNameChange(SamplePicture());
  panel->OnFileNameChange(SamplePicture());  // preview off: not read
  EXPECT_TRUE(drawer.GetDIB().IsEmpty());
}

// The check box switches the preview: off repaints the area empty, on repaints it at
// once with the picture read last.
TEST_F(WindowTest, PreviewCheckBoxRepaintsTheArea) {
  CPreviewDIB drawer;
  auto* panel = new CPreviewPanel(m_frame, &drawer);
  panel->SetSize(panel->GetMinSize());
  panel->OnFileNameChange(SamplePicture());
  auto* check = wxDynamicCast(panel->FindWindow(IDC_PREVIEW_CHECK), wxCheckBox);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->GetLabel(), "&Preview");
  EXPECT_TRUE(check->GetValue());
  // The colour at the middle of the area.
  auto centre = [&] {
    const wxImage image = test::CaptureWindow(panel).ConvertToImage();
    const wxRect r = panel->GetPreviewRect();
    return wxColour(image.GetRed(r.x + r.width / 2, r.y + r.height / 2),
                    image.GetGreen(r.x + r.width / 2, r.y + r.height / 2),
                    image.GetBlue(r.x + r.width / 2, r.y + r.height / 2));
  };
  // The panel repaints by itself (it is not invalidated here), and then shows `colour`.
  auto repaintsTo = [&](std::function<bool(const wxColour&)> shows) {
    return test::WaitForPaint({panel}, false) && test::WaitUntil([&] { return shows(centre()); });
  };
  const auto picture = [](const wxColour& c) { return std::abs(c.Blue() - 160) <= 4; };
  auto click = [&](bool on) {
    check->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, IDC_PREVIEW_CHECK);
    event.SetInt(on);
    event.SetEventObject(check);
    check->GetEventHandler()->ProcessEvent(event);
  };
  const wxColour background = panel->GetBackgroundColour();
  ASSERT_GT(std::abs(background.Blue() - 160), 8);
  EXPECT_TRUE(repaintsTo(picture));  // the sample picture
  click(false);
  EXPECT_FALSE(panel->IsPreviewOn());
  EXPECT_TRUE(repaintsTo([&](const wxColour& c) { return c == background; }));
  click(true);
  EXPECT_TRUE(repaintsTo(picture));
}

// The floor-plan editor's call: an open dialog with the classic flags 0x180C
// (hide read-only, no folder change, path and file must exist) and the default
// extension "jpg". With a default extension the dialog checks that the completed name
// exists itself: the toolkit would refuse the name as typed.
TEST_F(WindowTest, PreviewDialogTakesClassicFlags) {
  CPreviewDIB drawer;
  struct Case {
    bool open;
    long flags;
    const char* defExt;
    long expected;
  };
  const Case cases[] = {
      {true, 0x180C, "", wxFD_OPEN | wxFD_FILE_MUST_EXIST},
      {true, 0x180C, "jpg", wxFD_OPEN},
      {true, 0, "jpg", wxFD_OPEN},
      {false, 0x0002, "jpg", wxFD_SAVE | wxFD_OVERWRITE_PROMPT},  // overwrite prompt
      {false, 0x180C, "jpg", wxFD_SAVE},  // "must exist" means nothing to a save dialog
  };
  for (const Case& c : cases) {
    CPreviewFileDialog dialog(&drawer, c.open, c.defExt, "*.bmp;*.jpg", c.flags,
                              "Bitmap Files (*.bmp)|*.bmp|JPEG Files (*.jpg)|*.jpg||", m_frame);
    const long fd = wxFD_OPEN | wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_NO_FOLLOW |
                    wxFD_FILE_MUST_EXIST | wxFD_CHANGE_DIR | wxFD_PREVIEW | wxFD_MULTIPLE |
                    wxFD_SHOW_HIDDEN;
    EXPECT_EQ(dialog.GetWindowStyleFlag() & fd, c.expected) << std::hex << c.flags << " " << c.defExt;
  }
}

// The toolkit's own file chooser shows the preview panel whole: the "&Preview" check box
// and, below it, the sunken frame of the 100 x 100 area, drawn and not cut off.
TEST_F(WindowTest, ChooserShowsTheWholePreviewPanel) {
  CPreviewDIB drawer;
  CPreviewFileDialog dialog(&drawer, true, "jpg", "*.bmp;*.jpg", 0x180C,
                            "Bitmap Files (*.bmp)|*.bmp|JPEG Files (*.jpg)|*.jpg||", m_frame);
  wxSize panelSize, minSize;
  wxRect check, frame;
  wxImage pixels;
  dialog.CallAfter([&] {
    CPreviewPanel* panel = nullptr;
    // Shown once the chooser has given the panel its place.
    const bool shown = test::WaitUntil([&] {
      panel = dialog.GetPreviewPanel();
      return panel && panel->IsShownOnScreen();
    });
    if (shown && test::WaitForPaint({panel})) {
      panelSize = panel->GetSize();
      minSize = panel->GetMinSize();
      check = panel->FindWindow(IDC_PREVIEW_CHECK)->GetRect();
      frame = panel->GetPreviewRect();
      pixels = test::CaptureWindow(panel).ConvertToImage();
      test::SaveScreenshot(wxBitmap(test::ReadScreen(wxGetX11Display(), wxRect(wxGetDisplaySize())), 24),
                           "preview-file-dialog");
    }
    dialog.EndModal(wxID_CANCEL);
  });
  EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
  ASSERT_TRUE(pixels.IsOk()) << "the chooser never showed the panel";
  // The whole panel: as large as it asks to be, the check box and the frame inside it.
  ASSERT_GE(panelSize.x, minSize.x);
  ASSERT_GE(panelSize.y, minSize.y);
  EXPECT_EQ(frame.GetSize(), wxSize(102, 102));
  const wxRect inside(panelSize);
  EXPECT_TRUE(inside.Contains(check)) << check.x << "," << check.y << " " << check.width << "x" << check.height;
  EXPECT_TRUE(inside.Contains(frame));
  EXPECT_GE(check.width, 40);
  EXPECT_LE(check.GetBottom(), frame.GetTop());
  // The frame drawn: its shadow edge along the top and the left.
  const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW);
  int shadowPixels = 0;
  for (int x = frame.GetLeft(); x <= frame.GetRight(); ++x)
    shadowPixels += wxColour(pixels.GetRed(x, frame.GetTop()), pixels.GetGreen(x, frame.GetTop()),
                             pixels.GetBlue(x, frame.GetTop())) == shadow;
  for (int y = frame.GetTop(); y <= frame.GetBottom(); ++y)
    shadowPixels += wxColour(pixels.GetRed(frame.GetLeft(), y), pixels.GetGreen(frame.GetLeft(), y),
                             pixels.GetBlue(frame.GetLeft(), y)) == shadow;
  EXPECT_GE(shadowPixels, 200);
  // The check box drawn: more than one colour where it stands.
  std::set<uint32_t> colours;
  for (int y = check.GetTop(); y <= check.GetBottom(); ++y)
    for (int x = check.GetLeft(); x <= check.GetRight(); ++x)
      colours.insert(uint32_t{pixels.GetRed(x, y)} << 16 | uint32_t{pixels.GetGreen(x, y)} << 8 | pixels.GetBlue(x, y));
  EXPECT_GT(colours.size(), 2u);
}

// A name chosen without an extension is completed with the default extension; an open
// dialog takes a file that exists under the name as typed as it is.
TEST(PreviewDialogTest, NamesWithoutAnExtensionGetTheDefaultOne) {
  vigil::test::TempDir dir;
  const wxString folder = wxString::FromUTF8(dir.File("plans.v2")) + "/";
  ASSERT_TRUE(wxFileName::Mkdir(folder));
  vigil::test::WriteFileBytes((folder + "notes").ToStdString(), "x");
  struct Case {
    const char* name;
    const char* defExt;
    bool keepExisting;
    const char* completed;
  } cases[] = {
      {"plan", "jpg", true, "plan.jpg"},     {"plan.bmp", "jpg", true, "plan.bmp"},
      {"notes", "jpg", true, "notes"},       {"notes", "jpg", false, "notes.jpg"},
      {"plan", "", true, "plan"},            {"Plan.JPG", "jpg", false, "Plan.JPG"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WithDefaultExtension(folder + c.name, c.defExt, c.keepExisting), folder + c.completed)
        << c.name << " " << c.defExt << " " << c.keepExisting;
  EXPECT_EQ(WithDefaultExtension(wxString(), "jpg", true), wxString());
}

TEST(PreviewDialogTest, ClassicFilterBecomesWxFilter) {
  EXPECT_EQ(FileDialogFilter("Bitmap Files (*.bmp)|*.bmp|JPEG Files (*.jpg)|*.jpg||"),
            "Bitmap Files (*.bmp)|*.bmp|JPEG Files (*.jpg)|*.jpg");
}

// A hook that records the events it sees into a shared log.
class RecordingHook : public COXHookWnd {
 public:
  RecordingHook(std::vector<std::string>* log, std::string name) : m_log(log), m_name(name) {}

 protected:
  void HandleMessage(wxEvent& event) override {
    m_log->push_back(m_name);
    COXHookWnd::HandleMessage(event);
  }

 private:
  std::vector<std::string>* m_log;
  std::string m_name;
};

TEST_F(WindowTest, HookChainOrderAndDetaching) {
  auto* window = new wxWindow(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(50, 50));
  std::vector<std::string> log;
  window->Bind(wxEVT_MOTION, [&](wxMouseEvent&) { log.push_back("window"); });
  auto move = [&] {
    log.clear();
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(motion);
    return log;
  };
  using Log = std::vector<std::string>;
  RecordingHook first(&log, "first"), second(&log, "second"), third(&log, "third");
  COXHookWndMap& map = COXHookWndMap::GetHookMap();

  first.AttachWindow(window);
  second.AttachWindow(window);
  EXPECT_EQ(map.LookupHook(window), &second);
  EXPECT_EQ(move(), (Log{"second", "first", "window"}));

  second.DetachWindow();  // the head
  EXPECT_EQ(map.LookupHook(window), &first);
  EXPECT_EQ(move(), (Log{"first", "window"}));

  second.AttachWindow(window);
  third.AttachWindow(window);
  second.DetachWindow();  // from the middle
  EXPECT_EQ(move(), (Log{"third", "first", "window"}));
  EXPECT_EQ(third.GetNextHook(), &first);

  third.DetachWindow();
  first.DetachWindow();
  EXPECT_EQ(map.LookupHook(window), nullptr);
  EXPECT_EQ(window->GetEventHandler(), window);
  EXPECT_EQ(move(), (Log{"window"}));
}

// The first mouse move after attaching, with the cursor over the window, posts the
// cursor-enter event once; later moves post nothing while the cursor stays inside.
TEST_F(WindowTest, HookPostsCursorEnterOnce) {
  auto* window = new wxWindow(m_frame, wxID_ANY, wxPoint(20, 20), wxSize(80, 60));
  ASSERT_TRUE(test::WaitForPaint({window}));
  int enters = 0;
  int leaves = 0;
  window->Bind(wxEVT_HOOK_CURSOR_ENTER, [&](wxCommandEvent&) { ++enters; });
  window->Bind(wxEVT_HOOK_CURSOR_LEAVE, [&](wxCommandEvent&) { ++leaves; });
  wxUIActionSimulator pointer;
  ASSERT_TRUE(pointer.MouseMove(window->GetScreenRect().GetPosition() + wxPoint(40, 30)));
  test::DispatchPending();
  ASSERT_EQ(wxFindWindowAtPoint(wxGetMousePosition()), window);

  std::vector<std::string> log;
  RecordingHook hook(&log, "hook");
  hook.AttachWindow(window);
  auto move = [&] {
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(motion);
    test::DispatchPending();
  };
  move();
  EXPECT_EQ(enters, 1);
  move();
  move();
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(leaves, 0);
  hook.DetachWindow();
}

TEST_F(WindowTest, DestroyingAWindowDetachesItsHooks) {
  auto* window = new wxWindow(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(50, 50));
  bool windowSawDestroy = false;
  window->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent& e) {
    windowSawDestroy |= e.GetEventObject() == window;
    e.Skip();
  });
  std::vector<std::string> log;
  RecordingHook first(&log, "first");
  auto second = std::make_unique<RecordingHook>(&log, "second");
  first.AttachWindow(window);
  second->AttachWindow(window);
  window->Destroy();
  EXPECT_TRUE(windowSawDestroy);
  EXPECT_FALSE(first.IsHooked());
  EXPECT_FALSE(second->IsHooked());
  EXPECT_EQ(COXHookWndMap::GetHookMap().LookupHook(window), nullptr);
  second.reset();  // nothing more to do
}

TEST_F(WindowTest, HookDestroyedWhileAttachedDetachesItself) {
  auto* window = new wxWindow(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(50, 50));
  std::vector<std::string> log;
  {
    RecordingHook hook(&log, "hook");
    hook.AttachWindow(window);
  }
  EXPECT_EQ(window->GetEventHandler(), window);
  EXPECT_EQ(COXHookWndMap::GetHookMap().LookupHook(window), nullptr);
}

class ItemTipTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    m_list = new wxListCtrl(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 200), wxLC_REPORT);
    m_list->AppendColumn("Name", wxLIST_FORMAT_LEFT, 60);
    m_list->AppendColumn("Card", wxLIST_FORMAT_RIGHT, 200);
    m_list->InsertItem(0, "A name far too long for its narrow column");
    m_list->SetItem(0, 1, "42");
    m_list->InsertItem(1, wxString('x', 400));
    m_list->SetItem(1, 1, "");
    m_tip.HookListControl(m_list);
    test::WaitForPaint({m_list});
  }
  void TearDown() override {
    m_tip.DetachWindow();
    WindowTest::TearDown();
  }
  // A point inside cell (row, column), in the item area's coordinates.
  wxPoint CellPoint(long row, int column) {
    wxRect rect;
    m_list->GetSubItemRect(row, column, rect);
    return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
  }

  wxListCtrl* m_list = nullptr;
  COXItemTip m_tip;
};

TEST_F(ItemTipTest, CutOffTextShowsTheWholeText) {
  const ItemTipInfo info = m_tip.Query(CellPoint(0, 0));
  EXPECT_EQ(info.result, ID_ITEMTIP_SHOW);
  EXPECT_EQ(info.item, 0);
  EXPECT_EQ(info.column, 0);
  EXPECT_EQ(info.text, "A name far too long for its narrow column");
  EXPECT_EQ(info.margin, 3);  // half the margin in column 0
  // The record's rectangle starts at the label's left edge (widened by 1) and is as
  // wide as the text; the tip window adds the margins when it is shown.
  wxClientDC dc(m_list);
  dc.SetFont(m_list->GetFont());
  const int width = dc.GetTextExtent(info.text).x;
  wxRect label;
  m_list->GetSubItemRect(0, 0, label, wxLIST_RECT_LABEL);
  EXPECT_EQ(info.rect.x, label.x - 1);
  EXPECT_EQ(info.rect.width, width);
  EXPECT_EQ(info.rect.y, label.y);
  EXPECT_EQ(info.rect.height, label.height);
}

TEST_F(ItemTipTest, CasesWithoutTip) {
  // Text that fits its cell.
  EXPECT_EQ(m_tip.Query(CellPoint(0, 1)).result, ID_ITEMTIP_NOTHING);
  // An empty cell.
  EXPECT_EQ(m_tip.Query(CellPoint(1, 1)).result, ID_ITEMTIP_NOTHING);
  // Below the last row.
  EXPECT_EQ(m_tip.Query(wxPoint(30, 190)).result, ID_ITEMTIP_NO_CELL);
  // Right of the last column.
  wxRect row;
  m_list->GetItemRect(0, row);
  EXPECT_EQ(m_tip.Query(wxPoint(390, row.y + 2)).result, ID_ITEMTIP_NO_CELL);
}

TEST_F(ItemTipTest, LongTextIsCut) {
  const ItemTipInfo info = m_tip.Query(CellPoint(1, 0));
  EXPECT_EQ(info.result, ID_ITEMTIP_SHOW);
  EXPECT_EQ(info.text.length(), kItemTipTextMax);
}

TEST_F(ItemTipTest, OwnerMayChangeTheQuery) {
  m_list->Bind(wxEVT_ITEMTIP_QUERY, [](wxCommandEvent& event) {
    auto* info = static_cast<ItemTipInfo*>(event.GetClientData());
    info->text = "replaced";
  });
  EXPECT_EQ(m_tip.Query(CellPoint(0, 0)).text, "replaced");
}

// A real mouse move over the list's item area shows the tip over the cell, and a click
// on the tip hides it and reaches the list under it.
TEST_F(ItemTipTest, MouseMoveShowsTheTipAndClickPassesThrough) {
  m_frame->SetWindowStyleFlag(m_frame->GetWindowStyleFlag() | wxSTAY_ON_TOP);
  wxWindow* area = ListItemArea(m_list);
  ASSERT_NE(area, m_list);  // the generic list's item area
  const wxPoint screen = m_list->ClientToScreen(CellPoint(0, 0));
  wxMouseEvent motion(wxEVT_MOTION);
  motion.SetPosition(area->ScreenToClient(screen));
  motion.SetEventObject(area);
  area->GetEventHandler()->ProcessEvent(motion);

  COXItemTipWnd* tip = m_tip.GetTipWindow();
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(tip->IsShown());
  EXPECT_EQ(tip->GetText(), "A name far too long for its narrow column");
  EXPECT_TRUE(tip->GetScreenRect().Contains(screen));
  // The text with the halved margin of column 0 on both sides.
  EXPECT_EQ(tip->GetSize().x, m_list->GetTextExtent(tip->GetText()).x + 2 * 3);
  ASSERT_TRUE(test::WaitForPaint({tip}));
  const wxBitmap shot = test::CaptureWindow(tip);
  test::SaveScreenshot(test::CaptureWindow(m_frame), "item_tip");
  // The tip shows its text on the system's tooltip background: in the list's text colour,
  // or in the system's tooltip text colour where the list's would not stand out (a
  // dark theme's tooltips).
  EXPECT_GT(test::CountColours(shot), 2u) << "the text stands out";
  const wxImage image = shot.ConvertToImage();
  const wxColour background = wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK);
  const wxPoint inside(image.GetWidth() - 3, image.GetHeight() / 2);
  const wxColour shown(image.GetRed(inside.x, inside.y), image.GetGreen(inside.x, inside.y),
                       image.GetBlue(inside.x, inside.y));
  EXPECT_EQ(shown.GetRGB(), background.GetRGB())
      << shown.GetAsString(wxC2S_HTML_SYNTAX) << " " << background.GetAsString(wxC2S_HTML_SYNTAX);
  EXPECT_NE(background, m_list->GetBackgroundColour()) << "the test cannot tell the two apart";

  EXPECT_FALSE(m_list->GetItemState(0, wxLIST_STATE_SELECTED));
  wxMouseEvent click(wxEVT_LEFT_DOWN);
  click.SetPosition(tip->ScreenToClient(screen));
  click.SetLeftDown(true);
  tip->GetEventHandler()->ProcessEvent(click);
  EXPECT_FALSE(tip->IsShown());
  EXPECT_TRUE(m_list->GetItemState(0, wxLIST_STATE_SELECTED));
}

// A real click of each button on the tip: the tip hides, and the list under it gets the
// press and the release, although the pointer stays grabbed by the tip until the release.
TEST_F(ItemTipTest, RealClickOnTheTipReachesTheListWithItsRelease) {
  m_frame->SetWindowStyleFlag(m_frame->GetWindowStyleFlag() | wxSTAY_ON_TOP);
  wxWindow* area = ListItemArea(m_list);
  struct Case {
    int button;
    wxEventTypeTag<wxMouseEvent> down, up;
  };
  const Case cases[] = {{wxMOUSE_BTN_LEFT, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP},
                        {wxMOUSE_BTN_RIGHT, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP},
                        {wxMOUSE_BTN_MIDDLE, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP}};
  const wxPoint at = m_list->ClientToScreen(CellPoint(0, 0));
  wxUIActionSimulator pointer;
  ASSERT_TRUE(pointer.MouseMove(at));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    int downs = 0, ups = 0;
    auto countDown = [&](wxMouseEvent& e) { ++downs, e.Skip(); };
    auto countUp = [&](wxMouseEvent& e) { ++ups, e.Skip(); };
    area->Bind(c.down, countDown);
    area->Bind(c.up, countUp);
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(area->ScreenToClient(at));
    area->GetEventHandler()->ProcessEvent(motion);
    COXItemTipWnd* tip = m_tip.GetTipWindow();
    ASSERT_TRUE(tip && tip->IsShown());
    ASSERT_TRUE(tip->GetScreenRect().Contains(at));
    ASSERT_TRUE(test::WaitForPaint({tip}));
    ASSERT_TRUE(pointer.MouseClick(c.button));
    EXPECT_TRUE(test::WaitUntil([&] { return ups > 0; }));
    test::DispatchPending();
    EXPECT_FALSE(tip->IsShown());
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    area->Unbind(c.down, countDown);
    area->Unbind(c.up, countUp);
  }
  EXPECT_TRUE(m_list->GetItemState(0, wxLIST_STATE_SELECTED));
}

// A move over a cut-off cell shows the tip unless a button, Shift or Ctrl is held; Alt
// does not count.
TEST_F(ItemTipTest, MoveWithShiftOrCtrlShowsNoTip) {
  m_frame->SetWindowStyleFlag(m_frame->GetWindowStyleFlag() | wxSTAY_ON_TOP);
  wxWindow* area = ListItemArea(m_list);
  struct Case {
    const char* held;
    int modifiers;
    bool leftDown;
    bool shown;
  };
  const Case cases[] = {{"nothing", wxMOD_NONE, false, true},
                        {"Alt", wxMOD_ALT, false, true},
                        {"Shift", wxMOD_SHIFT, false, false},
                        {"Ctrl", wxMOD_RAW_CONTROL, false, false},
                        {"left button", wxMOD_NONE, true, false}};
  const wxPoint at = m_list->ClientToScreen(CellPoint(0, 0));
  for (const Case& c : cases) {
    COXItemTipWnd* tip = m_tip.GetTipWindow();
    ASSERT_NE(tip, nullptr);
    tip->HideTip();
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(area->ScreenToClient(at));
    motion.SetAltDown(c.modifiers & wxMOD_ALT);
    motion.SetShiftDown(c.modifiers & wxMOD_SHIFT);
    motion.SetRawControlDown(c.modifiers & wxMOD_RAW_CONTROL);
    motion.SetControlDown(c.modifiers & wxMOD_RAW_CONTROL);
    motion.SetLeftDown(c.leftDown);
    area->GetEventHandler()->ProcessEvent(motion);
    EXPECT_EQ(tip->IsShown(), c.shown) << c.held;
  }
}

TEST_F(ItemTipTest, ListOutsideReportViewShowsNothing) {
  for (long view : {wxLC_LIST, wxLC_ICON, wxLC_SMALL_ICON}) {
    m_list->SetWindowStyleFlag(view);
    EXPECT_EQ(m_tip.Query(wxPoint(5, 5)).result, ID_ITEMTIP_NOT_REPORT) << view;
  }
}

// Pointing at a row's icon in column 0 shows nothing; its label shows the tip.
TEST_F(ItemTipTest, IconOfTheFirstColumnIsNoLabel) {
  wxImageList images(16, 16);
  wxImage square(16, 16);
  square.SetRGB(wxRect(0, 0, 16, 16), 200, 30, 30);
  images.Add(wxBitmap(square));
  m_list->SetImageList(&images, wxIMAGE_LIST_SMALL);
  m_list->SetItemImage(0, 0);
  wxRect label;
  m_list->GetSubItemRect(0, 0, label, wxLIST_RECT_LABEL);
  ASSERT_GT(label.x, 8);
  EXPECT_EQ(m_tip.Query(wxPoint(label.x - 4, label.y + label.height / 2)).result,
            ID_ITEMTIP_OUTSIDE_LABEL);
  EXPECT_EQ(m_tip.Query(wxPoint(label.x + 4, label.y + label.height / 2)).result,
            ID_ITEMTIP_SHOW);
  m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

// A short text whose cell reaches past the list's right edge: the right-aligned text is
// partly outside the list, so the tip shows it although it fits its cell.
TEST_F(ItemTipTest, FittingTextPartlyOutsideTheListShowsTheTip) {
  m_list->AppendColumn("Note", wxLIST_FORMAT_RIGHT, 300);  // from 260 to 560 of 400
  m_list->AppendColumn("Left", wxLIST_FORMAT_LEFT, 300);
  m_list->SetItem(0, 2, "7");
  m_list->SetItem(1, 2, "visible");
  m_list->SetItem(0, 3, "x");
  wxRect row;
  m_list->GetItemRect(0, row);
  const int y = row.y + row.height / 2;
  const ItemTipInfo info = m_tip.Query(wxPoint(350, y));
  EXPECT_EQ(info.result, ID_ITEMTIP_SHOW);
  EXPECT_EQ(info.column, 2);
  EXPECT_EQ(info.alignment, 2);
  EXPECT_EQ(info.text, "7");
  // The same column with the text at its left, inside the list: nothing to show.
  m_list->SetColumn(2, [] {
    wxListItem format;
    format.SetMask(wxLIST_MASK_FORMAT);
    format.SetAlign(wxLIST_FORMAT_LEFT);
    return format;
  }());
  EXPECT_EQ(m_tip.Query(wxPoint(350, y)).result, ID_ITEMTIP_NOTHING);
}

// A text cut off by the first column's width (though narrower than the whole row) is
// measured against that column's label, not the row.
TEST_F(ItemTipTest, FirstColumnIsMeasuredByItsOwnWidth) {
  m_list->SetItemText(0, "Twelve chars");
  const int width = m_list->GetTextExtent("Twelve chars").x;
  ASSERT_GT(width, 60);
  ASSERT_LT(width, 200);
  const ItemTipInfo info = m_tip.Query(CellPoint(0, 0));
  EXPECT_EQ(info.result, ID_ITEMTIP_SHOW);
  EXPECT_EQ(info.column, 0);
}

// The tip's timer tick hides it once the pointer has left it, and only then.
TEST_F(ItemTipTest, TimerTickHidesTheTipOnceThePointerLeft) {
  m_frame->SetWindowStyleFlag(m_frame->GetWindowStyleFlag() | wxSTAY_ON_TOP);
  wxWindow* area = ListItemArea(m_list);
  const wxPoint at = m_list->ClientToScreen(CellPoint(0, 0));
  wxUIActionSimulator pointer;
  ASSERT_TRUE(pointer.MouseMove(at));
  wxMouseEvent motion(wxEVT_MOTION);
  motion.SetPosition(area->ScreenToClient(at));
  area->GetEventHandler()->ProcessEvent(motion);
  COXItemTipWnd* tip = m_tip.GetTipWindow();
  ASSERT_TRUE(tip && tip->IsShown());
  ASSERT_TRUE(test::WaitForPaint({tip}));

  wxTimer tick(tip);
  auto timerTick = [&] {
    wxTimerEvent event(tick);
    tip->GetEventHandler()->ProcessEvent(event);
  };
  ASSERT_TRUE(pointer.MouseMove(at + wxPoint(2, 0)));  // still on the tip
  timerTick();
  EXPECT_TRUE(tip->IsShown());
  const wxRect screen = wxDisplay(0u).GetGeometry();
  ASSERT_TRUE(pointer.MouseMove(screen.GetBottomRight() - wxPoint(5, 5)));  // empty space
  timerTick();
  EXPECT_FALSE(tip->IsShown());
}

// A tip shows only over the window that is active (or a topmost one), and showing it
// takes neither the activation nor the keyboard focus from that window.
TEST_F(ItemTipTest, TipShowsOnlyForTheActiveWindowAndKeepsItsFocus) {
  wxWindow* area = ListItemArea(m_list);
  const wxPoint at = m_list->ClientToScreen(CellPoint(0, 0));
  auto moveOverCell = [&] {
    m_tip.GetTipWindow()->HideTip();
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(area->ScreenToClient(at));
    area->GetEventHandler()->ProcessEvent(motion);
    return m_tip.GetTipWindow()->IsShown();
  };
  auto* other = new wxFrame(nullptr, wxID_ANY, "other", wxPoint(600, 600), wxSize(100, 100));
  other->Show();
  other->Raise();
  ASSERT_TRUE(test::WaitUntil([&] { return other->IsActive() && !m_frame->IsActive(); }));
  EXPECT_FALSE(moveOverCell()) << "another window is active";
  other->Destroy();
  test::DispatchPending();

  m_frame->Raise();
  m_list->SetFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return m_frame->IsActive() && wxWindow::FindFocus() != nullptr; }));
  wxWindow* focus = wxWindow::FindFocus();
  ASSERT_TRUE(moveOverCell()) << "its own window is active";
  ASSERT_TRUE(test::WaitForPaint({m_tip.GetTipWindow()}));
  test::DispatchPending();
  EXPECT_TRUE(m_frame->IsActive());
  EXPECT_EQ(wxWindow::FindFocus(), focus);
}

// A cut-off cell near the right edge of the screen: the tip moves left to stay on it.
TEST_F(ItemTipTest, TipStaysInsideTheWorkArea) {
  m_frame->SetWindowStyleFlag(m_frame->GetWindowStyleFlag() | wxSTAY_ON_TOP);
  const wxRect screen = wxDisplay(0u).GetGeometry();
  m_frame->Move(screen.GetRight() - 120, 100);
  ASSERT_TRUE(test::WaitForPaint({m_list}));
  wxWindow* area = ListItemArea(m_list);
  const wxPoint at = m_list->ClientToScreen(CellPoint(0, 0));
  wxMouseEvent motion(wxEVT_MOTION);
  motion.SetPosition(area->ScreenToClient(at));
  area->GetEventHandler()->ProcessEvent(motion);
  COXItemTipWnd* tip = m_tip.GetTipWindow();
  ASSERT_TRUE(tip && tip->IsShown());
  const wxRect shown = tip->GetScreenRect();
  EXPECT_EQ(shown.GetRight(), screen.GetRight());
  EXPECT_LT(shown.x, at.x);
  EXPECT_GT(shown.width, 200);
}

}  // namespace
}  // namespace vigil::widgets
