// The exported interface of libmimepack.so: exactly the specified functions, at
// the ordinals of the documented table, bound by name as the client binds them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "mail/mime/mimepack.h"
#include "tests/support/test_support.h"

namespace vigil::test {
namespace {

// The export list by family, as the interface definition gives it.
const std::map<int, std::string>& SpecifiedExports() {
  // The list is built once, on the first call, and the three tests share it by reference. The key
  // is the ordinal, so the grouping by family has no effect: a walk goes from 1 upward. An ordinal
  // entered twice would silently keep its first name, and the comparison with the documented table
  // would then show the lost one as missing.
  static const std::map<int, std::string> exports = {
      {1, "MimeInitializeA"}, {2, "MimeInitializeW"},
      {3, "MimeUninitialize"},
      {12, "MimeAttachThread"},
      {71, "MimeGetErrorStringA"}, {72, "MimeGetErrorStringW"},
      {78, "MimeGetLastError"},
      {120, "MimeSetLastError"},
      {24, "MimeCreateMessage"},
      {27, "MimeCreateMessagePart"},
      {28, "MimeCreateMessagePartExA"}, {29, "MimeCreateMessagePartExW"},
      {32, "MimeDeleteMessage"},
      {35, "MimeDeleteMessagePart"},
      {87, "MimeGetMessagePart"},
      {88, "MimeGetMessagePartCount"},
      {116, "MimeResetMessage"},
      {127, "MimeSetMessagePart"},
      {13, "MimeClearMessageHeaders"},
      {33, "MimeDeleteMessageHeaderA"}, {34, "MimeDeleteMessageHeaderW"},
      {41, "MimeEnumMessageHeadersA"}, {42, "MimeEnumMessageHeadersW"},
      {76, "MimeGetFirstMessageHeaderA"}, {77, "MimeGetFirstMessageHeaderW"},
      {83, "MimeGetMessageHeaderA"}, {84, "MimeGetMessageHeaderW"},
      {85, "MimeGetMessageHeaderExA"}, {86, "MimeGetMessageHeaderExW"},
      {96, "MimeGetNextMessageHeaderA"}, {97, "MimeGetNextMessageHeaderW"},
      {123, "MimeSetMessageHeaderA"}, {124, "MimeSetMessageHeaderW"},
      {125, "MimeSetMessageHeaderExA"}, {126, "MimeSetMessageHeaderExW"},
      {4, "MimeAppendMessageTextA"}, {5, "MimeAppendMessageTextW"},
      {14, "MimeClearMessageText"},
      {16, "MimeCompareMessageTextA"}, {17, "MimeCompareMessageTextW"},
      {68, "MimeGetContentDigestA"}, {69, "MimeGetContentDigestW"},
      {70, "MimeGetContentLength"},
      {79, "MimeGetMessageBoundaryA"}, {80, "MimeGetMessageBoundaryW"},
      {81, "MimeGetMessageDateA"}, {82, "MimeGetMessageDateW"},
      {92, "MimeGetMessageTextA"}, {93, "MimeGetMessageTextW"},
      {94, "MimeGetMessageVersionA"}, {95, "MimeGetMessageVersionW"},
      {121, "MimeSetMessageDateA"}, {122, "MimeSetMessageDateW"},
      {128, "MimeSetMessageTextA"}, {129, "MimeSetMessageTextW"},
      {130, "MimeSetMessageVersionA"}, {131, "MimeSetMessageVersionW"},
      {25, "MimeCreateMessageExA"}, {26, "MimeCreateMessageExW"},
      {100, "MimeImportMessageA"}, {101, "MimeImportMessageW"},
      {102, "MimeImportMessageExA"}, {103, "MimeImportMessageExW"},
      {108, "MimeParseBufferA"}, {109, "MimeParseBufferW"},
      {112, "MimeParseHeaderA"}, {113, "MimeParseHeaderW"},
      {18, "MimeComposeMessageA"}, {19, "MimeComposeMessageW"},
      {45, "MimeExportMessageA"}, {46, "MimeExportMessageW"},
      {47, "MimeExportMessageExA"}, {48, "MimeExportMessageExW"},
      {62, "MimeGetAllHeadersA"}, {63, "MimeGetAllHeadersW"},
      {73, "MimeGetExportOptions"},
      {91, "MimeGetMessageSize"},
      {117, "MimeSetExportOptions"},
      {6, "MimeAttachDataA"}, {7, "MimeAttachDataW"},
      {8, "MimeAttachFileA"}, {9, "MimeAttachFileW"},
      {10, "MimeAttachImageA"}, {11, "MimeAttachImageW"},
      {39, "MimeEnumAttachmentsA"}, {40, "MimeEnumAttachmentsW"},
      {49, "MimeExtractAllFilesA"}, {50, "MimeExtractAllFilesW"},
      {51, "MimeExtractFileA"}, {52, "MimeExtractFileW"},
      {53, "MimeExtractFileExA"}, {54, "MimeExtractFileExW"},
      {55, "MimeFindAttachmentA"}, {56, "MimeFindAttachmentW"},
      {66, "MimeGetAttachedFileNameA"}, {67, "MimeGetAttachedFileNameW"},
      {43, "MimeEnumMessageRecipientsA"}, {44, "MimeEnumMessageRecipientsW"},
      {64, "MimeGetAllRecipientsA"}, {65, "MimeGetAllRecipientsW"},
      {89, "MimeGetMessageSenderA"}, {90, "MimeGetMessageSenderW"},
      {106, "MimeParseAddressA"}, {107, "MimeParseAddressW"},
      {139, "MimeAddMessageHeadersA"}, {140, "MimeAddMessageHeadersW"},
      {60, "MimeFormatDateA"}, {61, "MimeFormatDateW"},
      {110, "MimeParseDateA"}, {111, "MimeParseDateW"},
      {74, "MimeGetFileContentTypeA"}, {75, "MimeGetFileContentTypeW"},
      {118, "MimeSetFileContentTypeA"}, {119, "MimeSetFileContentTypeW"},
      {30, "MimeDecodeTextA"}, {31, "MimeDecodeTextW"},
      {37, "MimeEncodeTextA"}, {38, "MimeEncodeTextW"},
      {133, "MimeDecodeTextExA"}, {134, "MimeDecodeTextExW"},
      {135, "MimeEncodeTextExA"}, {136, "MimeEncodeTextExW"},
      {137, "MimeLocalizeTextA"}, {138, "MimeLocalizeTextW"},
      {15, "MimeCloseMessageStore"},
      {20, "MimeConvertMessageStoreA"}, {21, "MimeConvertMessageStoreW"},
      {22, "MimeCopyMessageStoreA"}, {23, "MimeCopyMessageStoreW"},
      {36, "MimeDeleteStoredMessage"},
      {57, "MimeFindStoredMessageA"}, {58, "MimeFindStoredMessageW"},
      {59, "MimeFlushMessageStore"},
      {98, "MimeGetStoredMessage"},
      {99, "MimeGetStoredMessageCount"},
      {104, "MimeOpenMessageStoreA"}, {105, "MimeOpenMessageStoreW"},
      {114, "MimePurgeMessageStore"},
      {115, "MimeReplaceStoredMessage"},
      {132, "MimeStoreMessage"},
  };
  return exports;
}

// Reads the documented table back into the same shape as SpecifiedExports, so that the two maps
// compare directly. A file that can't be opened gives an empty map, which the caller's size check
// turns into a failure.
std::map<int, std::string> OrdinalTable() {
  std::ifstream in(RequireEnv("VIGIL_SOURCE_DIR") + "/mail/mime/mimepack_ordinals.md");
  std::map<int, std::string> table;
  // The expression has to match a whole line, such as "| 12 | `MimeAttachThread` |". Heading and
  // separator rows have no digits in the first column and are passed over; so is a row with
  // different spacing, which then shows up as a missing ordinal.
  const std::regex row(R"(^\| (\d+) \| `(\w+)` \|$)");
  std::string line;
  std::smatch m;
  while (std::getline(in, line))
    if (std::regex_match(line, m, row)) {
      // emplace keeps the first entry for an ordinal and reports false for a second one, so a
      // repeated ordinal fails with its line shown. The match holds iterators into the line, so
      // both fields must be copied out before the next getline.
      EXPECT_TRUE(table.emplace(std::stoi(m[1]), m[2]).second) << line;
    }
  return table;
}

TEST(MimepackExports, OrdinalTableMatchesTheInterface) {
  const auto table = OrdinalTable();
  // The count comes first, so that a lost or extra row shows as a plain number before the two long
  // maps are printed.
  EXPECT_EQ(table.size(), 140u);
  EXPECT_EQ(table, SpecifiedExports());
  for (const auto& [ordinal, name] : table) {
    // Only a W name with an entry at the ordinal before it is examined; the lookup also keeps the
    // at() below from throwing.
    if (name.back() != 'W' || !table.count(ordinal - 1)) continue;
    const std::string& before = table.at(ordinal - 1);
    // The two names must agree up to their last letter: 31 MimeDecodeTextW follows 30
    // MimeDecodeTextA, and both leave MimeDecodeText.
    if (before.back() == 'A' && before.substr(0, before.size() - 1) == name.substr(0, name.size() - 1)) continue;
    ADD_FAILURE() << name << " does not follow its A form";
  }
}

// Compares in both directions: a missing export fails, and so does a helper or variable that
// became visible by accident.
TEST(MimepackExports, DynamicSymbolsAreExactlyTheExports) {
  const std::string library = RequireEnv("VIGIL_MIMEPACK");
  // The -D option reads the dynamic symbol table, the one the loader uses, and --defined-only
  // leaves out what the library imports. The quotes keep a path with blanks in one argument.
  FILE* pipe = popen(("nm -D --defined-only '" + library + "'").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> symbols;
  char line[512];
  while (fgets(line, sizeof line, pipe)) {
    char address[64], type[8], name[400];
    // A line has an address, a type letter and a name. Each width is one less than its array,
    // which leaves room for the terminator. The type isn't looked at, so data symbols count as
    // well as functions.
    if (sscanf(line, "%63s %7s %399s", address, type, name) == 3) symbols.insert(name);
  }
  // If nm fails, the test stops here instead of comparing an incomplete set.
  ASSERT_EQ(pclose(pipe), 0);
  std::set<std::string> expected;
  // Ordinals don't appear in the output of nm, so only the names are compared here.
  for (const auto& [ordinal, name] : SpecifiedExports()) expected.insert(name);
  EXPECT_EQ(symbols, expected);
}

TEST(MimepackExports, BindsByNameLikeTheClient) {
  // RTLD_NOW resolves the library's function references at load, so an unresolved one fails here
  // and not at a later call. RTLD_LOCAL keeps its symbols out of the global scope, so the lookups
  // have to go through this handle.
  void* library = dlopen(RequireEnv("VIGIL_MIMEPACK").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  using Init = int32_t (*)(const char16_t*, INITDATAW*);
  using Uninit = void (*)();
  // Entries 2 and 3 of the list supply the names MimeInitializeW and MimeUninitialize. The
  // compiler can't check a pointer from dlsym against the header, so the two types above must be
  // kept in step with it by hand.
  auto init = reinterpret_cast<Init>(dlsym(library, SpecifiedExports().at(2).c_str()));
  auto uninit = reinterpret_cast<Uninit>(dlsym(library, SpecifiedExports().at(3).c_str()));
  ASSERT_NE(init, nullptr);
  ASSERT_NE(uninit, nullptr);
  // A result of 1 means success; the call to uninit then balances this one.
  EXPECT_EQ(init(u"VigilClient", nullptr), 1);
  uninit();
  // The library is still loaded after uninit, so each name can be looked up, and a missing one is
  // named in the failure.
  for (const auto& [ordinal, name] : SpecifiedExports()) EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
}

}  // namespace
}  // namespace vigil::test
