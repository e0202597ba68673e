#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "core/assets.hpp"
#include "core/result.hpp"

namespace httplib {
class Server;
}

namespace ambrin {

// Serves an asset table on 127.0.0.1 with the same resolution, bytes and
// headers as the game's window. Only GET and HEAD are answered.
class LoopbackServer {
 public:
  // Binds at once (port 0 picks a free port); serving starts with run().
  static Result<std::unique_ptr<LoopbackServer>> bind(AssetTable table, int port);

  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  std::string address() const;

  // The socket already listens once bind() succeeds: connections made
  // before run() wait in the backlog. run() serves until stop() is called
  // from another thread (also when stop() came first).
  Status run();
  void stop();

 private:
  LoopbackServer(AssetTable table, int port, std::unique_ptr<httplib::Server> server);

  AssetTable table_;
  int port_;
  std::unique_ptr<httplib::Server> server_;
  enum class Phase { bound, running, ended };
  std::atomic<Phase> phase_{Phase::bound};
  std::atomic<bool> stop_requested_{false};
};

}  // namespace ambrin
