#include "platform/desktop_open.h"

#include <wx/process.h>
#include <wx/utils.h>

#include <utility>

namespace vigil {

namespace {

constexpr char kOpener[] = "xdg-open";

// Reports the opener's exit status once it ends, then deletes itself.
class OpenerProcess : public wxProcess {
 public:
  explicit OpenerProcess(std::function<void(const wxString&)> done) : m_done(std::move(done)) {}

  void OnTerminate(int, int status) override {
    m_done(status == 0 ? wxString() : wxString::Format("%s ended with status %d", kOpener, status));
    delete this;
  }

 private:
  std::function<void(const wxString&)> m_done;
};

}  // namespace

void OpenWithDesktop(const wxString& address, std::function<void(const wxString& error)> done) {
  // The address is one argument of its own: no shell ever reads it.
  const wxWCharBuffer opener = wxString(kOpener).wc_str();
  const wxWCharBuffer argument = address.wc_str();
  const wchar_t* argv[] = {opener.data(), argument.data(), nullptr};
  auto* process = new OpenerProcess(done);
  if (wxExecute(argv, wxEXEC_ASYNC, process) == 0) {
    delete process;
    done(wxString::Format("%s could not be started", kOpener));
  }
}

}  // namespace vigil
