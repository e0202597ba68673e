// The loopback server over an asset table on 127.0.0.1.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "core/assets.hpp"
#include "core/result.hpp"

namespace ambrin {

// What one client may cost the server. A connection carries one request;
// it ends when its time is up, whatever the client is doing.
struct ServerLimits {
  // From the connection's start to the end of the request's head.
  std::chrono::milliseconds request_time{10'000};
  // The same, while every slot is taken and others wait to be served: a
  // connection that has sent no whole request by then gives way.
  std::chrono::milliseconds crowded_request_time{250};
  // For the whole answer to be taken by the client.
  std::chrono::milliseconds answer_time{30'000};
  // Connections served at once; as many again wait in the listen backlog,
  // and the system turns away the rest until there is room.
  std::size_t connections = 64;
};

// Serves an asset table on 127.0.0.1 with the same resolution, bytes and
// headers as the game's window, to requests that name this server by its
// loopback address. Only GET and HEAD are answered.
class LoopbackServer {
 public:
  // Binds at once (port 0 picks a free port); serving starts with run().
  static Result<std::unique_ptr<LoopbackServer>> bind(AssetTable table, int port, ServerLimits limits = {});

  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  std::string address() const;

  // The socket already listens once bind() succeeds: connections made
  // before run() wait in the backlog. run() serves until stop() is called
  // from another thread (also when stop() came first), then cuts every
  // open connection and returns once all are closed.
  Status run();
  void stop();

 private:
  struct Connections;
  LoopbackServer(AssetTable table, int port, ServerLimits limits, int listener, int wake, int crowded);
  // Says whether every slot is taken while connections wait (readable then).
  void set_crowded(bool crowded);

  AssetTable table_;
  int port_;
  ServerLimits limits_;
  int listener_;
  int wake_;     // an eventfd that stop() writes to end the accept loop
  int crowded_;  // an eventfd, readable while the server is crowded
  bool is_crowded_ = false;
  std::atomic<bool> stop_requested_{false};
};

}  // namespace ambrin
