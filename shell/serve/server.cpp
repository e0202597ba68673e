#include "serve/server.hpp"

#include <httplib.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "core/serve.hpp"

namespace ambrin {
namespace {

constexpr const char* loopback = "127.0.0.1";

void answer(AssetTable table, const httplib::Request& request, httplib::Response& response) {
  // httplib hands over the path with percent escapes already decoded; the
  // table lookup is exact either way, so odd paths can only fall back to
  // the page.
  auto served = serve(table, request.path);
  if (!served) {
    std::cerr << "serve: " << served.error().message << '\n';
    response.status = 500;
    return;
  }
  for (const Header& header : served.value().headers()) {
    if (header.name != "Content-Type") response.set_header(std::string{header.name}, std::string{header.value});
  }
  // A sized content provider is sent as it is: the server does not squeeze
  // it again, so every byte matches what the window serves.
  auto body = std::make_shared<std::string>(std::move(served.value().body));
  response.set_content_provider(body->size(), std::string{served.value().content_type()},
                                [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                  return sink.write(body->data() + offset, length);
                                });
}

void refuse(const httplib::Request&, httplib::Response& response) {
  response.status = 405;
  response.set_header("Allow", "GET, HEAD");
}

}  // namespace

LoopbackServer::LoopbackServer(AssetTable table, int port, std::unique_ptr<httplib::Server> server)
    : table_(table), port_(port), server_(std::move(server)) {}

LoopbackServer::~LoopbackServer() = default;

Result<std::unique_ptr<LoopbackServer>> LoopbackServer::bind(AssetTable table, int port) {
  if (port < 0 || port > 65535) return Error{"serve: no such port: " + std::to_string(port)};
  auto server = std::make_unique<httplib::Server>();
  // httplib's default lets a second server share the port (SO_REUSEPORT),
  // which would split requests between two tables without a word.
  server->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server->Get(".*", [table](const httplib::Request& request, httplib::Response& response) {
    answer(table, request, response);
  });
  server->Post(".*", refuse);
  server->Put(".*", refuse);
  server->Patch(".*", refuse);
  server->Delete(".*", refuse);
  server->Options(".*", refuse);

  const int bound = port == 0 ? server->bind_to_any_port(loopback) : (server->bind_to_port(loopback, port) ? port : -1);
  if (bound <= 0) return Error{"serve: cannot listen on " + std::string{loopback} + ":" + std::to_string(port)};
  return std::unique_ptr<LoopbackServer>{new LoopbackServer{table, bound, std::move(server)}};
}

std::string LoopbackServer::address() const {
  return "http://" + std::string{loopback} + ":" + std::to_string(port_) + "/";
}

Status LoopbackServer::run() {
  phase_ = Phase::running;
  const bool clean = stop_requested_ || server_->listen_after_bind();
  phase_ = Phase::ended;
  if (!clean) return Error{"serve: the server stopped with an error"};
  return done();
}

void LoopbackServer::stop() {
  stop_requested_ = true;
  // httplib ignores a stop that comes before its accept loop is running,
  // so keep asking until run() has returned.
  while (phase_ == Phase::running) {
    server_->stop();
    std::this_thread::sleep_for(std::chrono::milliseconds{5});
  }
}

}  // namespace ambrin
