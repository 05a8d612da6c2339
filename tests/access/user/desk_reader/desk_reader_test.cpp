// The desk card reader end to end: a reader library with the same six functions over a
// socket pair stands for the device; the reader thread reads its reports and the cards
// arrive on the main thread. Also the library absent, the real library without a
// device, a reader that opens on one handle only or refuses its configuration, and a
// reader that is unplugged or whose reads fail.
#include "access/user/desk_reader/desk_reader.h"
#include "gui_test_support.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/frame.h>
#include <wx/thread.h>

#include <string>
#include <vector>

namespace vigil::test {
namespace {

using widgets::test::DispatchPending;
using widgets::test::WaitUntil;

using FakeAttachFn = void (*)(int inputFd, int configFd, int refuseFeature);
using FakeFeatureFn = int (*)(unsigned char* out, int size);
using FakeOpenHandlesFn = int (*)();

// Loads the fake library and gives it one end of a socket pair as the input handle, with /dev/null
// as the configuration handle. Tests write reports into m_device[0], and the handlers collect what
// comes back in m_cards and m_lost.
class DeskReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_library = ::dlopen(FAKE_HID_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_library, nullptr) << ::dlerror();
    m_attach = reinterpret_cast<FakeAttachFn>(::dlsym(m_library, "FakeHidAttach"));
    m_feature = reinterpret_cast<FakeFeatureFn>(::dlsym(m_library, "FakeHidFeature"));
    m_openHandles = reinterpret_cast<FakeOpenHandlesFn>(::dlsym(m_library, "FakeHidOpenHandles"));
    ASSERT_TRUE(m_attach && m_feature && m_openHandles);
    // SOCK_SEQPACKET keeps message boundaries, so each Send arrives as one report, and closing the
    // test's end is seen by the other as end of file.
    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, m_device));
    m_configFd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    ASSERT_GE(m_configFd, 0);
    m_attach(m_device[1], m_configFd, 0);
    m_owner = new wxFrame(nullptr, wxID_ANY, "owner");
  }
  void TearDown() override {
    // The reader goes first, so that nothing new is queued; the pending calls then run while the
    // owner and the recording vectors still exist. Only after that must the count of open handles
    // be back at 0.
    m_reader.reset();
    DispatchPending();
    m_owner->Destroy();
    EXPECT_EQ(m_openHandles(), 0);
    m_attach(-1, -1, 0);
    // A descriptor of -1 was never opened or was already closed by the test, as in the unplugged
    // case.
    for (int fd : {m_device[0], m_device[1], m_configFd})
      if (fd >= 0) ::close(fd);
    ::dlclose(m_library);
  }
  // Starts the reader on the fake library; the handlers record on the main thread.
  void StartReader() {
    DeskReaderHandlers handlers;
    handlers.card = [this](const DeskCard& card) {
      // Once false it stays false, so a single call on another thread is still visible at the end
      // of the test.
      m_onMainThread = m_onMainThread && wxIsMainThread();
      m_cards.push_back(card);
    };
    handlers.lost = [this](const wxString& reason) {
      m_onMainThread = m_onMainThread && wxIsMainThread();
      m_lost.push_back(reason);
    };
    m_reader = DeskReader::Start(BindDeskReaderFunctions(m_library), QueueOnMainThread(*m_owner, handlers));
  }
  // Byte 0 is the report id 0, byte 1 the count and the text starts at byte 2, so "2408" and an
  // ETX give a count of 5. Up to 31 characters leave the report at its 33 bytes; longer data
  // lengthens the packet.
  void Send(const std::string& data) {
    std::string report(kDeskReportBytes, '\0');
    report[1] = char(data.size());
    report.replace(2, data.size(), data);
    ASSERT_EQ(::send(m_device[0], report.data(), report.size(), 0), ssize_t(report.size()));
  }

  void* m_library = nullptr;
  FakeAttachFn m_attach = nullptr;
  FakeFeatureFn m_feature = nullptr;
  FakeOpenHandlesFn m_openHandles = nullptr;
  int m_device[2] = {-1, -1};
  int m_configFd = -1;
  wxFrame* m_owner = nullptr;
  std::unique_ptr<DeskReader> m_reader;
  std::vector<DeskCard> m_cards;
  std::vector<wxString> m_lost;
  bool m_onMainThread = true;
};

TEST_F(DeskReaderTest, CardsHeldToTheReaderArriveOnTheMainThread) {
  StartReader();
  ASSERT_NE(m_reader, nullptr);
  unsigned char feature[16] = {};
  // The buffer is larger than the nine bytes expected, so a longer configuration report would show
  // in the returned count.
  ASSERT_EQ(m_feature(feature, sizeof feature), 9);
  EXPECT_EQ(std::vector<unsigned char>(feature, feature + 9),
            std::vector<unsigned char>(std::begin(DeskReader::kConfigReport), std::end(DeskReader::kConfigReport)));

  // The literal is split because a hex escape takes every hex digit that follows it. The text
  // 001E2408 spans two reports and reads as 0x001E = 30 and 0x2408 = 9224.
  Send("\x02" "001E");
  Send("2408\x03");
  Send("\x02" + std::string(40, 'F') + "\x03");  // overlong: dropped
  // Two whole cards share this report of 20 characters, giving {0, 65535} and {1, 0}.
  Send("\x02" "0000FFFF\x03\x02" "00010000\x03");
  ASSERT_TRUE(WaitUntil([this] { return m_cards.size() >= 3; }));
  EXPECT_EQ(m_cards, (std::vector<DeskCard>{{30, 9224}, {0, 0xFFFF}, {1, 0}}));
  EXPECT_TRUE(m_onMainThread);
  EXPECT_TRUE(m_reader->Running());
  EXPECT_TRUE(m_lost.empty());
}

TEST_F(DeskReaderTest, StopsAtOnceWhileWaitingForACard) {
  StartReader();
  ASSERT_NE(m_reader, nullptr);
  m_reader.reset();
  EXPECT_EQ(m_openHandles(), 0);
  // Runs whatever the stop may have queued, so that the check below would see a loss reported for
  // a deliberate stop.
  DispatchPending();
  EXPECT_TRUE(m_lost.empty());
}

TEST_F(DeskReaderTest, UnpluggedReaderStopsReadingAndSaysSo) {
  StartReader();
  ASSERT_NE(m_reader, nullptr);
  // A packet sent before the close stays readable after it, so this card must still arrive, and
  // before the loss is reported.
  Send("\x02" "00020003\x03");
  ::close(m_device[0]);
  // Keeps TearDown from closing the number again, when it might already belong to another
  // descriptor.
  m_device[0] = -1;
  ASSERT_TRUE(WaitUntil([this] { return !m_lost.empty(); }));
  EXPECT_FALSE(m_reader->Running());
  EXPECT_EQ(m_cards, (std::vector<DeskCard>{{2, 3}}));
  EXPECT_TRUE(m_lost[0].Contains("disconnected")) << m_lost[0];
  EXPECT_TRUE(m_onMainThread);
}

TEST_F(DeskReaderTest, ReadsThatFailEndTheReaderInsteadOfSpinning) {
  // A folder opens and polls as readable, and every read of it fails.
  const int folder = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  // Must come before StartReader, because the fake duplicates the attached descriptor when a
  // handle is opened.
  m_attach(folder, m_configFd, 0);
  StartReader();
  ASSERT_NE(m_reader, nullptr);
  ASSERT_TRUE(WaitUntil([this] { return !m_lost.empty(); }));
  EXPECT_FALSE(m_reader->Running());
  EXPECT_TRUE(m_lost[0].Contains("reading the desk card reader failed")) << m_lost[0];
  EXPECT_TRUE(m_cards.empty());
  m_reader.reset();
  ::close(folder);
}

TEST_F(DeskReaderTest, WithoutAWholeReaderThereIsNoDeskReader) {
  struct Case {
    const char* name;
    bool input, config, refuse;
  };
  const Case cases[] = {{"no device", false, false, false},
                        {"input handle only", true, false, false},
                        {"feature handle only", false, true, false},
                        {"configuration refused", true, true, true}};
  for (const Case& c : cases) {
    // With one descriptor at -1 the fake refuses that handle only; in the last case both open and
    // SetFeature returns 0.
    m_attach(c.input ? m_device[1] : -1, c.config ? m_configFd : -1, c.refuse);
    StartReader();
    EXPECT_EQ(m_reader, nullptr) << c.name;
    // A start that fails halfway must also close the handle it did get.
    EXPECT_EQ(m_openHandles(), 0) << c.name;
  }
  // No library at all.
  EXPECT_EQ(DeskReader::Start(BindDeskReaderFunctions(nullptr), {}), nullptr);
}

TEST(DeskReaderLibrary, RealLibraryWithoutADeviceGivesNoDeskReader) {
  void* library = ::dlopen(DESK_READER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  const DeskReaderFunctions functions = BindDeskReaderFunctions(library);
  ASSERT_TRUE(functions.Loaded());
  ASSERT_NE(functions.deviceExist, nullptr);
  ASSERT_NE(functions.getFeature, nullptr);
  // No such device is attached to a build machine.
  EXPECT_EQ(functions.deviceExist(kDeskReaderVendor, kDeskReaderProduct), 0);
  EXPECT_EQ(functions.openFirst(kDeskReaderVendor, kDeskReaderProduct, 0, 0, 1), 0);
  // Handle 0 is what a failed open returns, and the library must answer calls on it with 0.
  EXPECT_EQ(functions.close(0), 0);
  EXPECT_EQ(functions.setFeature(0, DeskReader::kConfigReport, 9), 0);
  EXPECT_EQ(DeskReader::Start(functions, {}), nullptr);
  ::dlclose(library);
}

}  // namespace
}  // namespace vigil::test
