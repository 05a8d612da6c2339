/*
 * Makes the toolkit print into numbered PostScript files and logs what each print was asked to do.
 * FilePrinting installs the factory, the factory makes a printer on request, and each printer
 * writes to the log inside FilePrinting through a reference. FilePrinting must therefore outlive
 * the printers made while it is installed.
 */
#include "file_print_factory.h"

#include "shell/frame/print_settings.h"
#include "widgets/default_printer.h"

#include <wx/app.h>

#include <wx/generic/printps.h>
#include <wx/generic/prntdlgg.h>
#include <wx/prntbase.h>

namespace vigil::test {

namespace {

// A PostScript printer whose output goes into the log's next numbered file. With the
// print dialog, the toolkit's generic dialog is shown; its OK prints every page.
class NumberedFilePrinter : public wxPostScriptPrinter {
 public:
  NumberedFilePrinter(wxPrintDialogData* data, const std::string& folder, FilePrintLog& log)
      : wxPostScriptPrinter(data), m_folder(folder), m_log(log) {}

  bool Print(wxWindow* parent, wxPrintout* printout, bool prompt) override {
    // A cancelled dialog leaves an entry here and nowhere else, and a print that fails later
    // leaves none in `files`, so the lists of the log can differ in length.
    m_log.prompted.push_back(prompt);
    if (prompt) {
      wxGenericPrintDialog dialog(parent, &m_printDialogData);
      if (dialog.ShowModal() != wxID_OK) {
        sm_lastError = wxPRINTER_CANCELLED;
        return false;
      }
      m_printDialogData = dialog.GetPrintDialogData();
      // The dialog's OK prints every page.
      m_printDialogData.SetFromPage(1);
      m_printDialogData.SetToPage(9999);
    }
    // The number follows the files printed so far: with two in the log the next is print3.ps, and
    // a failed print leaves its number to the next one.
    const std::string file = m_folder + "/print" + std::to_string(m_log.files.size() + 1) + ".ps";
    // Copied before the file mode and name are set below, so the log shows the set-up as the
    // program or the dialog left it.
    m_log.setups.push_back(m_printDialogData.GetPrintData());
    m_log.titles.push_back(printout->GetTitle());
    wxPrintData& data = m_printDialogData.GetPrintData();
    data.SetPrintMode(wxPRINT_MODE_FILE);
    data.SetFilename(wxString::FromUTF8(file));
    // Passes false because the dialog, if asked for, was already shown above.
    if (!wxPostScriptPrinter::Print(parent, printout, false)) return false;
    m_log.files.push_back(file);
    return true;
  }

 private:
  std::string m_folder;
  FilePrintLog& m_log;
};

class FilePrintFactory : public wxNativePrintFactory {
 public:
  FilePrintFactory(const std::string& folder, FilePrintLog& log) : m_folder(folder), m_log(log) {}

  wxPrinterBase* CreatePrinter(wxPrintDialogData* data) override {
    return new NumberedFilePrinter(data, m_folder, m_log);
  }

 private:
  std::string m_folder;
  FilePrintLog& m_log;
};

}  // namespace

FilePrinting::FilePrinting(const std::string& folder) {
  wxPrintFactory::SetPrintFactory(new FilePrintFactory(folder, m_log));
  widgets::SetPrinterLookup([](std::chrono::milliseconds, widgets::PrinterFound found) {
    // The answer comes from the event loop, after the look-up has returned; `found` is captured by
    // value to live until then.
    wxTheApp->CallAfter([found] { found(kFilePrinterName); });
  });
  // Printer data belongs to the printing system that made it.
  SharedPrintData() = wxPrintData();
}

FilePrinting::~FilePrinting() {
  widgets::SetPrinterLookup({});
  // Replacing the factory deletes the one that refers to m_log, before m_log itself goes.
  wxPrintFactory::SetPrintFactory(new wxNativePrintFactory);
  SharedPrintData() = wxPrintData();
}

}  // namespace vigil::test
