#include "widgets/default_printer.h"

#include <dlfcn.h>

#include <wx/app.h>
#include <wx/timer.h>

#include <memory>
#include <utility>
#include <vector>

namespace vigil::widgets {

namespace {

// The toolkit's printer list calls, from the toolkit the process runs on (nothing here
// links against it directly).
struct PrinterCalls {
  using EachPrinter = int (*)(void* printer, void* data);
  void (*enumerate)(EachPrinter each, void* data, void (*done)(void* data), int wait) = nullptr;
  int (*isDefault)(void* printer) = nullptr;
  int (*isVirtual)(void* printer) = nullptr;
  const char* (*name)(void* printer) = nullptr;
};

const PrinterCalls* Calls() {
  static const PrinterCalls calls = [] {
    PrinterCalls c;
    c.enumerate = reinterpret_cast<decltype(c.enumerate)>(dlsym(RTLD_DEFAULT, "gtk_enumerate_printers"));
    c.isDefault = reinterpret_cast<decltype(c.isDefault)>(dlsym(RTLD_DEFAULT, "gtk_printer_is_default"));
    c.isVirtual = reinterpret_cast<decltype(c.isVirtual)>(dlsym(RTLD_DEFAULT, "gtk_printer_is_virtual"));
    c.name = reinterpret_cast<decltype(c.name)>(dlsym(RTLD_DEFAULT, "gtk_printer_get_name"));
    return c;
  }();
  return calls.enumerate && calls.isDefault && calls.isVirtual && calls.name ? &calls : nullptr;
}

// One look-up waiting for its answer: answered by the listing, or by its time limit.
class Waiting : public wxTimer {
 public:
  explicit Waiting(PrinterFound found) : m_found(std::move(found)) {}
  void Answer(const wxString& printer);
  void Notify() override;

 private:
  PrinterFound m_found;
};

// The listing of the desktop's printers: one at a time, which every look-up made while
// it runs waits for. A listing held up by a print service that does not answer goes on
// (a service that comes up later still lists its printers), and the look-ups made
// meanwhile are answered by their time limits.
struct Listing {
  bool running = false;
  wxString first;  // the first printer listed, not a file or preview one
  std::vector<std::unique_ptr<Waiting>> waiting;

  void AnswerAll(const wxString& printer) {
    std::vector<std::unique_ptr<Waiting>> answered = std::move(waiting);
    waiting.clear();
    for (std::unique_ptr<Waiting>& one : answered) one.release()->Answer(printer);
  }
};

Listing& TheListing() {
  static Listing listing;
  return listing;
}

PrinterLookup& Replacement() {
  static PrinterLookup lookup;
  return lookup;
}

void Waiting::Answer(const wxString& printer) {
  Stop();
  // From the main loop, never from inside the toolkit's listing or the caller.
  wxTheApp->CallAfter([self = std::shared_ptr<Waiting>(this), printer] { self->m_found(printer); });
}

void Waiting::Notify() {
  Listing& listing = TheListing();
  for (auto it = listing.waiting.begin(); it != listing.waiting.end(); ++it) {
    if (it->get() != this) continue;
    it->release();
    listing.waiting.erase(it);
    Answer(listing.first);
    return;
  }
}

// Each printer the listing finds: the default one ends the listing.
int OnPrinter(void* printer, void*) {
  const PrinterCalls& calls = *Calls();
  if (calls.isVirtual(printer)) return 0;
  Listing& listing = TheListing();
  const wxString name = wxString::FromUTF8(calls.name(printer));
  if (calls.isDefault(printer)) {
    listing.AnswerAll(name);
    return 1;
  }
  if (listing.first.empty()) listing.first = name;
  return 0;
}

// Every print service has listed its printers (or the default printer was found).
void OnListed(void*) {
  Listing& listing = TheListing();
  listing.running = false;
  listing.AnswerAll(listing.first);
}

}  // namespace

void FindDefaultPrinter(std::chrono::milliseconds limit, PrinterFound found) {
  if (const PrinterLookup& replacement = Replacement()) {
    replacement(limit, std::move(found));
    return;
  }
  const PrinterCalls* calls = Calls();
  if (!calls) {
    wxTheApp->CallAfter([found = std::move(found)] { found(wxString()); });
    return;
  }
  Listing& listing = TheListing();
  auto waiting = std::make_unique<Waiting>(std::move(found));
  waiting->StartOnce(static_cast<int>(limit.count()));
  listing.waiting.push_back(std::move(waiting));
  if (listing.running) return;
  listing.running = true;
  listing.first.clear();
  calls->enumerate(&OnPrinter, nullptr, &OnListed, 0);
}

void SetPrinterLookup(PrinterLookup lookup) { Replacement() = std::move(lookup); }

}  // namespace vigil::widgets
