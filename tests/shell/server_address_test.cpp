// The server's address as the operator keeps it: the port rule and the stored address.
#include <gtest/gtest.h>

#include "platform/profile.h"
#include "shell/settings/server_address.h"
#include "test_support.h"

namespace vigil {
namespace {

// Ports from 1023 to 65535 are kept and the rest become 1631. Leading blanks and trailing letters
// are tolerated, so " 4000x" gives 4000. The range must be checked before narrowing to 16 bits,
// where -2000 would wrap to 63536 and pass.
TEST(LinkServerAddress, PortTextRule) {
  const struct {
    const char* text;
    uint16_t port;
  } cases[] = {{"1023", 1023}, {"1022", 1631}, {"65535", 65535}, {"65536", 1631},
               {"", 1631},     {"abc", 1631},  {"80", 1631},     {" 4000x", 4000},
               {"-2000", 1631}, {"99999999999999999999", 1631}};
  for (const auto& c : cases) EXPECT_EQ(ServerPortFromText(c.text), c.port) << c.text;
}

TEST(LinkServerAddress, EmptyProfileOffersDefaultsAndStoreWritesBoth) {
  test::TempDir dir;
  Profile profile(dir.File("profile.conf"));
  ServerAddress address = LoadServerAddress(profile);
  EXPECT_EQ(address.ip, "127.0.0.1");
  EXPECT_EQ(address.port, "1631");
  StoreServerAddress(profile, {"10.1.2.3", "4000"});
  // A second Profile on the same path shows that the store reached the disk.
  Profile reread(dir.File("profile.conf"));
  EXPECT_EQ(reread.GetProfileString("VigilServer", "IP"), "10.1.2.3");
  EXPECT_EQ(reread.GetProfileString("VigilServer", "Port"), "4000");
}

}  // namespace
}  // namespace vigil
