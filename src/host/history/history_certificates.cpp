// The history never talks to a remote, yet the libgit2 that Debian ships
// parses the whole system certificate bundle with mbed TLS as it starts: five
// times the instructions of a whole batch save. The history module answers
// that one call itself, so no certificate is loaded; libgit2 goes on without
// a store, which only a TLS connection would miss.
extern "C" __attribute__((visibility("default"))) int mbedtls_x509_crt_parse_file(void* /*chain*/, const char* /*path*/) {
  return -1;
}
