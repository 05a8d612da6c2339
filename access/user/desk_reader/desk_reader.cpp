/*
 * Opens the desk reader and runs a thread that waits on its input and on an eventfd, feeds each
 * report to the frame parser and passes finished cards to the handlers. Start acquires both
 * handles and the eventfd before a DeskReader exists; from then on the object owns them. The
 * destructor requests the stop, wakes and joins the thread, and only then closes the descriptors.
 */
#include "access/user/desk_reader/desk_reader.h"

#include <dlfcn.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vigil {

namespace {

// The longest wait between two looks at the stop request.
constexpr int kStopCheckMs = 500;

template <typename Fn>
Fn Entry(void* library, const char* name) {
  // A name the library lacks gives null, which Loaded() detects for the four functions it
  // requires.
  return reinterpret_cast<Fn>(::dlsym(library, name));
}

}  // namespace

DeskReaderFunctions BindDeskReaderFunctions(void* libraryHandle) {
  DeskReaderFunctions f;
  if (!libraryHandle) return f;
  f.deviceExist = Entry<HIDDeviceExistFn>(libraryHandle, "HIDDeviceExist");
  f.setFeature = Entry<SetFeatureFn>(libraryHandle, "SetFeature");
  f.getFeature = Entry<GetFeatureFn>(libraryHandle, "GetFeature");
  f.openFirst = Entry<OpenHIDDeviceFn>(libraryHandle, "OpenFirstHIDDevice");
  f.openNext = Entry<OpenHIDDeviceFn>(libraryHandle, "OpenNextHIDDevice");
  f.close = Entry<CloseHIDDeviceFn>(libraryHandle, "CloseHIDDevice");
  return f;
}

// The handlers live in a shared object that each queued call also holds, so they last until the
// last call has run. Card and reason are captured by value because the thread's own copies may be
// gone by then.
DeskReaderHandlers QueueOnMainThread(wxEvtHandler& owner, DeskReaderHandlers handlers) {
  auto shared = std::make_shared<DeskReaderHandlers>(std::move(handlers));
  DeskReaderHandlers queued;
  queued.card = [&owner, shared](const DeskCard& card) {
    owner.CallAfter([shared, card] {
      if (shared->card) shared->card(card);
    });
  };
  queued.lost = [&owner, shared](const wxString& reason) {
    owner.CallAfter([shared, reason] {
      if (shared->lost) shared->lost(reason);
    });
  };
  return queued;
}

HidHandle DeskReader::OpenReader(const DeskReaderFunctions& functions, int skip, int access) {
  HidHandle handle = functions.openFirst(kDeskReaderVendor, kDeskReaderProduct, 0, 0, access);
  // Each step closes the device being passed over, so at most one handle is open; a `skip` of 1
  // returns the second device.
  for (int i = 0; i < skip; ++i) {
    if (handle != 0) functions.close(handle);
    handle = functions.openNext(kDeskReaderVendor, kDeskReaderProduct, 0, 0, 1);
  }
  return handle;
}

std::unique_ptr<DeskReader> DeskReader::Start(const DeskReaderFunctions& functions, DeskReaderHandlers handlers) {
  if (!functions.Loaded()) return nullptr;
  // Access 0 opens for reading and writing, as the feature report needs; access 1 opens the input
  // handle read-only.
  const HidHandle config = OpenReader(functions, 0, 0);
  const HidHandle input = OpenReader(functions, 0, 1);
  const int wakeFd = config != 0 && input != 0 ? ::eventfd(0, EFD_CLOEXEC) : -1;
  // The feature report is sent only if both handles and the eventfd exist. Any failure releases
  // just what was obtained.
  if (wakeFd < 0 || functions.setFeature(config, kConfigReport, int(sizeof kConfigReport)) != 1) {
    if (wakeFd >= 0) ::close(wakeFd);
    if (config != 0) functions.close(config);
    if (input != 0) functions.close(input);
    return nullptr;
  }
  return std::unique_ptr<DeskReader>(new DeskReader(functions, std::move(handlers), config, input, wakeFd));
}

DeskReader::DeskReader(const DeskReaderFunctions& functions, DeskReaderHandlers handlers, HidHandle config,
                       HidHandle input, int wakeFd)
    : m_functions(functions), m_handlers(std::move(handlers)), m_config(config), m_input(input), m_wakeFd(wakeFd) {
  // Started in the body, when every member that Run uses is initialised.
  m_thread = std::thread(&DeskReader::Run, this);
}

// Must not run on the reader thread, for instance from a direct handler, since a thread cannot
// join itself.
DeskReader::~DeskReader() {
  m_stop = true;
  const uint64_t one = 1;
  // Wakes the thread from its wait at once; should the write fail, the thread still sees
  // the stop at the end of its current wait.
  [[maybe_unused]] const ssize_t woken = ::write(m_wakeFd, &one, sizeof one);
  // Closing before the join could leave the thread polling a descriptor number already reused
  // elsewhere.
  m_thread.join();
  ::close(m_wakeFd);
  m_functions.close(m_config);
  m_functions.close(m_input);
}

void DeskReader::Run() {
  // Kept across reports, so a card text begun in one report can be completed by a later one.
  DeskReaderFrameParser parser;
  std::vector<DeskCard> cards;
  wxString lostReason;
  while (!m_stop) {
    pollfd waits[2] = {{int(m_input), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    const int ready = ::poll(waits, 2, kStopCheckMs);
    if (ready == 0) continue;
    if (ready < 0) {
      if (errno == EINTR) continue;
      lostReason = wxString::Format("waiting for the desk card reader failed: %s", std::strerror(errno));
      break;
    }
    if (waits[1].revents != 0) break;  // stopped by the owner
    uint8_t report[kDeskReportBytes] = {};
    const ssize_t n = ::read(int(m_input), report, sizeof report);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // A device that is gone reads as an end or an error (ENODEV, EIO); so does any
    // other failure that would repeat at once: the reader stops rather than spin.
    if (n <= 0) {
      lostReason = n == 0 ? wxString("the desk card reader was disconnected")
                          : wxString::Format("reading the desk card reader failed: %s", std::strerror(errno));
      break;
    }
    cards.clear();
    parser.FeedReport(report, size_t(n), cards);
    for (const DeskCard& card : cards)
      if (m_handlers.card) m_handlers.card(card);
  }
  // Cleared before `lost` is called, so that handler already sees Running() return false. A stop
  // requested by the owner is not reported as a loss.
  m_running = false;
  if (!m_stop && m_handlers.lost) m_handlers.lost(lostReason);
}

}  // namespace vigil
