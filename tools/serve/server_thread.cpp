#include "tools/serve/server_thread.h"

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace serve {

void AnswerGetAndHeadOnly(BoundedServer& server, std::string message) {
  server.set_pre_routing_handler(
      [message = std::move(message)](const httplib::Request& request, httplib::Response& response) {
        if (request.method == "GET" || request.method == "HEAD") return httplib::Server::HandlerResponse::Unhandled;
        response.status = 405;
        response.set_header("Allow", "GET, HEAD");
        response.set_header("Connection", "close");
        response.set_content(message, "text/plain; charset=utf-8");
        BoundedServer::CloseAfterThisRequest();
        return httplib::Server::HandlerResponse::Handled;
      });
}

StartResult ServerThread::Start(std::unique_ptr<BoundedServer> server, const std::string& host, int port) {
  if (server_) return {0, "the server is already running"};
  // The library's default sets SO_REUSEPORT, which lets a second server bind the same port and
  // take a share of the connections. SO_REUSEADDR alone still allows a quick restart while old
  // connections linger, but a port already listened on fails to bind, as it should.
  server->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });

  errno = 0;
  int bound = port == 0 ? server->bind_to_any_port(host) : (server->bind_to_port(host, port) ? port : -1);
  if (bound < 0) {
    std::string reason = errno != 0 ? std::string(": ") + std::strerror(errno) : std::string();
    return {0, "cannot listen on " + host + ":" + std::to_string(port) + reason};
  }

  listenerDone_ = false;
  BoundedServer* raw = server.get();
  listener_ = std::thread([this, raw] {
    raw->listen_after_bind();
    listenerDone_ = true;
  });
  // stop() only takes effect once the accept loop runs; wait for it so Stop() can never be lost.
  while (!raw->is_running() && !listenerDone_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!raw->is_running()) {
    listener_.join();
    return {0, "cannot accept connections on " + host + ":" + std::to_string(bound)};
  }
  server_ = std::move(server);
  return {bound, {}};
}

void ServerThread::Stop() {
  if (!server_) return;
  server_->stop();
  if (listener_.joinable()) listener_.join();
  server_.reset();
}

}  // namespace serve
