#pragma once
// The editors' surroundings in the window tests: a file-mode record store on a
// temporary data folder, a frame standing for the main window that counts the close
// events it receives, and a file chooser that answers with a queued path.
#include "access/common/access_tool_window.h"
#include "test_support.h"
#include "bare_record_store.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>

#include <deque>
#include <string>

namespace vigil::test {

using EditorStore = test::BareRecordStore;

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  AccessToolContext Context();
  // A shown editor of kind `Editor` on Context(), with or without the right to change
  // what it keeps; the right is m_canWrite's at each use.
  template <typename Editor>
  Editor* OpenEditor(bool canWrite = true) {
    m_canWrite = canWrite;
    AccessToolContext context = Context();
    context.canWrite = [this] { return m_canWrite; };
    auto* editor = new Editor(context);
    editor->Show();
    return editor;
  }
  std::string File(const std::string& name) const { return m_tmp.File(name); }
  // Clicks button `id` of `window` as the operator would.
  static void Click(wxWindow& window, int id);
  // Whether control `id` of `window` is a bitmap button showing icon `icon` of the
  // program's icons.
  static bool ShowsIcon(wxWindow& window, int id, int icon);
  // Posts the close event type `type` to the stand-in main window when it arrives.
  int ClosesReceived() const { return m_closes; }

  TempDir m_tmp;
  std::string m_data;
  MessageRecorder m_messages;
  EditorStore m_store;
  wxFrame* m_main = nullptr;
  int m_closes = 0;
  int m_closeCode = 0;
  // The area names of the network table as the tools ask for them.
  AreaNames m_areaNames = [] {
    AreaNames names;
    for (size_t a = 0; a < names.size(); ++a) names[a] = wxString::Format("Area%zu", a);
    names[0] = wxString::FromUTF8("總部");
    return names;
  }();
  bool m_canWrite = true;  // the operator's right of the moment
  std::deque<wxString> m_chosenPaths;
  std::vector<FileChoice> m_choices;
};

}  // namespace vigil::test
