/*
 * Provides a server's certificate and private key as two PEM files. EnsureSelfSignedCert returns
 * at once when both exist; otherwise it generates a key, builds and signs a certificate in memory,
 * turns both into text with Pem and stores them with WriteFile. OpenSSL objects sit in unique_ptr
 * with Free as deleter, so each early return releases them.
 */
#include "services/mp/SelfSignedCert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "engine/net/AllowList.h"

namespace vantor::services::mp {

namespace {

struct Free {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
  void operator()(X509* p) const { X509_free(p); }
  void operator()(X509_EXTENSION* p) const { X509_EXTENSION_free(p); }
  void operator()(BIO* p) const { BIO_free(p); }
};

// Writes `text` to `path` through a temporary file renamed over it, with the given mode.
bool WriteFile(const std::filesystem::path& path, const std::string& text, mode_t mode) {
  const std::string temp = path.string() + ".tmp";
  // The mode counts only when open creates the file, and the umask can narrow it. The fchmod after
  // the last write sets it on a leftover temporary file too.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  ::fchmod(fd, mode);
  // Closing can report a delayed write error, so the rename waits for it and the old file stays in
  // place on failure.
  if (::close(fd) != 0) return false;
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

template <class WriteFn>
std::string Pem(WriteFn write) {
  std::unique_ptr<BIO, Free> bio(BIO_new(BIO_s_mem()));
  if (!bio || write(bio.get()) != 1) return {};
  char* data = nullptr;
  // The pointer leads into the BIO's own memory, so the text is copied before `bio` is freed.
  const long n = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(n));
}

}  // namespace

bool EnsureSelfSignedCert(const std::filesystem::path& folder, const std::string& host,
                          CertPair& out, bool& created, std::string& error) {
  out.cert = folder / "server-cert.pem";
  out.key = folder / "server-key.pem";
  created = false;
  std::error_code ec;
  if (std::filesystem::exists(out.cert, ec) && std::filesystem::exists(out.key, ec)) return true;
  std::filesystem::create_directories(folder, ec);

  std::unique_ptr<EVP_PKEY, Free> key(EVP_EC_gen("P-256"));
  std::unique_ptr<X509, Free> cert(X509_new());
  if (!key || !cert) {
    error = "cannot make a key";
    return false;
  }
  // Versions count from zero: 2 means X.509 v3, which extensions such as the alternative names
  // need.
  X509_set_version(cert.get(), 2);
  unsigned char serial[8];
  RAND_bytes(serial, sizeof serial);
  uint64_t s = 0;
  for (unsigned char b : serial) s = (s << 8) | b;
  // The shift clears the top bit, so the serial number stays below 2^63.
  ASN1_INTEGER_set_uint64(X509_get_serialNumber(cert.get()), s >> 1);
  // Starting an hour in the past lets clients with a slightly slow clock accept a fresh
  // certificate.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("vantor-server"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  std::string names = "DNS:localhost,IP:127.0.0.1";
  if (host != "127.0.0.1" && host != "0.0.0.0" && engine::net::ParseAddress(host))
    names += ",IP:" + host;
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
  std::unique_ptr<X509_EXTENSION, Free> san(
      X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, names.c_str()));
  if (!san || X509_add_ext(cert.get(), san.get(), -1) != 1 ||
      X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) {
    error = "cannot sign the certificate";
    return false;
  }
  const std::string keyPem = Pem([&](BIO* bio) {
    return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  });
  const std::string certPem = Pem([&](BIO* bio) { return PEM_write_bio_X509(bio, cert.get()); });
  // The key goes first; if that fails, the certificate file is left untouched.
  if (keyPem.empty() || certPem.empty() || !WriteFile(out.key, keyPem, 0600) ||
      !WriteFile(out.cert, certPem, 0644)) {
    error = "cannot write the certificate files in " + folder.string();
    return false;
  }
  created = true;
  return true;
}

}  // namespace vantor::services::mp
