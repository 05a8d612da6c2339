// The user's picture in the record store, in file mode and in SQL mode: none at first,
// a chosen JPEG or BMP file stored and read back, the newer choice shown, and a file
// that is not a picture refused with nothing changed.
#include "access/user/photo/qr_code_image.h"
#include "access/user/photo/user_photo_store.h"
#include "platform/profile.h"
#include "sql_test_db.h"
#include "test_support.h"
#include "bare_record_store.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <sys/stat.h>
#include <wx/filefn.h>

#include <memory>
#include <string>

namespace vigil::test {
namespace {

using PhotoStore = test::BareRecordStore;

enum class Mode { kFiles, kSql };

class UserPhotoStoreTest : public ::testing::TestWithParam<Mode> {
 protected:
  // The scratch PopGra folder must exist and be named in the profile before a picture is stored,
  // because the file mode test later looks for User0007.bmp in it.
  void SetUp() override {
    m_pictures = m_tmp.File("PopGra") + "/";
    ASSERT_EQ(0, ::mkdir(m_pictures.c_str(), 0755));
    OpenAppProfile(wxString::FromUTF8(m_tmp.File("profile.conf")));
    AppProfile().WriteProfileString("Files", "Path", wxString::FromUTF8(m_tmp.Path() + "/"));
    AppProfile().WriteProfileString("Files", "PopGra", wxString::FromUTF8(m_pictures));
    m_store.m_nMaxUsers = 50000;
    if (GetParam() == Mode::kSql) {
      m_db = std::make_unique<ScratchDatabase>();
      ASSERT_TRUE(ConnectTo(m_store.m_odbc, m_db->Name()));
      ASSERT_TRUE(m_store.m_dbMariaDB.CheckAndUpgradeSchema(m_store.m_odbc));
      // The flag goes up last, once the connection works and the tables exist; in file mode m_odbc
      // is passed along unconnected.
      m_store.m_bDbMode = 1;
    }
  }
  // A small picture file of one colour (`extension` chooses the format).
  std::string MakePicture(const std::string& name, uint8_t grey) {
    const std::string path = m_tmp.File(name);
    const cv::Mat mat(16, 16, CV_8UC3, cv::Scalar(grey, grey, grey));
    EXPECT_TRUE(cv::imwrite(path, mat));
    return path;
  }
  // Returns the picture's bytes as a string that compares directly with ReadFileBytes; a failed
  // read and an empty picture both come back as an empty string.
  std::string Stored(int address) {
    CBlobBuffer picture;
    if (!ReadUserPhoto(m_store, m_store.m_odbc, address, picture)) return std::string();
    const uint32_t size = picture.GetSize();
    const auto* bytes = reinterpret_cast<const char*>(picture.Lock());
    // The explicit size keeps zero bytes inside the picture, and the copy is made before Unlock
    // because the pointer belongs to the locked buffer.
    std::string out(bytes, size);
    picture.Unlock();
    return out;
  }
  bool Store(int address, const std::string& path, wxString& error) {
    return StoreUserPhotoFile(m_store, m_store.m_odbc, address, wxString::FromUTF8(path), error);
  }

  // Members are destroyed in reverse order: m_store with its connection goes before m_db, and
  // m_tmp goes last, so keep this order of declaration.
  TempDir m_tmp;
  std::string m_pictures;
  MessageRecorder m_messages;
  std::unique_ptr<ScratchDatabase> m_db;
  PhotoStore m_store;
};

TEST_P(UserPhotoStoreTest, ChosenPicturesAreStoredAndTheLatestIsShown) {
  EXPECT_EQ(Stored(7), "");
  // The upper case extension must be accepted like .jpg.
  const std::string jpeg = MakePicture("face.JPG", 40);
  const std::string bitmap = MakePicture("face.bmp", 200);
  wxString error;
  ASSERT_TRUE(Store(7, jpeg, error)) << error;
  EXPECT_EQ(Stored(7), ReadFileBytes(jpeg));
  EXPECT_EQ(Stored(8), "");

  ASSERT_TRUE(Store(7, bitmap, error)) << error;
  EXPECT_EQ(Stored(7), ReadFileBytes(bitmap));
  // One user has one picture file, so storing the bitmap must also remove the JPEG stored before
  // it.
  if (GetParam() == Mode::kFiles) {
    EXPECT_TRUE(wxFileExists(wxString::FromUTF8(m_pictures + "User0007.bmp")));
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(m_pictures + "User0007.jpg")));
  }
  ASSERT_TRUE(Store(7, jpeg, error)) << error;
  EXPECT_EQ(Stored(7), ReadFileBytes(jpeg));
  EXPECT_TRUE(m_messages.Texts().empty());
}

TEST_P(UserPhotoStoreTest, FileThatIsNoPictureChangesNothing) {
  const std::string jpeg = MakePicture("face.jpg", 40);
  wxString error;
  ASSERT_TRUE(Store(3, jpeg, error)) << error;

  const std::string text = m_tmp.File("notes.jpg");
  WriteFileBytes(text, "not a picture at all");
  const std::string truncated = m_tmp.File("cut.jpg");
  // Twenty bytes keep the JPEG signature but hold no pixels, so a look at the first bytes alone
  // would let this file pass.
  WriteFileBytes(truncated, ReadFileBytes(jpeg).substr(0, 20));
  const std::string document = m_tmp.File("face.txt");
  // The content is a whole JPEG here; only the extension is a reason to refuse it.
  WriteFileBytes(document, ReadFileBytes(jpeg));
  for (const std::string& bad : {text, truncated, document, m_tmp.File("missing.jpg")}) {
    // Emptied so that the message checked below comes from this file and not from the one before.
    error.clear();
    EXPECT_FALSE(Store(3, bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
    EXPECT_EQ(Stored(3), ReadFileBytes(jpeg)) << bad;
  }
}

std::string ModeName(const ::testing::TestParamInfo<Mode>& info) {
  return info.param == Mode::kSql ? "Sql" : "Files";
}

INSTANTIATE_TEST_SUITE_P(Modes, UserPhotoStoreTest, ::testing::Values(Mode::kFiles, Mode::kSql), ModeName);

}  // namespace
}  // namespace vigil::test
