#include "platform/clipboard.h"

#include "platform/gtk_symbols.h"

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

namespace vigil {

namespace {

using gtk::gboolean;
using gtk::gpointer;

// The toolkit gives up on a clipboard owner that does not answer after 30 seconds; the
// caller waits a little longer so that the toolkit's own answer comes first.
constexpr auto kAnswerLimit = std::chrono::seconds(40);

// One piece of clipboard work handed to the thread that runs the toolkit. Shared, so
// that a caller who stopped waiting leaves nothing dangling.
struct Job {
  std::function<void()> work;
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
};

gboolean RunJob(gpointer data) {
  std::unique_ptr<std::shared_ptr<Job>> holder(static_cast<std::shared_ptr<Job>*>(data));
  Job& job = **holder;
  job.work();
  {
    std::lock_guard lock(job.mutex);
    job.done = true;
  }
  job.finished.notify_all();
  return 0;  // run once
}

bool OnMainThread() { return syscall(SYS_gettid) == getpid(); }

// Keeps the module that holds this code loaded for the rest of the process: once its
// toolkit thread runs, unloading the module would pull the code from under the thread.
void PinThisModule() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&PinThisModule), &info) != 0 && info.dli_fname) {
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }
}

// Where the toolkit runs for this process, decided on first use.
class Toolkit {
 public:
  static Toolkit& Instance() {
    // Never destroyed: the toolkit thread may still run while the process exits.
    static Toolkit* instance = new Toolkit;
    return *instance;
  }

  const gtk::Symbols* Functions() const { return m_gtk; }

  // Runs `work` on the toolkit's thread and waits for it. False when there is no
  // display or the work did not finish in time.
  bool Run(std::function<void()> work) {
    if (!Ready()) return false;
    // The program's main thread, while no other thread runs the toolkit's loop (in a GUI
    // program: from inside its own loop), does the work itself.
    if (OnMainThread() && m_gtk->g_main_context_acquire(nullptr)) {
      work();
      m_gtk->g_main_context_release(nullptr);
      return true;
    }
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    m_gtk->g_idle_add(&RunJob, new std::shared_ptr<Job>(job));
    std::unique_lock lock(job->mutex);
    return job->finished.wait_for(lock, kAnswerLimit, [&] { return job->done; });
  }

 private:
  enum class State { Unknown, Absent, Running };

  bool Ready() {
    std::lock_guard lock(m_mutex);
    if (m_state == State::Unknown) m_state = Start() ? State::Running : State::Absent;
    return m_state == State::Running;
  }

  // Finds the toolkit, or starts it on a thread of its own; false without a display.
  bool Start() {
    bool alreadyLoaded = false;
    m_gtk = gtk::LoadSymbols(&alreadyLoaded);
    if (!m_gtk) return false;
    // A program that shows windows has its toolkit running already: use its loop.
    if (alreadyLoaded && m_gtk->gdk_display_get_default()) return true;
    std::promise<bool> opened;
    std::future<bool> result = opened.get_future();
    std::thread([gtk = m_gtk, opened = std::move(opened)]() mutable {
      // The toolkit must not change the locale of a program that did not ask for it.
      gtk->gtk_disable_setlocale();
      const bool ok = gtk->gtk_init_check(nullptr, nullptr) != 0;
      // The loop is this thread's from before the first caller can hand it work: every
      // caller then posts its work here, including a second copy of this module.
      if (ok) gtk->g_main_context_acquire(nullptr);
      opened.set_value(ok);
      if (ok) gtk->g_main_loop_run(gtk->g_main_loop_new(nullptr, 0));
    }).detach();
    if (!result.get()) return false;
    PinThisModule();
    return true;
  }

  std::mutex m_mutex;
  State m_state = State::Unknown;
  const gtk::Symbols* m_gtk = nullptr;
};

gtk::GtkClipboard* Clipboard(const gtk::Symbols& g) {
  return g.gtk_clipboard_get(g.gdk_atom_intern("CLIPBOARD", 0));
}

}  // namespace

ClipboardResult WriteClipboardText(const std::string& text) {
  if (text.size() > size_t{INT_MAX}) return ClipboardResult::Unavailable;
  Toolkit& toolkit = Toolkit::Instance();
  auto copy = std::make_shared<std::string>(text);
  const bool done = toolkit.Run([&toolkit, copy] {
    const gtk::Symbols& g = *toolkit.Functions();
    gtk::GtkClipboard* clipboard = Clipboard(g);
    g.gtk_clipboard_set_text(clipboard, copy->data(), static_cast<int>(copy->size()));
    // Every form of the text may be kept by the clipboard manager; hand it over now, so
    // that the text stays when this process ends.
    g.gtk_clipboard_set_can_store(clipboard, nullptr, 0);
    g.gtk_clipboard_store(clipboard);
  });
  return done ? ClipboardResult::Ok : ClipboardResult::Unavailable;
}

ClipboardResult ReadClipboardText(std::string& text) {
  text.clear();
  Toolkit& toolkit = Toolkit::Instance();
  auto received = std::make_shared<std::string>();
  const bool done = toolkit.Run([&toolkit, received] {
    const gtk::Symbols& g = *toolkit.Functions();
    gtk::GtkClipboard* clipboard = Clipboard(g);
    // UTF-8 text as its owner offers it, byte for byte (line ends kept as they are).
    if (gtk::GtkSelectionData* data =
            g.gtk_clipboard_wait_for_contents(clipboard, g.gdk_atom_intern("UTF8_STRING", 0))) {
      const int length = g.gtk_selection_data_get_length(data);
      const unsigned char* bytes = g.gtk_selection_data_get_data(data);
      if (length > 0 && bytes) received->assign(reinterpret_cast<const char*>(bytes), size_t(length));
      g.gtk_selection_data_free(data);
    }
    if (!received->empty()) return;
    // An owner that offers only older text forms: the toolkit converts them.
    if (char* converted = g.gtk_clipboard_wait_for_text(clipboard)) {
      received->assign(converted);
      g.g_free(converted);
    }
  });
  if (!done) return ClipboardResult::Unavailable;
  if (received->empty()) return ClipboardResult::Empty;
  text = std::move(*received);
  return ClipboardResult::Ok;
}

}  // namespace vigil
