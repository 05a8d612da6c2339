#include "platform/main_thread_answer.h"

#include <wx/app.h>
#include <wx/thread.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace vigil {

namespace {

struct Question {
  std::function<int()> ask;
  int answer = 0;
  bool started = false;
  bool done = false;
};

// The program's questions; it lives as long as the program, past the application object.
struct Questions {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::shared_ptr<Question>> waiting;
  bool ended = false;
};

Questions& Shared() {
  static Questions* questions = new Questions;  // never destroyed: threads may ask at exit
  return *questions;
}

}  // namespace

int AskMainThread(std::function<int()> question, int closedAnswer) {
  if (wxThread::IsMain()) return question();
  Questions& shared = Shared();
  auto asked = std::make_shared<Question>();
  asked->ask = std::move(question);
  std::unique_lock<std::mutex> lock(shared.mutex);
  if (shared.ended || !wxTheApp) return closedAnswer;
  shared.waiting.push_back(asked);
  // Asked under the lock: the close, which ends the questions before the application
  // object goes, cannot come between the test and the call.
  wxTheApp->CallAfter([] { AnswerWaitingQuestions(); });
  shared.changed.wait(lock, [&] { return asked->done || (shared.ended && !asked->started); });
  return asked->done ? asked->answer : closedAnswer;
}

void AnswerWaitingQuestions() {
  Questions& shared = Shared();
  for (;;) {
    std::shared_ptr<Question> question;
    {
      std::lock_guard<std::mutex> lock(shared.mutex);
      if (shared.ended || shared.waiting.empty()) return;
      question = shared.waiting.front();
      shared.waiting.pop_front();
      question->started = true;
    }
    const int answer = question->ask();
    {
      std::lock_guard<std::mutex> lock(shared.mutex);
      question->answer = answer;
      question->done = true;
    }
    shared.changed.notify_all();
  }
}

void EndMainThreadAnswers() {
  Questions& shared = Shared();
  {
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.ended = true;
    shared.waiting.clear();
  }
  shared.changed.notify_all();
}

}  // namespace vigil
