// Message stores in the native, mailbox and compressed forms.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "mail/mime/mimepack.h"
#include "mime_fixture.h"
#include "tests/support/test_support.h"

namespace vigil::test {
namespace {

class StoreTest : public MimeTest {
 protected:
  int32_t Message(const std::string& subject, const std::string& body) {
    const int32_t h = MimeComposeMessageA("Sender <s@example.com>", "r@example.com", nullptr, subject.c_str(),
                                          body.c_str(), nullptr, 0, 0);
    MimeSetMessageDateA(h, "Sat, 01 Jan 2000 12:00:00 +0000", 0);
    return h;
  }
  // Subjects and bodies of the live messages; the line breaks a store adds after
  // each message are not part of the comparison.
  std::vector<std::string> Contents(int32_t store) {
    std::vector<std::string> out;
    int32_t last = 0;
    MimeGetStoredMessageCount(store, &last);
    for (int32_t n = 1; n <= last; ++n) {
      const int32_t h = MimeGetStoredMessage(store, n, 0);
      if (h == -1) continue;
      std::string body = Text(h, 0);
      while (body.size() >= 2 && body.compare(body.size() - 2, 2, "\r\n") == 0) body.resize(body.size() - 2);
      out.push_back(Header(h, 0, "Subject") + "|" + body);
    }
    return out;
  }
  TempDir dir;
};

struct Form {
  const char* name;
  uint32_t mode;
  const char* head;  // first bytes of the file
};

TEST_F(StoreTest, EachFormReopensWithTheSameMessages) {
  const Form forms[] = {
      {"native", 0, "\x01\x01\x01\x01\x01"},
      {"mailbox", MIME_STORAGE_MAILBOX, "From "},
      {"compressed", MIME_STORAGE_COMPRESS, "\xC1\xB6\x28\x9F"},
  };
  const std::vector<std::string> expected = {
      "first|hello", "second|From the start\r\n>From quoted\r\nend", "third|caf\xC3\xA9"};
  for (const auto& f : forms) {
    const std::string path = dir.File(f.name);
    const int32_t s = MimeOpenMessageStoreA(path.c_str(), MIME_STORAGE_CREATE | f.mode);
    ASSERT_NE(s, -1) << f.name;
    EXPECT_EQ(MimeStoreMessage(s, Message("first", "hello"), 0), 1);
    EXPECT_EQ(MimeStoreMessage(s, Message("second", "From the start\n>From quoted\nend"), 0), 2);
    EXPECT_EQ(MimeStoreMessage(s, Message("third", "caf\xC3\xA9"), 0), 3);
    EXPECT_EQ(Contents(s), expected) << f.name;
    ASSERT_EQ(MimeCloseMessageStore(s, 0), 1);
    EXPECT_EQ(ReadFileBytes(path).substr(0, std::string(f.head).size()), f.head) << f.name;

    const int32_t again = MimeOpenMessageStoreA(path.c_str(), MIME_STORAGE_READ);
    ASSERT_NE(again, -1) << f.name;
    int32_t last = 0;
    EXPECT_EQ(MimeGetStoredMessageCount(again, &last), 3) << f.name;
    EXPECT_EQ(last, 3);
    EXPECT_EQ(Contents(again), expected) << f.name;
    EXPECT_EQ(MimeFindStoredMessageA(again, 1, "Subject", "SECOND", 0), 2);
    MimeCloseMessageStore(again, 0);
  }
  // The mailbox escapes body lines that start with "From ".
  const std::string mbox = ReadFileBytes(dir.File("mailbox"));
  EXPECT_NE(mbox.find("\r\n>From the start\r\n>>From quoted\r\n"), std::string::npos) << mbox;
  EXPECT_EQ(mbox.rfind("From s@example.com  ", 0), 0u) << mbox.substr(0, 60);
}

TEST_F(StoreTest, DeletePurgeAndReplace) {
  const std::string path = dir.File("store");
  int32_t s = MimeOpenMessageStoreA(path.c_str(), MIME_STORAGE_CREATE);
  for (const char* subject : {"one", "two", "three"}) MimeStoreMessage(s, Message(subject, "b"), 0);
  ASSERT_EQ(MimeDeleteStoredMessage(s, 1), 1);
  EXPECT_EQ(MimeGetStoredMessage(s, 1, 0), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_MESSAGE_DELETED);
  ASSERT_EQ(MimeCloseMessageStore(s, 0), 1);
  s = MimeOpenMessageStoreA(path.c_str(), MIME_STORAGE_WRITE);
  EXPECT_EQ(MimeGetStoredMessageCount(s, nullptr), 3);  // kept without a purge
  ASSERT_EQ(MimeDeleteStoredMessage(s, 1), 1);
  ASSERT_EQ(MimePurgeMessageStore(s), 1);
  EXPECT_EQ(Contents(s), (std::vector<std::string>{"two|b", "three|b"}));
  ASSERT_EQ(MimeReplaceStoredMessage(s, 1, Message("two again", "c"), 0), 1);
  int32_t last = 0;
  EXPECT_EQ(MimeGetStoredMessageCount(s, &last), 2);
  EXPECT_EQ(last, 3);
  EXPECT_EQ(Header(MimeGetStoredMessage(s, 1, 0), 0, "Subject"), "two again");
  ASSERT_EQ(MimeCloseMessageStore(s, 0), 1);
  s = MimeOpenMessageStoreA(path.c_str(), MIME_STORAGE_READ);
  EXPECT_EQ(Contents(s), (std::vector<std::string>{"two again|c", "three|b"}));
  EXPECT_EQ(MimeDeleteStoredMessage(s, 1), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_ACCESS_DENIED);
  MimeCloseMessageStore(s, 0);
}

TEST_F(StoreTest, SearchOptions) {
  const int32_t s = MimeOpenMessageStoreA(dir.File("search").c_str(), MIME_STORAGE_CREATE);
  MimeStoreMessage(s, Message("Weekly", "x"), 0);
  MimeStoreMessage(s, Message("Monthly REPORT", "x"), 0);
  MimeStoreMessage(s, Message("Caf\xC3\xA9 menu", "x"), 0);
  EXPECT_EQ(MimeFindStoredMessageA(s, 1, "subject", "report", MIME_SEARCH_PARTIAL_MATCH), 2);
  EXPECT_EQ(MimeFindStoredMessageA(s, 1, "Subject", "report",
                                   MIME_SEARCH_PARTIAL_MATCH | MIME_SEARCH_CASE_SENSITIVE), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_MESSAGE_NOT_FOUND);
  EXPECT_EQ(MimeFindStoredMessageA(s, 1, "Subject", "Caf\xC3\xA9 menu", 0), -1);  // stored encoded
  EXPECT_EQ(MimeFindStoredMessageA(s, 1, "Subject", "Caf\xC3\xA9 menu", MIME_SEARCH_DECODE_HEADERS), 3);
  EXPECT_EQ(MimeFindStoredMessageA(s, 3, "Subject", "Weekly", 0), -1);
  EXPECT_EQ(MimeFindStoredMessageA(s, 9, "Subject", "Weekly", 0), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_MESSAGE_NUMBER);
  MimeCloseMessageStore(s, 0);
}

TEST_F(StoreTest, RefusesUnknownFilesAndKeepsTheCreationTime) {
  WriteFileBytes(dir.File("junk"), "Hello world");
  EXPECT_EQ(MimeOpenMessageStoreA(dir.File("junk").c_str(), MIME_STORAGE_READ), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_FILE_TYPE);
  EXPECT_EQ(MimeOpenMessageStoreA(dir.File("absent").c_str(), MIME_STORAGE_READ), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_FILE_NOT_FOUND);
  // A damaged compressed store is refused.
  std::string broken = "\xC1\xB6\x28\x9F";
  broken += std::string(48, '\0') + "BZh7garbage";
  WriteFileBytes(dir.File("broken"), broken);
  EXPECT_EQ(MimeOpenMessageStoreA(dir.File("broken").c_str(), MIME_STORAGE_READ), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_FILE_TYPE);

  const std::string path = dir.File("packed");
  int32_t s = MimeOpenMessageStoreA(path.c_str(), MIME_STORAGE_CREATE | MIME_STORAGE_COMPRESS);
  MimeStoreMessage(s, Message("kept", "x"), 0);
  MimeCloseMessageStore(s, 0);
  const std::string created = ReadFileBytes(path).substr(20, 16);
  s = MimeOpenMessageStoreA(path.c_str(), MIME_STORAGE_WRITE);
  MimeStoreMessage(s, Message("added", "y"), 0);
  MimeCloseMessageStore(s, 0);
  const std::string file = ReadFileBytes(path);
  EXPECT_EQ(file.substr(4, 4), std::string("\x00\x00\x0B\x00", 4));
  EXPECT_EQ(file.substr(20, 16), created);
  s = MimeOpenMessageStoreA(path.c_str(), MIME_STORAGE_READ);
  EXPECT_EQ(Contents(s), (std::vector<std::string>{"kept|x", "added|y"}));
  MimeCloseMessageStore(s, 0);
}

TEST_F(StoreTest, CopyAndConvertBetweenForms) {
  const std::string mbox = dir.File("box");
  int32_t s = MimeOpenMessageStoreA(mbox.c_str(), MIME_STORAGE_CREATE | MIME_STORAGE_MAILBOX);
  MimeStoreMessage(s, Message("a", "From here\nthere"), 0);
  MimeStoreMessage(s, Message("b", "two"), 0);
  ASSERT_EQ(MimeCopyMessageStoreA(s, dir.File("copy").c_str()), 1);
  MimeCloseMessageStore(s, 0);
  EXPECT_EQ(ReadFileBytes(dir.File("copy")), ReadFileBytes(mbox));
  EXPECT_EQ(MimeConvertMessageStoreA(mbox.c_str(), dir.File("packed").c_str(), MIME_STORAGE_COMPRESS), 2);
  EXPECT_EQ(MimeConvertMessageStoreA(mbox.c_str(), nullptr, 0), 2);  // in place, to the native form
  EXPECT_EQ(ReadFileBytes(mbox).substr(0, 5), "\x01\x01\x01\x01\x01");
  for (const std::string& path : {mbox, dir.File("packed")}) {
    s = MimeOpenMessageStoreA(path.c_str(), MIME_STORAGE_READ);
    EXPECT_EQ(Contents(s), (std::vector<std::string>{"a|From here\r\nthere", "b|two"})) << path;
    MimeCloseMessageStore(s, 0);
  }
  EXPECT_EQ(MimeConvertMessageStoreA(dir.File("absent").c_str(), nullptr, 0), -1);
}

// A message without a "Date" stored in a mailbox is given one for its "From " line,
// and the stored text carries that header; a native store adds none.
TEST_F(StoreTest, AMailboxMessageIsStoredWithTheDateOfItsFromLine) {
  const std::string undated = "From: Sender <s@example.com>\r\nSubject: undated\r\n\r\nbody\r\n";
  const struct {
    const char* name;
    uint32_t form;
    bool dated;
  } cases[] = {{"mailbox", MIME_STORAGE_MAILBOX, true}, {"native", 0, false}};
  for (const auto& c : cases) {
    const std::string path = dir.File(c.name);
    const int32_t s = MimeOpenMessageStoreA(path.c_str(), MIME_STORAGE_CREATE | c.form);
    ASSERT_NE(s, -1) << c.name;
    const int32_t m = Import(undated);
    ASSERT_EQ(MimeStoreMessage(s, m, 0), 1) << c.name;
    MimeDeleteMessage(m);
    const int32_t stored = MimeGetStoredMessage(s, 1, 0);
    ASSERT_NE(stored, -1) << c.name;
    const std::string date = Header(stored, 0, "Date");
    ASSERT_EQ(MimeCloseMessageStore(s, 0), 1) << c.name;
    const std::string file = ReadFileBytes(path);
    EXPECT_EQ(file.find("\r\nDate: ") != std::string::npos, c.dated) << file;
    EXPECT_EQ(date != "<none>", c.dated) << c.name << ": " << date;
  }
}

// A read that fails while the live messages are copied out fails the rewrite and
// leaves no temporary file behind.
TEST_F(StoreTest, AFailedRewriteLeavesNoTemporaryFile) {
  const std::string path = dir.File("store");
  const int32_t s = MimeOpenMessageStoreA(path.c_str(), MIME_STORAGE_CREATE);
  ASSERT_NE(s, -1);
  for (const char* subject : {"one", "two"}) {
    const int32_t m = Message(subject, "b");
    MimeStoreMessage(s, m, 0);
    MimeDeleteMessage(m);
  }
  ASSERT_EQ(MimeDeleteStoredMessage(s, 1), 1);
  // The descriptor the store reads (the later of the two it holds on its file) is made
  // write-only, so reading it fails.
  int storeFd = -1;
  for (int fd = 3; fd < 1024; ++fd) {
    char link[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link);
    if (n > 0 && std::string(link, static_cast<size_t>(n)) == path) storeFd = fd;
  }
  ASSERT_GE(storeFd, 0);
  const int writeOnly = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writeOnly, 0);
  ASSERT_EQ(::dup2(writeOnly, storeFd), storeFd);
  ::close(writeOnly);

  EXPECT_EQ(MimePurgeMessageStore(s), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_FILE_READ_FAILED);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    if (entry.path().filename().string().rfind("~QZ", 0) == 0) left.push_back(entry.path().string());
  EXPECT_TRUE(left.empty()) << left.front();
  MimeCloseMessageStore(s, 0);
}

// A second open of a store, in this process or another, is refused while the first
// holds the store and their sharing conflicts: a read-only store shares reading
// only, stores open for writing share with each other, a locked store shares
// nothing, and a created store is never emptied while another handle holds it. A
// refused open changes no byte of the store, and the first handle reads on.
TEST_F(StoreTest, ASecondOpenIsRefusedAsTheFirstSharesTheStore) {
  constexpr uint32_t R = MIME_STORAGE_READ, W = MIME_STORAGE_WRITE, C = MIME_STORAGE_CREATE, L = MIME_STORAGE_LOCK;
  const struct {
    uint32_t first, second;
    uint32_t refusal;  // 0: the second open is granted
  } cases[] = {
      {R, R, 0},
      {W, W, 0},
      {R, W, QZ_ERROR_ACCESS_DENIED},
      {W, R, QZ_ERROR_ACCESS_DENIED},
      {R, C, QZ_ERROR_FILE_NOT_CREATED},
      {W, C, QZ_ERROR_FILE_NOT_CREATED},
      {W | L, R, QZ_ERROR_ACCESS_DENIED},
      {W | L, C, QZ_ERROR_FILE_NOT_CREATED},
      {R | L, R, QZ_ERROR_ACCESS_DENIED},
      {R | L, W | L, QZ_ERROR_ACCESS_DENIED},
      {R, W | L, QZ_ERROR_ACCESS_DENIED},
      {W, C | L, QZ_ERROR_FILE_NOT_CREATED},
  };
  const Form forms[] = {{"native", 0, ""}, {"compressed", MIME_STORAGE_COMPRESS, ""}};
  for (const Form& f : forms) {
    const std::string path = dir.File(std::string("shared.") + f.name);
    const int32_t made = MimeOpenMessageStoreA(path.c_str(), C | f.mode);
    ASSERT_NE(made, -1);
    const int32_t m = Message("kept", "b");
    ASSERT_EQ(MimeStoreMessage(made, m, 0), 1);
    MimeDeleteMessage(m);
    ASSERT_EQ(MimeCloseMessageStore(made, 0), 1);
    const std::string bytes = ReadFileBytes(path);
    for (const auto& c : cases) {
      for (const bool otherProcess : {false, true}) {
        const std::string what = std::string(f.name) + ": " + std::to_string(c.first) + " then " +
                                 std::to_string(c.second) + (otherProcess ? " in another process" : "");
        const int32_t first = MimeOpenMessageStoreA(path.c_str(), c.first | f.mode);
        ASSERT_NE(first, -1) << what;
        uint32_t refusal = 0;
        if (otherProcess) {
          const pid_t child = ::fork();
          ASSERT_GE(child, 0);
          if (child == 0) {
            // 0: granted; 1: refused as expected; 2: refused otherwise.
            const int32_t second = MimeOpenMessageStoreA(path.c_str(), c.second | f.mode);
            const int code = second != -1 ? 0 : MimeGetLastError() == c.refusal ? 1 : 2;
            if (second != -1) MimeCloseMessageStore(second, 0);
            ::_exit(code);
          }
          int status = 0;
          ASSERT_EQ(::waitpid(child, &status, 0), child);
          ASSERT_TRUE(WIFEXITED(status));
          ASSERT_NE(WEXITSTATUS(status), 2) << what;
          refusal = WEXITSTATUS(status) == 0 ? 0 : c.refusal;
        } else {
          const int32_t second = MimeOpenMessageStoreA(path.c_str(), c.second | f.mode);
          refusal = second == -1 ? MimeGetLastError() : 0;
          if (second != -1) MimeCloseMessageStore(second, 0);
        }
        EXPECT_EQ(refusal, c.refusal) << what;
        EXPECT_EQ(ReadFileBytes(path), bytes) << what;
        EXPECT_EQ(Contents(first), (std::vector<std::string>{"kept|b"})) << what;
        ASSERT_EQ(MimeCloseMessageStore(first, 0), 1) << what;
      }
    }
  }
}

// A rewrite replaces the store file only while no other handle holds it: a purge or
// a copy onto a store another handle has open is refused, and what that handle
// stores is in the file. Once it is closed, the purge goes through.
TEST_F(StoreTest, ARewriteNeverReplacesAStoreAnotherHandleHolds) {
  const std::string path = dir.File("held");
  const std::string other = dir.File("other");
  for (const std::string& file : {path, other}) {
    const int32_t s = MimeOpenMessageStoreA(file.c_str(), MIME_STORAGE_CREATE);
    ASSERT_NE(s, -1);
    for (const char* subject : {"one", "two"}) {
      const int32_t m = Message(subject, "b");
      ASSERT_GT(MimeStoreMessage(s, m, 0), 0);
      MimeDeleteMessage(m);
    }
    ASSERT_EQ(MimeCloseMessageStore(s, 0), 1);
  }
  const int32_t purging = MimeOpenMessageStoreA(path.c_str(), MIME_STORAGE_WRITE);
  const int32_t storing = MimeOpenMessageStoreA(path.c_str(), MIME_STORAGE_WRITE);
  ASSERT_NE(purging, -1);
  ASSERT_NE(storing, -1);
  ASSERT_EQ(MimeDeleteStoredMessage(purging, 1), 1);
  const std::string bytes = ReadFileBytes(path);
  EXPECT_EQ(MimePurgeMessageStore(purging), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_FILE_NOT_CREATED);
  const int32_t copying = MimeOpenMessageStoreA(other.c_str(), MIME_STORAGE_READ);
  EXPECT_EQ(MimeCopyMessageStoreA(copying, path.c_str()), 0);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_FILE_NOT_CREATED);
  MimeCloseMessageStore(copying, 0);
  EXPECT_EQ(ReadFileBytes(path), bytes);
  EXPECT_EQ(Contents(purging), (std::vector<std::string>{"two|b"}));

  const int32_t m = Message("three", "b");
  EXPECT_EQ(MimeStoreMessage(storing, m, 0), 3);
  MimeDeleteMessage(m);
  ASSERT_EQ(MimeCloseMessageStore(storing, 0), 1);
  ASSERT_EQ(MimeCloseMessageStore(purging, 1), 1);
  const int32_t s = MimeOpenMessageStoreA(path.c_str(), MIME_STORAGE_READ);
  EXPECT_EQ(Contents(s), (std::vector<std::string>{"two|b", "three|b"}));
  MimeCloseMessageStore(s, 0);
}

// Converting a store onto its own name is refused (the old store is open for
// reading) and leaves it as it was.
TEST_F(StoreTest, ConvertingAStoreOntoItselfLeavesItWhole) {
  const std::string path = dir.File("self");
  const int32_t s = MimeOpenMessageStoreA(path.c_str(), MIME_STORAGE_CREATE);
  const int32_t m = Message("one", "b");
  ASSERT_EQ(MimeStoreMessage(s, m, 0), 1);
  MimeDeleteMessage(m);
  ASSERT_EQ(MimeCloseMessageStore(s, 0), 1);
  const std::string bytes = ReadFileBytes(path);
  EXPECT_EQ(MimeConvertMessageStoreA(path.c_str(), path.c_str(), 0), -1);
  EXPECT_EQ(MimeGetLastError(), QZ_ERROR_FILE_NOT_CREATED);
  EXPECT_EQ(ReadFileBytes(path), bytes);
}

// A CR that ends no line in a header block becomes a space, as a tab does.
TEST_F(StoreTest, ACrThatEndsNoHeaderLineBecomesASpace) {
  WriteFileBytes(dir.File("raw"),
                 "\x01\x01\x01\x01\x01\r\nSubject: left\rright\r\nX-Tab: a\tb\r\n\r\nbody\r\n");
  const int32_t s = MimeOpenMessageStoreA(dir.File("raw").c_str(), MIME_STORAGE_READ);
  ASSERT_NE(s, -1);
  EXPECT_EQ(MimeFindStoredMessageA(s, 1, "Subject", "left right", MIME_SEARCH_CASE_SENSITIVE), 1);
  EXPECT_EQ(MimeFindStoredMessageA(s, 1, "X-Tab", "a b", MIME_SEARCH_CASE_SENSITIVE), 1);
  MimeCloseMessageStore(s, 0);
}

// Closing with a purge rewrites a store only when it has something to drop: an
// unchanged store keeps its file (a compressed one its last-write time).
TEST_F(StoreTest, APurgingCloseLeavesAnUnchangedStoreAlone) {
  const Form forms[] = {{"native", 0, ""}, {"compressed", MIME_STORAGE_COMPRESS, ""}};
  for (const Form& f : forms) {
    for (const bool deleted : {false, true}) {
      const std::string path = dir.File(std::string(f.name) + (deleted ? ".deleted" : ".kept"));
      int32_t s = MimeOpenMessageStoreA(path.c_str(), MIME_STORAGE_CREATE | f.mode);
      ASSERT_NE(s, -1) << f.name;
      for (const char* subject : {"one", "two"}) {
        const int32_t m = Message(subject, "b");
        MimeStoreMessage(s, m, 0);
        MimeDeleteMessage(m);
      }
      ASSERT_EQ(MimeCloseMessageStore(s, 0), 1);
      struct stat before {};
      ASSERT_EQ(::stat(path.c_str(), &before), 0);
      const std::string bytes = ReadFileBytes(path);
      s = MimeOpenMessageStoreA(path.c_str(), MIME_STORAGE_WRITE);
      ASSERT_NE(s, -1) << f.name;
      if (deleted) {
        ASSERT_EQ(MimeDeleteStoredMessage(s, 1), 1);
      }
      ASSERT_EQ(MimeCloseMessageStore(s, 1), 1) << f.name;
      struct stat after {};
      ASSERT_EQ(::stat(path.c_str(), &after), 0);
      EXPECT_EQ(after.st_ino != before.st_ino, deleted) << f.name << (deleted ? " with" : " without") << " a deletion";
      if (!deleted) {
        EXPECT_EQ(ReadFileBytes(path), bytes) << f.name;
      }
    }
  }
}

// A copy of a compressed store carries the store's header record as it stands: its
// creation and last-write times are those of the store.
TEST_F(StoreTest, ACopyOfACompressedStoreKeepsItsHeaderRecord) {
  const std::string path = dir.File("packed");
  int32_t s = MimeOpenMessageStoreA(path.c_str(), MIME_STORAGE_CREATE | MIME_STORAGE_COMPRESS);
  ASSERT_NE(s, -1);
  const int32_t m = Message("kept", "x");
  MimeStoreMessage(s, m, 0);
  MimeDeleteMessage(m);
  ASSERT_EQ(MimeCloseMessageStore(s, 0), 1);
  // Times of an earlier year in the record (2001-02-03 04:05:06.007, both).
  std::string file = ReadFileBytes(path);
  const std::string when("\xD1\x07\x02\x00\x06\x00\x03\x00\x04\x00\x05\x00\x06\x00\x07\x00", 16);
  file.replace(20, 16, when);
  file.replace(36, 16, when);
  WriteFileBytes(path, file);
  s = MimeOpenMessageStoreA(path.c_str(), MIME_STORAGE_READ);
  ASSERT_NE(s, -1);
  ASSERT_EQ(MimeCopyMessageStoreA(s, dir.File("copy").c_str()), 1);
  MimeCloseMessageStore(s, 0);
  const std::string copy = ReadFileBytes(dir.File("copy"));
  ASSERT_GE(copy.size(), 52u);
  EXPECT_EQ(copy.substr(0, 52), file.substr(0, 52));
  s = MimeOpenMessageStoreA(dir.File("copy").c_str(), MIME_STORAGE_READ);
  EXPECT_EQ(Contents(s), (std::vector<std::string>{"kept|x"}));
  MimeCloseMessageStore(s, 0);
}

// A mailbox written without escaping still splits only on separator lines.
TEST_F(StoreTest, ReadsExistingMailboxFiles) {
  WriteFileBytes(dir.File("old"),
                 "From a@x.com  Sat Jan  1 12:00:00 2000\r\nSubject: one\r\n\r\nbody one\r\n\r\n"
                 "From b@x.com  Sat Jan  1 12:00:00 2000\nSubject: two\n\nbody two\n");
  const int32_t s = MimeOpenMessageStoreA(dir.File("old").c_str(), MIME_STORAGE_READ);
  ASSERT_NE(s, -1);
  EXPECT_EQ(Contents(s), (std::vector<std::string>{"one|body one", "two|body two"}));
  MimeCloseMessageStore(s, 0);
}

// The last uninitialisation closes every store as a close would: what was stored is
// in the file (a compressed store is packed again), the file's lock is released,
// and the store handle is no longer valid. A message made after initialising again
// may take the number of the message the store read into; it stays the caller's.
TEST_F(StoreTest, TheLastUninitialisationClosesEveryStore) {
  const Form forms[] = {
      {"native", MIME_STORAGE_CREATE | MIME_STORAGE_LOCK, "\x01\x01\x01\x01\x01"},
      {"mailbox", MIME_STORAGE_CREATE | MIME_STORAGE_LOCK | MIME_STORAGE_MAILBOX, "From "},
      {"compressed", MIME_STORAGE_CREATE | MIME_STORAGE_LOCK | MIME_STORAGE_COMPRESS, "\xC1\xB6\x28\x9F"},
  };
  for (const Form& form : forms) {
    const std::string file = dir.File(std::string(form.name) + ".store");
    const int32_t s = MimeOpenMessageStoreA(file.c_str(), form.mode);
    ASSERT_NE(s, -1) << form.name;
    const int32_t stored = Message("stored", "in the store");
    ASSERT_EQ(MimeStoreMessage(s, stored, 0), 1) << form.name;
    MimeDeleteMessage(stored);
    const int32_t internal = MimeGetStoredMessage(s, 1, 0);
    ASSERT_NE(internal, -1) << form.name;
    MimeUninitialize();

    EXPECT_EQ(ReadFileBytes(file).rfind(form.head, 0), 0u) << form.name;

    ASSERT_EQ(MimeInitializeA(nullptr, nullptr), 1);
    const int32_t mine = Message("mine", "the caller's own");
    ASSERT_EQ(mine, internal) << form.name;  // the freed entry is taken again
    EXPECT_EQ(MimeGetStoredMessage(s, 1, 0), -1) << form.name;
    EXPECT_EQ(MimeGetLastError(), QZ_ERROR_INVALID_HANDLE) << form.name;
    EXPECT_EQ(MimeCloseMessageStore(s, 0), 0) << form.name;
    EXPECT_EQ(Header(mine, 0, "Subject"), "mine") << form.name;
    MimeDeleteMessage(mine);

    // Opened alone: the closed store holds no share of its file.
    const int32_t reopened = MimeOpenMessageStoreA(file.c_str(), MIME_STORAGE_READ | MIME_STORAGE_LOCK);
    ASSERT_NE(reopened, -1) << form.name;
    EXPECT_EQ(Contents(reopened), (std::vector<std::string>{"stored|in the store"})) << form.name;
    MimeCloseMessageStore(reopened, 0);
  }
}

// Stores opened by several threads at once each get a handle of their own that
// reads their own file (a slot taken by one open must not be handed to another).
TEST_F(StoreTest, ConcurrentOpensGetDistinctHandles) {
  constexpr int kThreads = 8;
  std::vector<std::string> files;
  for (int i = 0; i < kThreads; ++i) {
    files.push_back(dir.File("s" + std::to_string(i) + ".mbx"));
    const int32_t s = MimeOpenMessageStoreA(files.back().c_str(), MIME_STORAGE_CREATE);
    ASSERT_NE(s, -1);
    const int32_t m = Message("store " + std::to_string(i), "body");
    ASSERT_EQ(MimeStoreMessage(s, m, 0), 1);
    MimeDeleteMessage(m);
    ASSERT_EQ(MimeCloseMessageStore(s, 0), 1);
  }
  for (int round = 0; round < 10; ++round) {
    std::vector<int32_t> handles(kThreads, -1);
    std::vector<std::string> subjects(kThreads);
    std::latch start(kThreads), opened(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        handles[i] = MimeOpenMessageStoreA(files[i].c_str(), MIME_STORAGE_READ);
        opened.arrive_and_wait();
        const int32_t m = handles[i] == -1 ? -1 : MimeGetStoredMessage(handles[i], 1, MIME_COPY_STORED_MESSAGE);
        if (m != -1) {
          subjects[i] = Header(m, 0, "Subject");
          MimeDeleteMessage(m);
        }
      });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(std::set<int32_t>(handles.begin(), handles.end()).size(), static_cast<size_t>(kThreads)) << round;
    for (int i = 0; i < kThreads; ++i) {
      EXPECT_NE(handles[i], -1);
      EXPECT_EQ(subjects[i], "store " + std::to_string(i)) << round;
    }
    for (const int32_t h : std::set<int32_t>(handles.begin(), handles.end()))
      if (h != -1) MimeCloseMessageStore(h, 0);
  }
}

}  // namespace
}  // namespace vigil::test
