// The QR code of a user: its text from the card number, the picture's size and border,
// the JPEG file read back by a QR decoder, and the QR file with its mail.
#include "access/user/card_number_text.h"
#include "access/user/photo/qr_code_image.h"
#include "access/user/photo/user_qr_code.h"
#include "platform/profile.h"
#include "platform/utf16_field.h"
#include "file_size_limit.h"
#include "qr_decoder.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vigil::test {
namespace {

// Site is the high half of the 32 bit card number and goes into tag1, code is the low half and
// goes into tag0. The record is blanked first so that this does not overwrite the tags.
UserRecord UserWithCard(uint16_t site, uint16_t code, uint16_t tag2 = 0, uint16_t tag3 = 0) {
  UserRecord user;
  FillBlankUserRecord(user);
  user.tag1 = site;
  user.tag0 = code;
  user.tag2 = tag2;
  user.tag3 = tag3;
  return user;
}

struct CardTextCase {
  uint16_t site, code, tag2;
  bool aba;
  const char* siteText;
  const char* codeText;
  const char* qrText;
  const char* mailText;
};

// Without aba the QR text pads site and code to five digits, 123 and 45678 giving 0012345678,
// while the mail text joins them unpadded, so 1 and 2 give 12. With aba both carry site * 65536 +
// code, padded to ten digits in the QR text only: 1 and 2 give 65538. The 65535 pair gives
// 4294967295, which a signed 32 bit calculation could not hold.
TEST(UserCardText, SiteAndCodeOrThe32BitNumber) {
  const CardTextCase cases[] = {
      {123, 45678, 0, false, "123", "45678", "QRCo55W0012345678.", "12345678"},
      {1, 1, 0, true, "", "65537", "QRCo10A0000065537.", "65537"},
      {1, 2, 0, false, "1", "2", "QRCo55W0000100002.", "12"},
      {1, 2, 0, true, "", "65538", "QRCo10A0000065538.", "65538"},
      {65535, 65535, 0, true, "", "4294967295", "QRCo10A4294967295.", "4294967295"},
      // Card bits 32-63 do not enter the texts.
      {123, 45678, 0x7777, false, "123", "45678", "QRCo55W0012345678.", "12345678"},
  };
  for (const CardTextCase& c : cases) {
    const UserRecord user = UserWithCard(c.site, c.code, c.tag2, c.tag2);
    // Starting from x proves that both strings are overwritten; with aba the site has to come back
    // empty.
    wxString site = "x";
    wxString code = "x";
    FormatCardNumber(site, code, user, c.aba);
    EXPECT_EQ(site, c.siteText) << c.qrText;
    EXPECT_EQ(code, c.codeText) << c.qrText;
    EXPECT_EQ(UserQrText(user, c.aba), c.qrText);
    EXPECT_EQ(QrMailCardText(user, c.aba), c.mailText) << c.qrText;
  }
}

// The rows of pixels of the picture that lie in the border are white, and every pixel
// is pure black or pure white.
void ExpectQrLayout(const QrImage& image) {
  // This check comes first because the loops index by side alone. A failed ASSERT ends only this
  // helper; the calling test goes on.
  ASSERT_EQ(image.pixels.size(), size_t(image.side) * size_t(image.side) * 3);
  const int border = kQrBorderModules * kQrPixelsPerModule;
  for (int y = 0; y < image.side; ++y) {
    for (int x = 0; x < image.side; ++x) {
      // Rows follow one another without padding, 3 bytes per pixel: with a side of 200, the pixel
      // at x = 5, y = 2 starts at byte (2 * 200 + 5) * 3 = 1215.
      const uint8_t* p = &image.pixels[(size_t(y) * size_t(image.side) + size_t(x)) * 3];
      ASSERT_TRUE((p[0] == 0 || p[0] == 255) && p[0] == p[1] && p[1] == p[2]) << x << "," << y;
      // The border runs along all four sides; with side 200 and border 16 it covers 0 to 15 and
      // 184 to 199 in both directions.
      const bool inBorder = x < border || y < border || x >= image.side - border || y >= image.side - border;
      if (inBorder) {
        ASSERT_EQ(p[0], 255) << x << "," << y;
      }
    }
  }
  // The finder pattern's dark corner module sits right inside the border.
  EXPECT_EQ(image.pixels[(size_t(border) * size_t(image.side) + size_t(border)) * 3], 0);
}

TEST(QrImage, VersionOneSymbolGivesTwoHundredPixels) {
  QrImage image;
  ASSERT_TRUE(MakeQrImage("QRCo.", image));  // fits version 1 at level HIGH
  // Version 1 has 21 modules, and two border modules on either side make 25, at 8 pixels each.
  EXPECT_EQ(image.side, 200);
  ExpectQrLayout(image);
}

TEST(QrImage, SideIsModulesPlusBorderTimesEight) {
  QrImage image;
  // Version 2 at level HIGH ends at 14 bytes, so this text takes the next size: 33 modules by 8
  // pixels is 264.
  ASSERT_TRUE(MakeQrImage("QRCo55W0012345678.", image));
  // 18 bytes at level HIGH need version 3: 29 modules.
  EXPECT_EQ(image.side, (29 + 4) * 8);
  ExpectQrLayout(image);
}

TEST(QrImage, TextTooLongForAnySymbolIsRefused) {
  QrImage image;
  EXPECT_FALSE(MakeQrImage(wxString('x', 1300), image));  // version 40-H holds 1273 bytes
  EXPECT_EQ(image.side, 0);
  // 1273 is the limit itself and must still pass, in the same image object the refusal left
  // behind.
  EXPECT_TRUE(MakeQrImage(wxString('x', 1273), image));
}

TEST(QrImage, JpegFileReadsBackThroughADecoder) {
  TempDir tmp;
  const std::vector<wxString> texts = {"QRCo55W0012345678.", "QRCo10A0000065537.", "QRCo."};
  for (const wxString& text : texts) {
    QrImage image;
    ASSERT_TRUE(MakeQrImage(text, image));
    // The name is the same in each round, so later rounds also replace a picture; a stale file
    // would decode to the previous text and fail.
    const wxString path = QrImagePath(wxString::FromUTF8(tmp.Path() + "/"), "QRCode", 7);
    EXPECT_EQ(path, wxString::FromUTF8(tmp.Path() + "/QRCode0007.jpg"));
    wxString error;
    ASSERT_TRUE(WriteQrJpeg(image, path, error)) << error;
    EXPECT_EQ(DecodeQrFile(path.ToStdString()), text.ToStdString());
  }
}

TEST(QrImage, UnwritableFileIsReported) {
  TempDir tmp;
  QrImage image;
  ASSERT_TRUE(MakeQrImage("QRCo.", image));
  wxString error;
  // The missing folder makes the write fail whatever rights the test runs with.
  EXPECT_FALSE(WriteQrJpeg(image, wxString::FromUTF8(tmp.File("missing/QRCode0001.jpg")), error));
  EXPECT_TRUE(error.Contains("missing/QRCode0001.jpg")) << error;
}

// A write that fails part way (a full disk; here a file size limit) leaves the picture
// that was there as it was.
TEST(QrImage, FailedWriteLeavesTheOldPicture) {
  TempDir tmp;
  QrImage image;
  ASSERT_TRUE(MakeQrImage("QRCo55W0012345678.", image));
  // These 300 bytes fit under the limit of 1000 set below, while the QR JPEG has to exceed it for
  // the write to fail part way.
  const std::string old(300, 'p');
  WriteFileBytes(tmp.File("QRCode0003.jpg"), old);
  wxString error;
  {
    FileSizeLimit limit(1000);
    ASSERT_TRUE(limit.IsSet());
    EXPECT_FALSE(WriteQrJpeg(image, wxString::FromUTF8(tmp.File("QRCode0003.jpg")), error));
  }
  EXPECT_TRUE(error.Contains("QRCode0003.jpg")) << error;
  EXPECT_TRUE(ReadFileBytes(tmp.File("QRCode0003.jpg")) == old);
  // With room, the same name takes the new picture.
  ASSERT_TRUE(WriteQrJpeg(image, wxString::FromUTF8(tmp.File("QRCode0003.jpg")), error)) << error;
  EXPECT_EQ(DecodeQrFile(tmp.File("QRCode0003.jpg")), "QRCo55W0012345678.");
}

struct SentMail {
  wxString subject, text, recipient, copyTo, attachment;
};

class UserQrCodeFileTest : public ::testing::Test {
 protected:
  // Records the mails instead of sending them and returns answer as the mail result: 0 counts as
  // sent, -15 in a test below as failed. The function holds this, so the settings must not be used
  // after the fixture is gone.
  UserQrCodeSettings Settings(bool mail, int answer = 0) {
    UserQrCodeSettings settings;
    settings.pictureFolder = wxString::FromUTF8(m_tmp.Path() + "/");
    settings.mailQrCode = mail;
    settings.sendMail = [this, answer](const wxString& s, const wxString& t, const wxString& r, const wxString& c,
                                       const wxString& a) {
      m_sent.push_back({s, t, r, c, a});
      return answer;
    };
    return settings;
  }
  TempDir m_tmp;
  MessageRecorder m_messages;
  std::vector<SentMail> m_sent;
};

TEST_F(UserQrCodeFileTest, FileStaysAndDecodesToTheCardText) {
  UserRecord user = UserWithCard(123, 45678);
  StoreU16Field(user.email, "user7@example.test");
  wxString path;
  // The user has an address, so it is the mail switch alone that keeps m_sent empty.
  EXPECT_EQ(WriteUserQrCodeFile(7, user, Settings(false), path), QrCodeFileResult::kWritten);
  EXPECT_EQ(path, wxString::FromUTF8(m_tmp.File("QRCode0007.jpg")));
  EXPECT_EQ(DecodeQrFile(m_tmp.File("QRCode0007.jpg")), "QRCo55W0012345678.");
  EXPECT_TRUE(m_sent.empty());
}

TEST_F(UserQrCodeFileTest, MailGoesOnlyWhenAskedForAndTheUserHasAnAddress) {
  UserRecord user = UserWithCard(123, 45678);
  StoreU16Field(user.name, wxString::FromUTF8("王小明"));
  wxString path;
  // Mail is on but no address is set yet: the file is written and the result is kWritten, not a
  // failure.
  EXPECT_EQ(WriteUserQrCodeFile(7, user, Settings(true), path), QrCodeFileResult::kWritten);
  EXPECT_TRUE(m_sent.empty());

  StoreU16Field(user.email, "user7@example.test");
  EXPECT_EQ(WriteUserQrCodeFile(7, user, Settings(true), path), QrCodeFileResult::kMailed);
  ASSERT_EQ(m_sent.size(), 1u);
  EXPECT_EQ(m_sent[0].subject, "QR Code 0007");
  EXPECT_EQ(m_sent[0].text, wxString::FromUTF8("0007:王小明  (12345678)"));
  EXPECT_EQ(m_sent[0].recipient, "user7@example.test");
  EXPECT_TRUE(m_sent[0].copyTo.empty());
  EXPECT_EQ(m_sent[0].attachment, path);

  // A failed mail does not take the file back; the result alone tells the caller about it.
  EXPECT_EQ(WriteUserQrCodeFile(7, user, Settings(true, -15), path), QrCodeFileResult::kMailFailed);
  EXPECT_TRUE(wxFileExists(path));
}

TEST_F(UserQrCodeFileTest, SettingsComeFromTheProfile) {
  OpenAppProfile(wxString::FromUTF8(m_tmp.File("profile.conf")));
  AppProfile().WriteProfileString("Files", "PopGra", wxString::FromUTF8(m_tmp.Path() + "/"));
  int sent = 0;
  const SendMailFn send = [&sent](const wxString&, const wxString&, const wxString&, const wxString&,
                                  const wxString&) { return ++sent, 0; };
  UserQrCodeSettings settings = QrCodeSettingsFromProfile(true, send);
  EXPECT_EQ(settings.pictureFolder, wxString::FromUTF8(m_tmp.Path() + "/"));
  EXPECT_TRUE(settings.abaNumber);
  EXPECT_FALSE(settings.mailQrCode);
  // The switch is read when the settings are built, so it takes a new call to see it.
  AppProfile().WriteProfileInt("Settings", "SEND_QRCODE_EMAIL", 1);
  settings = QrCodeSettingsFromProfile(false, send);
  EXPECT_TRUE(settings.mailQrCode);
  UserRecord user = UserWithCard(0, 1);
  StoreU16Field(user.email, "a@example.test");
  wxString path;
  EXPECT_EQ(WriteUserQrCodeFile(1, user, settings, path), QrCodeFileResult::kMailed);
  EXPECT_EQ(sent, 1);
}

TEST_F(UserQrCodeFileTest, FolderThatCannotBeWrittenIsReportedAndNothingMailed) {
  UserRecord user = UserWithCard(123, 45678);
  StoreU16Field(user.email, "user7@example.test");
  UserQrCodeSettings settings = Settings(true);
  // With mail on and an address present, only the failed write can stop the mail, which would have
  // no picture to attach.
  settings.pictureFolder = wxString::FromUTF8(m_tmp.File("no-such-folder/"));
  wxString path;
  EXPECT_EQ(WriteUserQrCodeFile(7, user, settings, path), QrCodeFileResult::kNotWritten);
  ASSERT_EQ(m_messages.Texts().size(), 1u);
  EXPECT_NE(m_messages.Texts()[0].find("QRCode0007.jpg"), std::string::npos);
  EXPECT_TRUE(m_sent.empty());
}

}  // namespace
}  // namespace vigil::test
