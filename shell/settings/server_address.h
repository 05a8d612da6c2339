#pragma once
// The server's address as the operator keeps it: profile section "VigilServer", keys
// "IP" and "Port", and the rule that turns the port text into a port number.
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace vigil {

class Profile;

constexpr uint16_t kDefaultServerPort = 1631;

struct ServerAddress {
  wxString ip;
  wxString port;
};

// Decimal text-to-number conversion of the port text (leading blanks and digits; text
// that does not convert gives 0); a value below 1023 or above 65535 becomes 1631.
uint16_t ServerPortFromText(const wxString& portText);

// "VigilServer"/"IP" and "Port"; empty values give "127.0.0.1" and "1631".
ServerAddress LoadServerAddress(const Profile& profile);

// Writes both texts back to "VigilServer"/"IP" and "Port".
void StoreServerAddress(Profile& profile, const ServerAddress& address);

// The address dialog: shown modally with `address` holding what the profile offers;
// returns true when the operator pressed Connect, with the texts typed in `address`,
// and false on Cancel. The dialog itself does no validation.
using ServerAddressPrompt = std::function<bool(ServerAddress& address)>;

// The connect-animation window shown while the network table loads.
class ConnectProgress {
 public:
  virtual ~ConnectProgress() = default;
  virtual void SetText(const wxString& text) = 0;
};
using ConnectProgressFactory = std::function<std::unique_ptr<ConnectProgress>()>;

}  // namespace vigil
