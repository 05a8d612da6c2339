#pragma once
// Windows belong to the program's main thread. Another thread that needs an operator's
// answer (a message box, the server address dialog) asks the main thread for it here and
// waits. The main thread answers as it handles its events, or at once where it waits
// itself for something the asking thread may hold (AnswerWaitingQuestions), so that the
// two never wait for each other. Once the program closes (EndMainThreadAnswers) no
// question is asked any more: every wait ends with the answer of a closed box.
#include <functional>

namespace vigil {

// On the main thread runs `question` and gives its answer. On another thread has the main
// thread run it and waits for its answer; `closedAnswer` without asking when the program
// has no application object or is closing, and when the close comes before the main
// thread began the question (a question under way is answered: the close ends its box).
int AskMainThread(std::function<int()> question, int closedAnswer);

// On the main thread: answers the questions that wait now.
void AnswerWaitingQuestions();

// The program closes: the waits end (see AskMainThread) and later questions are not asked.
void EndMainThreadAnswers();

}  // namespace vigil
