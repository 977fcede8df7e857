#pragma once
// nginx on 127.0.0.1 for tests, serving a static site with the configuration the repository ships
// (deploy/nginx/). It runs in the foreground as a child of the test, with every path it writes
// (pid, logs, temporary files) under its own temporary prefix, so it needs no root and touches
// nothing of a system nginx. Stopped and reaped in the destructor.
#include <filesystem>
#include <string>
#include <sys/types.h>

namespace test_support {

class NginxServer {
 public:
  // `nginx` is the program; `sourceDir` the repository (for deploy/nginx/); `site` the folder
  // served as the root (it may be a symbolic link that is replaced while nginx runs).
  NginxServer(std::string nginx, std::filesystem::path sourceDir, std::filesystem::path site);
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  // Starts it and waits until it answers; false with the reason in error().
  bool Start();
  int port() const { return port_; }
  const std::string& error() const { return error_; }

 private:
  std::string nginx_;
  std::filesystem::path sourceDir_;
  std::filesystem::path site_;
  std::filesystem::path prefix_;
  pid_t pid_ = -1;
  int port_ = 0;
  std::string error_;
};

}  // namespace test_support
