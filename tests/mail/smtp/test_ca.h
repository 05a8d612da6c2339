#pragma once
// A certificate authority made for the test run with the openssl command, its server
// certificates, and the trust setting that makes the library (and OpenSSL's default
// verify paths) trust it.
#include <string>

namespace vigil::test {

struct TestCa {
  std::string caCert;
  std::string serverCert;  // for "localhost" and 127.0.0.1
  std::string serverKey;
  std::string wrongCert;   // for "wrong.example" only
  std::string wrongKey;
  std::string idnCert;     // for "xn--bcher-kva.example", the ASCII form of "bücher.example"
  std::string idnKey;
  // Self-signed RSA certificate for "localhost" whose names are multi-valued
  // ("O=Vigil+OU=Mail"): not trusted.
  std::string rsaCert;
  std::string rsaKey;

  // Made once per process; sets SSL_CERT_FILE to the authority's certificate.
  static const TestCa& Get();
};

}  // namespace vigil::test
