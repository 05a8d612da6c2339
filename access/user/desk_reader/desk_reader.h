#pragma once
// The desk card reader of the user editor: the reader's library functions, and a
// reader thread that reads its input reports and hands every card it reads to its
// owner. The thread never touches a window; QueueOnMainThread turns the owner's
// handlers into ones that run on the main thread.
#include "access/user/desk_reader/desk_reader_frame.h"
#include "access/user/desk_reader/hid_api.h"

#include <wx/event.h>
#include <wx/string.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace vigil {

constexpr unsigned short kDeskReaderVendor = 0x04D9;
constexpr unsigned short kDeskReaderProduct = 0xB564;

// The six functions of the reader library "HIDApi.so"; all null when it is not loaded.
struct DeskReaderFunctions {
  HIDDeviceExistFn deviceExist = nullptr;
  SetFeatureFn setFeature = nullptr;
  GetFeatureFn getFeature = nullptr;
  OpenHIDDeviceFn openFirst = nullptr;
  OpenHIDDeviceFn openNext = nullptr;
  CloseHIDDeviceFn close = nullptr;

  bool Loaded() const { return openFirst && openNext && close && setFeature; }
};

// The functions of the library loaded at `libraryHandle` (a dlopen handle; null: none).
DeskReaderFunctions BindDeskReaderFunctions(void* libraryHandle);

struct DeskReaderHandlers {
  std::function<void(const DeskCard& card)> card;
  // The reader stopped reading: it was unplugged or its reads fail.
  std::function<void(const wxString& reason)> lost;
};

// Handlers that queue each call to `owner` and run `handlers` there, on the main thread.
// The owner must stop its reader before it is destroyed.
DeskReaderHandlers QueueOnMainThread(wxEvtHandler& owner, DeskReaderHandlers handlers);

class DeskReader {
 public:
  // The configuration feature report sent once after opening.
  static constexpr unsigned char kConfigReport[9] = {0x01, 0x80, 0x25, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00};

  // Opens the first reader (one handle for feature reports, one for input), configures
  // it and starts the reader thread, which calls `handlers` on itself. Null, with
  // nothing left open, when the library is not loaded, no reader opens on both handles
  // or the configuration is refused: the editor then works without a desk reader.
  static std::unique_ptr<DeskReader> Start(const DeskReaderFunctions& functions, DeskReaderHandlers handlers);

  // Stops the thread (it wakes from its wait at once) and closes both handles.
  ~DeskReader();
  DeskReader(const DeskReader&) = delete;
  DeskReader& operator=(const DeskReader&) = delete;

  // Whether the thread still reads (false after the reader was lost).
  bool Running() const { return m_running; }

 private:
  DeskReader(const DeskReaderFunctions& functions, DeskReaderHandlers handlers, HidHandle config, HidHandle input,
             int wakeFd);
  // `skip` further devices after the first; the editor takes the first.
  static HidHandle OpenReader(const DeskReaderFunctions& functions, int skip, int access);
  void Run();

  DeskReaderFunctions m_functions;
  DeskReaderHandlers m_handlers;
  HidHandle m_config = 0;
  HidHandle m_input = 0;
  int m_wakeFd = -1;
  std::atomic<bool> m_running{true};
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace vigil
