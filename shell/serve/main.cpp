// ambrin-serve --port N [--dir D]
// Serves the page on 127.0.0.1:N for development and browser tests: the
// table compiled into this program, or with --dir the files under D packed
// in memory at start. Runs until SIGINT or SIGTERM.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "core/assets.hpp"
#include "pack/pack.hpp"
#include "serve/server.hpp"

namespace {

// A harness directory is packed at every start, so it is packed quickly;
// the bytes served are the same at any quality.
constexpr int directory_quality = 4;

struct Options {
  int port = -1;
  std::optional<std::string> directory;
};

std::optional<int> port_number(std::string_view text) {
  int port = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (error != std::errc{} || end != text.data() + text.size() || port < 0 || port > 65535) return std::nullopt;
  return port;
}

std::optional<Options> read_options(int argc, char** argv) {
  Options options;
  for (int index = 1; index < argc; ++index) {
    const std::string_view name = argv[index];
    if (index + 1 >= argc) return std::nullopt;
    const std::string_view value = argv[++index];
    if (name == "--port") {
      const auto port = port_number(value);
      if (!port) return std::nullopt;
      options.port = *port;
    } else if (name == "--dir") {
      options.directory = std::string{value};
    } else {
      return std::nullopt;
    }
  }
  if (options.port < 0) return std::nullopt;
  return options;
}

// A standard descriptor that was closed at start would be the number the
// first socket gets, and the program's own lines would then go to a client
// or into the listener. /dev/null takes each such place first.
void fill_closed_standard_descriptors() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

int fail(const std::string& message) {
  std::cerr << message << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  fill_closed_standard_descriptors();
  // A reader of the output that went away must not end the server: its
  // lines are only news, and a failed write of one is dropped.
  signal(SIGPIPE, SIG_IGN);
  const auto options = read_options(argc, argv);
  if (!options) return fail("usage: ambrin-serve --port N [--dir D]   (N = 0 picks a free port)");

  // Every thread inherits this mask, so the signals reach only the waiter.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  std::unique_ptr<ambrin::PackedTable> packed;
  ambrin::AssetTable table = ambrin::packed_assets();
  if (options->directory) {
    auto loaded = ambrin::pack_directory_table(*options->directory, directory_quality);
    if (!loaded) return fail(loaded.error().message);
    packed = std::move(loaded).value();
    table = packed->table();
  }

  auto bound = ambrin::LoopbackServer::bind(table, options->port);
  if (!bound) return fail(bound.error().message);
  ambrin::LoopbackServer& server = *bound.value();

  std::thread waiter{[&server, stop_signals] {
    int received = 0;
    sigwait(&stop_signals, &received);
    server.stop();
  }};

  std::cout << "serving " << server.address() << std::endl;
  const auto ran = server.run();
  if (!ran) {
    // Wake the waiter so it can be joined.
    pthread_kill(waiter.native_handle(),
                 SIGTERM);  // NOLINT(bugprone-bad-signal-to-kill-thread): blocked, sigwait takes it
  }
  waiter.join();
  if (!ran) return fail(ran.error().message);
  return 0;
}
