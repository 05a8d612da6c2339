/*
 * Gives tests bounded waits, recorded message boxes, temporary folders and small file, environment
 * and port helpers. The file functions and TempDir throw when they fail, whereas RequireEnv and
 * FreeLoopbackPort mark the test as failed and return an empty string or 0, so their callers run
 * on and must cope with that value.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace vigil::test {

bool YieldUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the clock, so even a limit of zero tests it once. No events are
  // processed here: the change must come from another thread or from the condition itself.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

MessageRecorder::MessageRecorder() {
  // The sink holds `this` until the destructor puts the previous one back, so nested recorders
  // must end in reverse order.
  m_previous = SetMessageSink([this](const MessageRequest& request) {
    m_messages.push_back(request);
    // Prepared answers are used up in order, one per message; after the last, the answer is the
    // one for the style's first button.
    if (m_answers.empty()) return FirstButtonAnswer(request.style);
    int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  });
}

MessageRecorder::~MessageRecorder() { SetMessageSink(std::move(m_previous)); }

std::vector<std::string> MessageRecorder::Texts() const {
  std::vector<std::string> texts;
  for (const auto& message : m_messages) texts.emplace_back(message.text.utf8_str().data());
  return texts;
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vigil-test-XXXXXX";
  // mkdtemp replaces the X characters in place, so `pattern` holds the real path afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  m_path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Make read-only folders made by a test removable again.
  for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(m_path, ignored);
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  // Stream buffer iterators skip no white space, so the bytes come back unchanged.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RequireEnv(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to an empty value counts as missing.
  if (!value || !*value) {
    ADD_FAILURE() << "environment variable " << name << " is not set";
    return std::string();
  }
  return value;
}

int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port in `address` is still 0, which lets the kernel choose a free one; getsockname then
  // tells which.
  const bool bound = fd >= 0 &&
                     ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
  // Closing releases the port for the caller, who has to bind it itself.
  if (fd >= 0) ::close(fd);
  EXPECT_TRUE(bound) << "no loopback port to be had";
  return bound ? ntohs(address.sin_port) : 0;
}

int OpenFileCount(const std::string& path) {
  std::error_code error;
  // The links in /proc/self/fd name resolved paths, so the wanted path is resolved as well; one
  // that does not exist counts as 0.
  const std::filesystem::path wanted = std::filesystem::canonical(path, error);
  if (error) return 0;
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const auto target = std::filesystem::read_symlink(entry.path(), error);
    // Counts descriptors, not files: a file opened twice gives 2.
    if (!error && target == wanted) ++count;
  }
  return count;
}

}  // namespace vigil::test
