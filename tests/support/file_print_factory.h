#pragma once
// Printing in tests without the desktop's print system: while a FilePrinting lives, the
// toolkit prints through its own PostScript code, so the print, page set-up and preview
// dialogs are the toolkit's generic ones (they run under Xvfb), and every printer writes
// each print into the next numbered file of a folder ("print1.ps", "print2.ps", ...).
// The default printer's look-up answers with that printer, `kFilePrinterName`.
// Afterwards the toolkit's own PostScript printing stays (the desktop's print system
// cannot be brought back within the program); the program's printer set-up starts
// afresh with it and again after it.
#include <wx/cmndata.h>

#include <string>
#include <vector>

namespace vigil::test {

constexpr char kFilePrinterName[] = "Numbered files";

struct FilePrintLog {
  std::vector<bool> prompted;       // per print asked for: with the print dialog
  std::vector<std::string> files;   // the files printed, in order
  std::vector<wxPrintData> setups;  // the printer data each print was made with
  std::vector<wxString> titles;     // the document name of each print
};

class FilePrinting {
 public:
  explicit FilePrinting(const std::string& folder);
  ~FilePrinting();
  FilePrinting(const FilePrinting&) = delete;
  FilePrinting& operator=(const FilePrinting&) = delete;

  const FilePrintLog& Log() const { return m_log; }

 private:
  FilePrintLog m_log;
};

}  // namespace vigil::test
