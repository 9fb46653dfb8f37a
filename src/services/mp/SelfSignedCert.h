#pragma once
// The server's certificate and key: made once, self-signed, in the server's data folder when no
// pair is given. Clients trust it by being given the certificate file.
#include <filesystem>
#include <string>

namespace vantor::services::mp {

struct CertPair {
  std::filesystem::path cert;
  std::filesystem::path key;
};

// Uses `folder`/server-cert.pem and server-key.pem, creating them when either is missing: an
// elliptic-curve key, a certificate for "localhost", 127.0.0.1 and `host` (when it is a numeric
// address other than 0.0.0.0), valid ten years. The key file is readable by its owner only.
// Returns false with `error` set when the files cannot be made.
bool EnsureSelfSignedCert(const std::filesystem::path& folder, const std::string& host,
                          CertPair& out, bool& created, std::string& error);

}  // namespace vantor::services::mp
