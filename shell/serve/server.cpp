// The loopback server's sockets, connections, deadlines and stopping.
#include "serve/server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <list>
#include <optional>
#include <system_error>
#include <thread>

#include "serve/http.hpp"

namespace ambrin {
namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* loopback = "127.0.0.1";

// What is left of a client's unread bytes after its answer is read gently
// so the answer is not cut short by a reset; the rest is dropped.
constexpr std::size_t most_drained = 64 * 1024;
constexpr std::chrono::milliseconds drain_time{1000};

class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

enum class Wait { ready, timed_out, stopping, crowded };

// Waits for `events` on the socket until the deadline, or until the server
// is told to stop: the wake eventfd stays readable from then on, so every
// connection sees it at once. With a `crowded` eventfd (-1 for none), also
// until that one is readable.
Wait wait_for(int fd, short events, int wake, Clock::time_point deadline, int crowded = -1) {
  while (true) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return Wait::timed_out;
    pollfd watched[] = {{fd, events, 0}, {wake, POLLIN, 0}, {crowded, POLLIN, 0}};
    const int ready = poll(watched, 3, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || watched[1].revents != 0) return Wait::stopping;
    if (watched[0].revents != 0) return Wait::ready;
    if (watched[2].revents != 0) return Wait::crowded;
  }
}

struct Head {
  std::optional<std::string> text;  // up to and including the blank line
  int refusal = 0;                  // 408 or 431 when there is no text
};

Head read_head(int fd, int wake, int crowded, Clock::time_point started, const ServerLimits& limits) {
  auto deadline = started + limits.request_time;
  std::string received;
  char buffer[4096];
  while (true) {
    if (const auto end = http::head_end(received)) return {received.substr(0, *end)};
    if (received.size() >= http::max_head_bytes) return {std::nullopt, 431};
    const Wait waited = wait_for(fd, POLLIN, wake, deadline, crowded);
    if (waited == Wait::crowded) {
      // Others wait for this slot: the shorter time holds from now on.
      deadline = std::min(deadline, started + limits.crowded_request_time);
      crowded = -1;
      continue;
    }
    if (waited == Wait::timed_out) return {std::nullopt, 408};
    if (waited == Wait::stopping) return {};
    const auto want = std::min(sizeof buffer, http::max_head_bytes - received.size());
    const ssize_t got = recv(fd, buffer, want, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (got <= 0) return {};
    received.append(buffer, static_cast<std::size_t>(got));
  }
}

bool send_all(int fd, std::string_view data, int wake, Clock::time_point deadline) {
  while (!data.empty()) {
    if (wait_for(fd, POLLOUT, wake, deadline) != Wait::ready) return false;
    const ssize_t sent = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (sent <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Ends the connection so that the client reads the whole answer: bytes it
// sent that were never read (a refused body) would otherwise make the
// close a reset. Only a bounded amount is read and thrown away.
void close_gently(int fd, int wake) {
  shutdown(fd, SHUT_WR);
  const auto deadline = Clock::now() + drain_time;
  std::size_t drained = 0;
  char buffer[4096];
  while (drained < most_drained && wait_for(fd, POLLIN, wake, deadline) == Wait::ready) {
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (got <= 0) return;
    drained += static_cast<std::size_t>(got);
  }
}

void serve_connection(int fd, int wake, int crowded, AssetTable table, int port, const ServerLimits& limits) {
  const Socket socket{fd};
  const Head head = read_head(fd, wake, crowded, Clock::now(), limits);
  std::string reply;
  if (head.text) {
    const auto parsed = http::parse_head(*head.text);
    reply = parsed ? http::answer(table, *parsed, port) : http::refusal(400);
  } else if (head.refusal != 0) {
    reply = http::refusal(head.refusal);
  } else {
    return;  // the client left, or the server is stopping
  }
  if (send_all(fd, reply, wake, Clock::now() + limits.answer_time)) close_gently(fd, wake);
}

std::string os_error(int code) { return std::string{std::strerror(code)} + " (os error " + std::to_string(code) + ")"; }

// A connection being served, on its own thread.
struct Worker {
  std::thread thread;
  std::atomic<bool> finished{false};
};

}  // namespace

LoopbackServer::LoopbackServer(AssetTable table, int port, ServerLimits limits, int listener, int wake, int crowded)
    : table_(table), port_(port), limits_(limits), listener_(listener), wake_(wake), crowded_(crowded) {}

LoopbackServer::~LoopbackServer() {
  close(listener_);
  close(wake_);
  close(crowded_);
}

Result<std::unique_ptr<LoopbackServer>> LoopbackServer::bind(AssetTable table, int port, ServerLimits limits) {
  if (port < 0 || port > 65535) return Error{"serve: no such port: " + std::to_string(port)};
  const Error busy{"serve: cannot listen on " + std::string{loopback} + ":" + std::to_string(port)};

  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener < 0) return busy;
  // Reuse of an address in TIME_WAIT only; never a port shared with a
  // second server (SO_REUSEPORT), which would split requests between two
  // tables without a word.
  const int yes = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, loopback, &address.sin_addr);
  socklen_t length = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, static_cast<int>(limits.connections)) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(listener);
    return busy;
  }
  const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  const int crowded = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0 || crowded < 0) {
    const int error = errno;
    for (const int fd : {listener, wake, crowded}) {
      if (fd >= 0) close(fd);
    }
    return Error{"serve: " + os_error(error)};
  }
  return std::unique_ptr<LoopbackServer>{
      new LoopbackServer{table, ntohs(address.sin_port), limits, listener, wake, crowded}};
}

std::string LoopbackServer::address() const {
  return "http://" + std::string{loopback} + ":" + std::to_string(port_) + "/";
}

Status LoopbackServer::run() {
  std::list<Worker> workers;
  const auto reap = [&workers] {
    workers.remove_if([](Worker& worker) {
      if (!worker.finished) return false;
      worker.thread.join();
      return true;
    });
  };
  std::optional<Error> failure;
  // How long the loop rests when it may not take another connection yet.
  constexpr int busy_wait_ms = 20;
  const auto rest = [this] {
    pollfd woken{wake_, POLLIN, 0};
    poll(&woken, 1, busy_wait_ms);
  };
  // Connections could not be taken for a reason the loop cannot mend (out
  // of descriptors, above all) since the last time no one was waiting: said
  // once, not at every try.
  bool refusing = false;

  while (!stop_requested_) {
    reap();
    const bool room = workers.size() < limits_.connections;
    pollfd watched[] = {{wake_, POLLIN, 0}, {listener_, POLLIN, 0}};
    const int ready = poll(watched, 2, room && !refusing ? -1 : busy_wait_ms);
    if (ready < 0 && errno != EINTR) {
      failure = Error{"serve: " + os_error(errno)};
      break;
    }
    if (ready < 0 || watched[0].revents != 0) continue;
    const bool waiting = watched[1].revents != 0;
    if (!waiting) refusing = false;
    if (!room || !waiting) {
      // Every slot taken and someone waiting: connections that have not
      // sent their request yet give way sooner.
      set_crowded(!room && waiting);
      if (waiting) rest();
      continue;
    }

    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      // A client that gave up while waiting is no news. Meanwhile the others
      // are served, idle ones give way sooner, and the loop tries again
      // shortly.
      if (errno != EAGAIN && errno != EINTR && errno != ECONNABORTED) {
        if (!refusing) std::cerr << "serve: cannot take a connection: " << os_error(errno) << '\n';
        refusing = true;
        set_crowded(true);
        rest();
      }
      continue;
    }
    // Still short of descriptors, idle connections keep giving way.
    set_crowded(refusing);
    Worker& worker = workers.emplace_back();
    try {
      worker.thread = std::thread{[this, fd, &worker] {
        serve_connection(fd, wake_, crowded_, table_, port_, limits_);
        worker.finished = true;
      }};
    } catch (const std::system_error& error) {
      std::cerr << "serve: cannot start a thread for a connection: " << error.what() << '\n';
      close(fd);
      workers.pop_back();
    }
  }
  // The wake eventfd is readable for good from here on: every connection
  // sees it in its next wait and closes.
  stop();
  for (Worker& worker : workers) worker.thread.join();
  if (failure) return *failure;
  return done();
}

void LoopbackServer::set_crowded(bool crowded) {
  if (crowded == is_crowded_) return;
  is_crowded_ = crowded;
  std::uint64_t count = 1;
  // The counter is read back to zero, so the eventfd is readable exactly
  // while the server is crowded. Neither call can fail on a live eventfd.
  [[maybe_unused]] const auto done =
      crowded ? write(crowded_, &count, sizeof count) : read(crowded_, &count, sizeof count);
}

void LoopbackServer::stop() {
  stop_requested_ = true;
  const std::uint64_t one = 1;
  // Cannot fail short of a full counter, which one write a stop never reaches.
  [[maybe_unused]] const auto written = write(wake_, &one, sizeof one);
}

}  // namespace ambrin
