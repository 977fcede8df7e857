#include "tests/support/nginx_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/http_test_server.h"

namespace test_support {

namespace {

bool Answers(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return connected;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

NginxServer::NginxServer(std::string nginx, std::filesystem::path sourceDir, std::filesystem::path site)
    : nginx_(std::move(nginx)), sourceDir_(std::move(sourceDir)), site_(std::move(site)) {
  std::string pattern = (std::filesystem::temp_directory_path() / "cubestory-nginx-XXXXXX").string();
  if (::mkdtemp(pattern.data())) prefix_ = pattern;
}

NginxServer::~NginxServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);  // fast shutdown
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  std::error_code ec;
  if (!prefix_.empty()) std::filesystem::remove_all(prefix_, ec);
}

bool NginxServer::Start() {
  if (prefix_.empty()) {
    error_ = "cannot make a temporary prefix";
    return false;
  }
  std::filesystem::create_directories(prefix_ / "tmp");
  std::filesystem::path deploy = sourceDir_ / "deploy/nginx";
  // A port that was free a moment ago may be taken meanwhile: a few tries.
  for (int attempt = 0; attempt < 5; ++attempt) {
    port_ = UnusedLoopbackPort();
    std::filesystem::path tmp = prefix_ / "tmp";
    std::ofstream conf(prefix_ / "nginx.conf");
    conf << "worker_processes 1;\n"
         << "daemon off;\n"
         << "pid " << (prefix_ / "nginx.pid").string() << ";\n"
         << "error_log " << (prefix_ / "error.log").string() << " warn;\n"
         << "events { worker_connections 128; }\n"
         << "http {\n"
         << "  access_log off;\n"
         << "  client_body_temp_path " << tmp.string() << "; proxy_temp_path " << tmp.string()
         << "; fastcgi_temp_path " << tmp.string() << "; uwsgi_temp_path " << tmp.string()
         << "; scgi_temp_path " << tmp.string() << ";\n"
         << "  include " << (deploy / "cubestory-maps.conf").string() << ";\n"
         << "  server {\n"
         << "    listen 127.0.0.1:" << port_ << ";\n"
         << "    root " << site_.string() << ";\n"
         << "    include " << (deploy / "cubestory-locations.conf").string() << ";\n"
         << "  }\n"
         << "}\n";
    conf.close();

    std::vector<std::string> args = {nginx_, "-p", prefix_.string(), "-c", (prefix_ / "nginx.conf").string(),
                                     "-e", (prefix_ / "error.log").string()};
    // Run by root, nginx would hand its workers to "nobody", who cannot read the test's private
    // temporary folders: the workers stay with the user who runs the tests.
    if (::geteuid() == 0) {
      args.push_back("-g");
      args.push_back("user root;");
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    if (pid_ < 0) {
      error_ = "cannot fork";
      return false;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;  // exited: most likely the port was taken; try another
      }
      if (Answers(port_)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  error_ = "nginx did not start: " + ReadAll(prefix_ / "error.log");
  return false;
}

}  // namespace test_support
