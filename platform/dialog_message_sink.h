#pragma once
// The message sink of the GUI program: every message box becomes a modal wx dialog,
// one that the program can end (with Cancel) when it has to close. A box of another
// thread is shown by the main thread, the asking thread waiting for its answer
// (platform/main_thread_answer.h).
// Lives in the vigil_platform_ui library, which links the wx GUI components.

namespace vigil {

void InstallDialogMessageSink();

}  // namespace vigil
