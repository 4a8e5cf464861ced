// Test support for anything that talks HTTP: starts tests/support/
// http_test_server.py as a child process on 127.0.0.1 (plain or HTTPS),
// reads the port it picked, and stops it again; makes a test CA and server
// certificates with the openssl command; gives a port where nothing listens
// and one that accepts connections but never answers.
//
// Header only, for any test executable whose include path has tests/ and
// that defines CBLXML_TEST_DATA (tests/data): the server program is found
// beside it.  The child gets SIGTERM when the test process dies, so no
// server outlives a crashed test.
#ifndef CBLXML_TESTS_SUPPORT_HTTP_TEST_SERVER_HPP
#define CBLXML_TESTS_SUPPORT_HTTP_TEST_SERVER_HPP

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace cblxml_test {

inline std::string httpTestServerProgram() {
  return std::string(CBLXML_TEST_DATA) + "/../support/http_test_server.py";
}

// Runs argv[0] (found on PATH) with its output thrown away; its exit
// status, or -1 when it could not run.
inline int runQuietly(const std::vector<std::string> &argv) {
  std::vector<char *> pointers;
  for (const std::string &argument : argv) pointers.push_back(const_cast<char *>(argument.c_str()));
  pointers.push_back(nullptr);
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    int null_device = open("/dev/null", O_RDWR);
    if (null_device >= 0) {
      dup2(null_device, 0);
      dup2(null_device, 1);
      dup2(null_device, 2);
    }
    execvp(pointers[0], pointers.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A test CA and the certificates it signs, in folder.  All files are PEM;
// keys are P-256, so making them takes milliseconds.
class TestCertificates {
 public:
  explicit TestCertificates(std::string folder) : folder_(std::move(folder)) {}

  // Makes ca.pem and ca.key.  false when openssl failed.
  bool makeAuthority() {
    return runQuietly({"openssl", "req", "-x509", "-new", "-newkey", "ec", "-pkeyopt",
                       "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                       "/CN=cblxml test CA", "-keyout", caKey(), "-out", caCertificate(),
                       "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                       "keyUsage=critical,keyCertSign,cRLSign"}) == 0;
  }

  // Makes name.pem and name.key, a server certificate for subject_alt_name
  // (e.g. "IP:127.0.0.1") signed by the CA.  false when openssl failed.
  bool makeServer(const std::string &name, const std::string &common_name,
                  const std::string &subject_alt_name) {
    std::string request = folder_ + "/" + name + ".csr";
    std::string extensions = folder_ + "/" + name + ".ext";
    std::ofstream(extensions) << "basicConstraints=CA:FALSE\n"
                              << "keyUsage=critical,digitalSignature,keyEncipherment\n"
                              << "extendedKeyUsage=serverAuth\n"
                              << "subjectAltName=" << subject_alt_name << "\n";
    return runQuietly({"openssl", "req", "-new", "-newkey", "ec", "-pkeyopt",
                       "ec_paramgen_curve:prime256v1", "-nodes", "-subj", "/CN=" + common_name,
                       "-keyout", key(name), "-out", request}) == 0 &&
           runQuietly({"openssl", "x509", "-req", "-in", request, "-CA", caCertificate(),
                       "-CAkey", caKey(), "-CAcreateserial", "-days", "2", "-extfile",
                       extensions, "-out", certificate(name)}) == 0;
  }

  std::string caCertificate() const { return folder_ + "/ca.pem"; }
  std::string caKey() const { return folder_ + "/ca.key"; }
  std::string certificate(const std::string &name) const { return folder_ + "/" + name + ".pem"; }
  std::string key(const std::string &name) const { return folder_ + "/" + name + ".key"; }

 private:
  std::string folder_;
};

// One running http_test_server.py.
class HttpTestServer {
 public:
  HttpTestServer() = default;
  HttpTestServer(const HttpTestServer &) = delete;
  HttpTestServer &operator=(const HttpTestServer &) = delete;
  ~HttpTestServer() { stop(); }

  // Starts the server serving root (may be empty); HTTPS when certificate
  // and key are given.  false when it did not report a port in 30 seconds.
  bool start(const std::string &root, const std::string &certificate = "",
             const std::string &key = "") {
    stop();
    std::vector<std::string> argv = {"python3", httpTestServerProgram()};
    if (!root.empty()) argv.insert(argv.end(), {"--root", root});
    if (!certificate.empty()) argv.insert(argv.end(), {"--cert", certificate, "--key", key});
    std::vector<char *> pointers;
    for (const std::string &argument : argv) pointers.push_back(const_cast<char *>(argument.c_str()));
    pointers.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return false;
    pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) {
      close(out[0]);
      close(out[1]);
      return false;
    }
    if (child == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(1);  // the test already died
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      execvp(pointers[0], pointers.data());
      _exit(127);
    }
    close(out[1]);
    pid_ = child;
    std::string line;
    char byte = 0;
    struct pollfd wait_for{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&wait_for, 1, 30000) > 0 &&
           read(out[0], &byte, 1) == 1) {
      line += byte;
    }
    close(out[0]);
    port_ = atoi(line.c_str());
    if (port_ <= 0) {
      stop();
      return false;
    }
    https_ = !certificate.empty();
    return true;
  }

  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    port_ = 0;
  }

  int port() const { return port_; }
  // "http://127.0.0.1:PORT" or "https://..." followed by path ("/...").
  std::string url(const std::string &path) const {
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  bool https_ = false;
};

// A TCP socket of 127.0.0.1 that listens and never accepts: the system
// completes connections to it, and then nothing answers.
class SilentListener {
 public:
  SilentListener() {
    socket_ = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ < 0 || bind(socket_, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        listen(socket_, 16) != 0 ||
        getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
  }
  SilentListener(const SilentListener &) = delete;
  SilentListener &operator=(const SilentListener &) = delete;
  ~SilentListener() {
    if (socket_ >= 0) close(socket_);
  }
  int port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

// A port of 127.0.0.1 where nothing listens: one the system just gave out
// and that is closed again, so a connection to it is refused.
inline int closedPort() {
  int probe = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (probe >= 0 && bind(probe, reinterpret_cast<sockaddr *>(&address), length) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr *>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  if (probe >= 0) close(probe);
  return port;
}

// A new empty folder under the system's temporary folder.
inline std::string makeTemporaryFolder(const char *prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / prefix).string() + "-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  return mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}

}  // namespace cblxml_test

#endif
