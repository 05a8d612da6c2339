// The photo frame and QR printing on a private X display: a user without picture shows
// the QR code of his card (read back from the screen by a QR decoder) and leaves no file
// behind; a chosen picture replaces it; a file that is no picture is refused; the QR
// code prints as one page on the default printer, named with its print picture's path.
#include "access/user/photo/ui/qr_code_printing.h"
#include "access/user/photo/ui/user_photo_frame.h"
#include "file_print_factory.h"
#include "gui_test_support.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "qr_decoder.h"
#include "shell/frame/print_settings.h"
#include "test_support.h"
#include "bare_record_store.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <sys/stat.h>
#include <wx/dir.h>
#include <wx/frame.h>
#include <wx/generic/printps.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include <deque>

namespace vigil::test {
namespace {

using widgets::test::CaptureWindow;
using widgets::test::SaveScreenshot;
using widgets::test::WaitForPaint;

using FrameStore = test::BareRecordStore;

class UserPhotoFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pictures = m_tmp.File("PopGra") + "/";
    ASSERT_EQ(0, ::mkdir(m_pictures.c_str(), 0755));
    OpenAppProfile(wxString::FromUTF8(m_tmp.File("profile.conf")));
    AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(m_tmp.Path() + "/"));
    AppProfile().WriteProfileString("Files", "PopGra", wxString::FromUTF8(m_pictures));
    m_store.m_nMaxUsers = 50000;
    FillBlankUserRecord(m_user);
    m_user.tag1 = 123;
    m_user.tag0 = 45678;
    StoreU16Field(m_user.name, "Ada Lovelace");

    m_window = new wxFrame(nullptr, wxID_ANY, "photo");
    UserPhotoContext context;
    context.store = &m_store;
    context.conn = &m_store.m_odbc;
    context.abaNumber = [this] { return m_aba; };
    context.chooseFile = [this](wxWindow*, const FileChoice& choice) {
      m_choices.push_back(choice);
      if (m_chosen.empty()) return wxString();
      const wxString path = m_chosen.front();
      m_chosen.pop_front();
      return path;
    };
    m_frame = new CUserPhotoFrame(m_window, context, CUserPhotoFrame::IDC_PHOTO, wxDefaultPosition, wxSize(240, 240));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_frame, 0, wxALL, 10);
    m_window->SetSizerAndFit(sizer);
    m_window->Show();
  }
  void TearDown() override { m_window->Destroy(); }

  // The frame as it is on the screen, saved as a screenshot; its path.
  std::string Screenshot(const std::string& name) {
    EXPECT_TRUE(WaitForPaint({m_frame}));
    return SaveScreenshot(CaptureWindow(m_frame), name);
  }
  std::string MakePicture(const std::string& name, cv::Scalar colour) {
    const std::string path = m_tmp.File(name);
    EXPECT_TRUE(cv::imwrite(path, cv::Mat(60, 40, CV_8UC3, colour)));
    return path;
  }
  std::vector<wxString> PictureFiles() {
    wxArrayString files;
    wxDir::GetAllFiles(wxString::FromUTF8(m_pictures), &files);
    return {files.begin(), files.end()};
  }

  TempDir m_tmp;
  std::string m_pictures;
  MessageRecorder m_messages;
  FrameStore m_store;
  UserRecord m_user{};
  bool m_aba = false;
  std::deque<wxString> m_chosen;
  std::vector<FileChoice> m_choices;
  wxFrame* m_window = nullptr;
  CUserPhotoFrame* m_frame = nullptr;
};

TEST_F(UserPhotoFrameTest, UserWithoutPictureShowsTheQrCodeOfHisCard) {
  m_frame->ShowUser(7, m_user);
  EXPECT_FALSE(m_frame->ShowsStoredPicture());
  ASSERT_TRUE(m_frame->Picture().IsOk());
  EXPECT_EQ(DecodeQrFile(Screenshot("user_photo_frame_qr")), "QRCo55W0012345678.");
  EXPECT_TRUE(PictureFiles().empty());

  m_aba = true;
  m_user.tag1 = 1;
  m_user.tag0 = 1;
  m_frame->ShowUser(8, m_user);
  EXPECT_EQ(DecodeQrFile(Screenshot("user_photo_frame_qr_aba")), "QRCo10A0000065537.");
  EXPECT_TRUE(PictureFiles().empty());
}

TEST_F(UserPhotoFrameTest, ChosenPictureReplacesTheQrCode) {
  m_frame->ShowUser(7, m_user);
  m_chosen.push_back(wxString::FromUTF8(MakePicture("red.jpg", cv::Scalar(0, 0, 255))));
  ASSERT_TRUE(m_frame->ChooseUserPhoto());
  ASSERT_EQ(m_choices.size(), 1u);
  EXPECT_EQ(m_choices[0].wildcard, "Bitmap Pictures (*.bmp)|*.bmp|JPEG Pictires (*.jpg)|*.jpg");
  EXPECT_FALSE(m_choices[0].save);
  EXPECT_TRUE(m_frame->ShowsStoredPicture());
  EXPECT_EQ(m_frame->Picture().GetWidth(), 40);
  const wxImage shown(Screenshot("user_photo_frame_picture"));
  ASSERT_TRUE(shown.IsOk());
  const int x = shown.GetWidth() / 2;
  const int y = shown.GetHeight() / 2;
  EXPECT_GT(shown.GetRed(x, y), 200);
  EXPECT_LT(shown.GetGreen(x, y), 60);
  EXPECT_EQ(PictureFiles(), std::vector<wxString>{wxString::FromUTF8(m_pictures + "User0007.jpg")});

  // Another user still shows his QR code; back at user 7 the picture is read again.
  m_frame->ShowUser(9, m_user);
  EXPECT_FALSE(m_frame->ShowsStoredPicture());
  m_frame->ShowUser(7, m_user);
  EXPECT_TRUE(m_frame->ShowsStoredPicture());
}

TEST_F(UserPhotoFrameTest, FileThatIsNoPictureIsRefusedAndReported) {
  m_frame->ShowUser(7, m_user);
  const std::string fake = m_tmp.File("fake.jpg");
  WriteFileBytes(fake, "GIF89a but not really");
  m_chosen.push_back(wxString::FromUTF8(fake));
  EXPECT_FALSE(m_frame->ChooseUserPhoto());
  ASSERT_EQ(m_messages.Texts().size(), 1u);
  EXPECT_NE(m_messages.Texts()[0].find("fake.jpg"), std::string::npos);
  EXPECT_FALSE(m_frame->ShowsStoredPicture());
  EXPECT_TRUE(PictureFiles().empty());
  // Cancelling the choice stores nothing and says nothing.
  EXPECT_FALSE(m_frame->ChooseUserPhoto());
  EXPECT_EQ(m_messages.Texts().size(), 1u);
}

// A stored picture that cannot be read (a file put into the picture folder by hand) is
// not drawn: the frame stays empty, with no QR code in its place, and nothing is said.
TEST_F(UserPhotoFrameTest, StoredPictureThatCannotBeReadLeavesTheFrameEmpty) {
  WriteFileBytes(m_pictures + "User0007.jpg", std::string("\xFF\xD8\xFF\xE0 cut short", 14));
  m_frame->ShowUser(7, m_user);
  EXPECT_FALSE(m_frame->ShowsStoredPicture());
  EXPECT_FALSE(m_frame->Picture().IsOk());
  const wxImage shown(Screenshot("user_photo_frame_unreadable"));
  ASSERT_TRUE(shown.IsOk());
  int dark = 0;
  for (int y = 0; y < shown.GetHeight(); ++y)
    for (int x = 0; x < shown.GetWidth(); ++x) dark += shown.GetRed(x, y) < 128;
  EXPECT_EQ(dark, 0);
  EXPECT_TRUE(m_messages.Texts().empty());
}

// A PostScript printer writing into a file stands for the default printer.
wxPostScriptPrinter FilePrinter(const std::string& path) {
  wxPrintData data;
  data.SetPrintMode(wxPRINT_MODE_FILE);
  data.SetFilename(wxString::FromUTF8(path));
  wxPrintDialogData dialogData(data);
  dialogData.SetFromPage(1);
  dialogData.SetToPage(1);
  return wxPostScriptPrinter(&dialogData);
}

TEST_F(UserPhotoFrameTest, QrCodePrintsAsOnePageWithTheUsersName) {
  const std::string path = m_tmp.File("qr.ps");
  wxPostScriptPrinter printer = FilePrinter(path);
  ASSERT_TRUE(PrintUserQrCode(printer, m_window, 7, m_user, false));
  const std::string page = ReadFileBytes(path);
  EXPECT_EQ(page.rfind("%!PS-Adobe", 0), 0u);
  size_t pages = 0;
  for (size_t at = page.find("%%Page:"); at != std::string::npos; at = page.find("%%Page:", at + 1)) ++pages;
  EXPECT_EQ(pages, 1u);
  EXPECT_NE(page.find("Ada Lovelace"), std::string::npos);
  EXPECT_NE(page.find("image"), std::string::npos);
  EXPECT_TRUE(m_messages.Texts().empty());
  EXPECT_TRUE(PictureFiles().empty());
}

TEST_F(UserPhotoFrameTest, PrinterThatCannotPrintIsReported) {
  wxPostScriptPrinter printer = FilePrinter(m_tmp.File("no-such-folder/qr.ps"));
  EXPECT_FALSE(PrintUserQrCode(printer, m_window, 7, m_user, false));
  EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"No printer found!"});
}

// The QR code goes to the printer named (the default one) on its own paper, whatever
// printer, paper and orientation the program's print set-up holds, as a document named
// with the path of the print picture; no printer named: the message, nothing printed.
TEST_F(UserPhotoFrameTest, QrCodePrintsOnTheDefaultPrinterAsADocumentNamedWithItsPath) {
  FilePrinting printing(m_tmp.Path());
  SharedPrintData().SetPrinterName("Set-up printer");
  SharedPrintData().SetOrientation(wxLANDSCAPE);
  SharedPrintData().SetPaperId(wxPAPER_A5);
  ASSERT_TRUE(PrintUserQrCodeOnPrinter(kFilePrinterName, m_window, 7, m_user, false));
  ASSERT_EQ(printing.Log().files.size(), 1u);
  EXPECT_EQ(printing.Log().prompted, std::vector<bool>{false});
  const wxPrintData& used = printing.Log().setups[0];
  EXPECT_EQ(used.GetPrinterName(), kFilePrinterName);
  EXPECT_NE(used.GetPaperId(), wxPAPER_A5);
  const std::string page = ReadFileBytes(printing.Log().files[0]);
  EXPECT_NE(page.find("%%Orientation: Portrait"), std::string::npos);
  EXPECT_EQ(printing.Log().titles, std::vector<wxString>{wxString::FromUTF8(m_pictures + "QRPrn_0007.jpg")});
  EXPECT_NE(page.find("Ada Lovelace"), std::string::npos);
  EXPECT_TRUE(PictureFiles().empty());
  EXPECT_TRUE(m_messages.Texts().empty());

  EXPECT_FALSE(PrintUserQrCodeOnPrinter("", m_window, 7, m_user, false));
  EXPECT_EQ(printing.Log().files.size(), 1u);
  EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"No printer found!"});
}

}  // namespace
}  // namespace vigil::test
