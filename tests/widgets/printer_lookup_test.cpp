// The default-printer look-up against a listing of the print services that the test
// holds up: the look-up answers at its time limit with no printer while the listing is
// still held, and the listing's late end answers nobody a second time.
#include "gui_test_support.h"
#include "widgets/default_printer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

// The listing the look-up started: held until the test ends it.
struct HeldListing {
  bool started = false;
  void (*done)(void* data) = nullptr;
  void* data = nullptr;
};

HeldListing& Held() {
  static HeldListing held;
  return held;
}

}  // namespace

// The toolkit's listing call, which the look-up finds by name in the process: this one
// lists nothing and ends only when the test says so.
extern "C" __attribute__((visibility("default"))) void gtk_enumerate_printers(int (*)(void*, void*), void* data,
                                                                             void (*done)(void*), int) {
  Held() = HeldListing{true, done, data};
}

namespace vigil::widgets::test {
namespace {

TEST(PrinterLookup, AListingHeldPastTheLimitAnswersNoPrinterAtTheLimit) {
  int answers = 0;
  wxString printer = "not answered";
  FindDefaultPrinter(std::chrono::milliseconds(100), [&](const wxString& found) {
    ++answers;
    printer = found;
  });
  ASSERT_TRUE(Held().started) << "the look-up did not start the listing";
  // The listing is never ended before the answer: only the time limit can give it.
  EXPECT_TRUE(WaitUntil([&] { return answers > 0; })) << "no answer while the listing is held";
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(printer.empty()) << printer;

  Held().done(Held().data);
  DispatchPending();
  EXPECT_EQ(answers, 1);
}

}  // namespace
}  // namespace vigil::widgets::test
