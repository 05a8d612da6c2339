// The export list of libmailsend.so: exactly the 84 Smtp functions of the ordinal
// table, W forms right after their A forms, and one function under both names of
// ordinals 32 and 33.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "export_ordinals.h"

namespace vigil::smtp {
namespace {

// Checks the built library against the ordinal table from three sides: the symbols nm lists, the
// table's own numbering, and the addresses dlsym returns. The helper here runs nm and collects
// function names into a set, so order and duplicates do not matter. If nm cannot be started the
// set is empty and the comparison with the table fails.
std::set<std::string> DefinedFunctions(const std::string& library) {
  std::set<std::string> names;
  FILE* pipe = ::popen(("nm -D --defined-only " + library).c_str(), "r");
  if (!pipe) return names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    char address[64], type[8], name[256];
    // The widths leave room for the terminator in each array. T, W and i are nm's letters for
    // global, weak and indirect functions, so data symbols are left out.
    if (std::sscanf(line, "%63s %7s %255s", address, type, name) == 3 &&
        (type[0] == 'T' || type[0] == 'W' || type[0] == 'i')) {
      std::string symbol(name);
      names.insert(symbol.substr(0, symbol.find('@')));  // without a version suffix
    }
  }
  ::pclose(pipe);
  return names;
}

TEST(ExportsTest, LibraryExportsExactlyTheOrdinalTable) {
  std::set<std::string> table;
  for (const auto& e : kExportOrdinals) table.insert(e.name);
  // The set drops duplicates, so this also shows that the 84 names are distinct.
  ASSERT_EQ(table.size(), 84u);
  EXPECT_EQ(DefinedFunctions(MAILSEND_LIBRARY_PATH), table);
}

TEST(ExportsTest, OrdinalsRunFrom1To84WithWFormsAfterTheirAForms) {
  std::map<std::string, int> byName;
  int expected = 1;
  for (const auto& e : kExportOrdinals) {
    EXPECT_EQ(e.ordinal, expected++) << e.name;
    byName[e.name] = e.ordinal;
  }
  // Going from W to A means an A form without a W form is accepted, but a W form needs its A form
  // exactly one ordinal earlier.
  for (const auto& [name, ordinal] : byName) {
    if (name.back() != 'W') continue;
    const std::string a = name.substr(0, name.size() - 1) + "A";
    ASSERT_TRUE(byName.count(a)) << name;
    EXPECT_EQ(ordinal, byName[a] + 1) << name;
  }
  // The ordinals the client binds.
  const std::pair<int, const char*> bound[] = {
      {2, "SmtpInitializeW"},  {3, "SmtpUninitialize"},        {33, "SmtpDeleteSecurityCredentialsW"},
      {35, "SmtpDisconnect"},  {46, "SmtpGetErrorStringW"},    {48, "SmtpGetLastError"},
      {59, "SmtpGetTransferStatus"}, {72, "SmtpSubmitMessageW"}};
  for (const auto& [ordinal, name] : bound) EXPECT_EQ(byName[name], ordinal) << name;
}

TEST(ExportsTest, DeleteSecurityCredentialsIsOneFunctionUnderTwoNames) {
  void* library = ::dlopen(MAILSEND_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  void* a = ::dlsym(library, "SmtpDeleteSecurityCredentialsA");
  void* w = ::dlsym(library, "SmtpDeleteSecurityCredentialsW");
  EXPECT_NE(a, nullptr);
  // Equal addresses prove one function; the check above rules out two nulls.
  EXPECT_EQ(a, w);
  ::dlclose(library);
}

}  // namespace
}  // namespace vigil::smtp
