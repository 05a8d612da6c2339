// Test certificate authority, made with the openssl command in a private folder.
#include "test_ca.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "test_support.h"

namespace vigil::test {
namespace {

// The output is thrown away, so the exception carries the whole command as the one clue to a
// failure. The shell splits the string, so names and paths in it must hold no blanks or shell
// characters.
void Run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
    throw std::runtime_error("command failed: " + command);
  }
}

// Needs ca.crt and ca.key in the folder already. The name becomes both the subject and the file
// stem: "localhost" leaves localhost.key, .csr, .ext and .crt beside them.
void IssueServerCertificate(const std::string& dir, const std::string& name,
                            const std::string& altNames) {
  const std::string base = dir + "/" + name;
  WriteFileBytes(base + ".ext", "subjectAltName=" + altNames + "\n");
  Run("openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " +
      base + ".key -out " + base + ".csr -subj /CN=" + name);
  // Signing takes the alternative names from the .ext file, as the request carries none.
  Run("openssl x509 -req -in " + base + ".csr -CA " + dir + "/ca.crt -CAkey " + dir +
      "/ca.key -CAcreateserial -days 2 -out " + base + ".crt -extfile " + base + ".ext");
}

TestCa Make() {
  static TempDir folder;  // lives for the whole test program
  const std::string dir = folder.Path();
  // The authority comes first because the certificates issued next are signed with its key.
  Run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
      "-keyout " + dir + "/ca.key -out " + dir + "/ca.crt -subj /CN=Vigil-Test-CA "
      "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign");
  IssueServerCertificate(dir, "localhost", "DNS:localhost,IP:127.0.0.1");
  IssueServerCertificate(dir, "wrong.example", "DNS:wrong.example");
  IssueServerCertificate(dir, "xn--bcher-kva.example", "DNS:xn--bcher-kva.example");
  // Signed with its own key instead of the authority's, so trusting ca.crt does not cover it.
  Run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -keyout " + dir + "/rsa.key -out " +
      dir + "/rsa.crt -multivalue-rdn -subj /O=Vigil+OU=Mail/CN=localhost "
      "-addext subjectAltName=DNS:localhost,IP:127.0.0.1");
  TestCa ca;
  ca.caCert = dir + "/ca.crt";
  ca.serverCert = dir + "/localhost.crt";
  ca.serverKey = dir + "/localhost.key";
  ca.wrongCert = dir + "/wrong.example.crt";
  ca.wrongKey = dir + "/wrong.example.key";
  ca.idnCert = dir + "/xn--bcher-kva.example.crt";
  ca.idnKey = dir + "/xn--bcher-kva.example.key";
  ca.rsaCert = dir + "/rsa.crt";
  ca.rsaKey = dir + "/rsa.key";
  ::setenv("SSL_CERT_FILE", ca.caCert.c_str(), 1);
  ::unsetenv("SSL_CERT_DIR");
  return ca;
}

}  // namespace

const TestCa& TestCa::Get() {
  // Concurrent first callers wait for one Make(). If it throws, the next call runs it again in the
  // same folder.
  static const TestCa ca = Make();
  return ca;
}

}  // namespace vigil::test
