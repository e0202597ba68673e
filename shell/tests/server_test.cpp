// The loopback server over loopback: same resolution, bytes and headers as
// the window, GET and HEAD only, and the program's own command line.
#include "serve/server.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/serve.hpp"
#include "core/settings.hpp"
#include "tests/fixture.hpp"
#include "tests/temp_dir.hpp"

// The environment is handed to posix_spawnp so that the spawned program sees the test's own
// variables, including PATH.
extern char** environ;

namespace ambrin {
namespace {

// Binds a LoopbackServer to a free port (0) and runs it on its own thread for the lifetime of the
// object. A bind failure throws, which fails the test that built it.
class Running {
 public:
  explicit Running(AssetTable table) {
    auto bound = LoopbackServer::bind(table, 0);
    if (!bound) throw std::runtime_error(bound.error().message);
    server_ = std::move(bound).value();
    // ran_ records whether run() ended without error. It is written on the server's thread.
    thread_ = std::thread{[this] { ran_ = server_->run().ok(); }};
  }
  ~Running() {
    // stop comes before join because join waits for run() to return. The tests further down show
    // that run() returns once stop is called.
    server_->stop();
    thread_.join();
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  // URL encoding is turned off so targets such as "%2e%2e" or ".." reach the server exactly as
  // written. Decompression is off so the body is compared as sent. Five-second timeouts keep a
  // stuck server from hanging the test.
  httplib::Client client() const {
    httplib::Client client{"127.0.0.1", server_->port()};
    client.set_url_encode(false);
    client.set_decompress(false);
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    return client;
  }
  const LoopbackServer& server() const { return *server_; }
  bool ran() const { return ran_; }

 private:
  std::unique_ptr<LoopbackServer> server_;
  std::thread thread_;
  bool ran_ = false;
};

// The packed table is built once and kept for the run. Each Running server and each in-process
// serve call use this same table.
const PackedTable& page() {
  static const auto packed = testing::table_of(testing::page_bodies);
  return *packed;
}

TEST(LoopbackServer, ServesTheTableWithItsHeaders) {
  const Running running{page().table()};
  EXPECT_GT(running.server().port(), 0);
  EXPECT_EQ(running.server().address(), "http://127.0.0.1:" + std::to_string(running.server().port()) + "/");
  auto client = running.client();

  for (const std::string request :
       {"/", "/index.html", "/icon.svg", "/assets/index-Bze0ntjY.js", "/assets/index-C8bh7r6C.css", "/nope", "/nope/",
        "/assets/", "/letter", "/icon.svg?v=1", "/%2e%2e/%2e%2e/etc/passwd", "/../../etc/passwd",
        "/assets/%2E%2E/icon.svg", "/assets/..%2F..%2Fetc%2Fpasswd"}) {
    // The expected answer comes from the in-process serve on the same table. So the server must
    // match the window's resolution, body and headers.
    const auto expected = serve(page().table(), request);
    ASSERT_TRUE(expected.ok());
    // The client offers brotli and other encodings. The check below then requires no
    // Content-Encoding, so bodies always go out uncompressed.
    const auto result = client.Get(request.c_str(), {{"Accept-Encoding", "br, gzip, deflate"}});
    ASSERT_TRUE(result) << request << ": " << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200) << request;
    EXPECT_EQ(result->body, expected.value().body) << request;
    EXPECT_EQ(result->get_header_value("Content-Type"), expected.value().content_type()) << request;
    EXPECT_FALSE(result->has_header("Content-Encoding")) << request;
    if (expected.value().content_type() == "text/html") {
      EXPECT_EQ(result->get_header_value("Content-Security-Policy"), settings::content_policy) << request;
    } else {
      EXPECT_FALSE(result->has_header("Content-Security-Policy")) << request;
    }
  }
}

TEST(LoopbackServer, OddPathsOnlyEverReachThePage) {
  const Running running{page().table()};
  auto client = running.client();
  for (const std::string request :
       {"/../../../../etc/passwd", "/%2e%2e/%2e%2e/%2e%2e/etc/passwd", "/%2e%2e%2f%2e%2e%2fetc%2fpasswd",
        "/assets/../../CMakeLists.txt", "/.%2e/.%2e/proc/self/environ", "/%00", "/index.html%00.js"}) {
    const auto result = client.Get(request.c_str());
    ASSERT_TRUE(result) << request;
    // Every one of these odd targets gets the fallback page's body with the HTML type, never
    // anything outside the table.
    EXPECT_EQ(result->body, "<!doctype html><title>page</title>") << request;
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/html") << request;
  }
}

TEST(LoopbackServer, HeadHasTheHeadersWithoutTheBody) {
  const Running running{page().table()};
  auto client = running.client();
  const auto result = client.Head("/assets/index-Bze0ntjY.js");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->get_header_value("Content-Type"), "text/javascript");
  // HEAD reports the Content-Length a GET would have, here 22 bytes, while sending no body.
  EXPECT_EQ(result->get_header_value("Content-Length"), "22");
  EXPECT_TRUE(result->body.empty());
}

TEST(LoopbackServer, OtherMethodsAreRefused) {
  const Running running{page().table()};
  auto client = running.client();
  const auto posted = client.Post("/index.html", "x", "text/plain");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 405);
  // The 405 answer lists the two accepted methods in Allow.
  EXPECT_EQ(posted->get_header_value("Allow"), "GET, HEAD");
  const auto deleted = client.Delete("/icon.svg");
  ASSERT_TRUE(deleted);
  EXPECT_EQ(deleted->status, 405);
  const auto put = client.Put("/icon.svg", "x", "text/plain");
  ASSERT_TRUE(put);
  EXPECT_EQ(put->status, 405);
}

TEST(LoopbackServer, BindFailuresAreErrors) {
  auto bound = LoopbackServer::bind(page().table(), 0);
  ASSERT_TRUE(bound.ok());
  // A port in use is an error, never a port shared with another server.
  auto again = LoopbackServer::bind(page().table(), bound.value()->port());
  ASSERT_FALSE(again.ok());
  // The error names the address and port. 70000 is beyond the 16-bit port range (at most 65535),
  // so it is refused rather than wrapped.
  EXPECT_EQ(again.error().message, "serve: cannot listen on 127.0.0.1:" + std::to_string(bound.value()->port()));
  EXPECT_FALSE(LoopbackServer::bind(page().table(), 70000).ok());
}

TEST(LoopbackServer, StopBeforeRunStillEnds) {
  auto bound = LoopbackServer::bind(page().table(), 0);
  ASSERT_TRUE(bound.ok());
  bound.value()->stop();
  // A stop before run makes run return at once, with success, instead of blocking.
  EXPECT_TRUE(bound.value()->run().ok());
}

sockaddr_in loopback_at(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A client that writes exactly the bytes it is given, as a hostile or slow
// one would, and reads until the server closes.
class RawClient {
 public:
  // SOCK_CLOEXEC keeps the socket out of programs spawned later. The five-second receive timeout
  // bounds answer(), so a server that never closes cannot hang the test.
  explicit RawClient(int port) : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const sockaddr_in address = loopback_at(port);
    if (fd_ < 0 || connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("cannot connect");
    }
    const timeval limit{5, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  }
  ~RawClient() { close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  // MSG_NOSIGNAL turns a write on a connection the server already closed into an error return
  // instead of SIGPIPE, which would end the test process. The result is true only if at least one
  // byte went out.
  bool send(std::string_view bytes) const { return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) > 0; }
  // A zero-timeout poll reports at once, without blocking, whether data or a close is waiting.
  bool answered() const {
    pollfd readable{fd_, POLLIN, 0};
    return poll(&readable, 1, 0) > 0;
  }
  // Everything until the server closes (or five quiet seconds pass).
  std::string answer() const {
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = recv(fd_, buffer, sizeof buffer, 0)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    return text;
  }

 private:
  int fd_;
};

std::string request_to(int port, std::string_view path, std::string_view more = "") {
  return "GET " + std::string{path} + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" +
         std::string{more} + "\r\n";
}

// Gives the status line, or the whole text if it has no CRLF. An empty answer gives "".
std::string status_of(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

TEST(LoopbackServer, EncodedTargetsGetWhatTheWindowGets) {
  const Running running{page().table()};
  const int port = running.server().port();
  for (const auto& [target, served] : testing::encoded_targets) {
    const RawClient client{port};
    // A raw socket sends the target byte for byte, with nothing in between to reencode or
    // normalise it.
    ASSERT_TRUE(client.send(request_to(port, target)));
    const std::string answer = client.answer();
    EXPECT_EQ(status_of(answer), "HTTP/1.1 200 OK") << target;
    const auto body = serve(page().table(), served);
    ASSERT_TRUE(body.ok());
    // The body is checked as the tail after the blank line that ends the headers.
    EXPECT_TRUE(answer.ends_with("\r\n\r\n" + body.value().body)) << target << " should give " << served;
  }
}

TEST(LoopbackServer, RangesAreIgnoredAndEveryAnswerIsTheWholeAsset) {
  const Running running{page().table()};
  auto client = running.client();
  for (const std::string path : {"/index.html", "/assets/places-BHD3IalT.js"}) {
    const auto asset = serve(page().table(), path);
    ASSERT_TRUE(asset.ok());
    // The ranges cover every shape: plain, open-ended, beyond the end, suffix, multiple, reversed,
    // malformed, another unit, and 2^64-1, which overflows a signed 64-bit offset. Each must still
    // get 200 and the full body.
    for (const std::string range : {"bytes=0-9", "bytes=10-", "bytes=600-900", "bytes=0-99999999", "bytes=999999-",
                                    "bytes=-5", "bytes=-99999", "bytes=0-1,5-9,20-", "bytes=5-2", "bytes=x",
                                    "items=0-1", "bytes=18446744073709551615-"}) {
      const auto result = client.Get(path.c_str(), {{"Range", range}});
      ASSERT_TRUE(result) << path << ' ' << range;
      EXPECT_EQ(result->status, 200) << path << ' ' << range;
      EXPECT_EQ(result->body, asset.value().body) << path << ' ' << range;
      EXPECT_EQ(result->get_header_value("Content-Length"), std::to_string(asset.value().body.size()));
      EXPECT_FALSE(result->has_header("Content-Range")) << path << ' ' << range;
    }
  }
}

TEST(LoopbackServer, AnswersOnlyToItsOwnNames) {
  const Running running{page().table()};
  const int port = running.server().port();
  const std::string own = std::to_string(port);
  const std::pair<std::string, std::string> cases[] = {
      {"GET / HTTP/1.1\r\nHost: 127.0.0.1:" + own + "\r\n\r\n", "HTTP/1.1 200 OK"},
      {"GET / HTTP/1.1\r\nHost: localhost:" + own + "\r\n\r\n", "HTTP/1.1 200 OK"},
      {"GET / HTTP/1.1\r\nHost: rebound.example:" + own + "\r\n\r\n", "HTTP/1.1 421 Misdirected Request"},
      {"GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port + 1) + "\r\n\r\n",
       "HTTP/1.1 421 Misdirected Request"},
      {"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 421 Misdirected Request"},
      {"GET / HTTP/1.0\r\n\r\n", "HTTP/1.1 421 Misdirected Request"},
      {"GET / HTTP/1.1\r\nHost: 127.0.0.1:" + own + "\r\nHost: rebound.example\r\n\r\n", "HTTP/1.1 400 Bad Request"},
  };
  for (const auto& [request, status] : cases) {
    const RawClient client{port};
    ASSERT_TRUE(client.send(request));
    const std::string answer = client.answer();
    EXPECT_EQ(status_of(answer), status) << request;
    EXPECT_NE(answer.find("\r\nX-Content-Type-Options: nosniff\r\n"), std::string::npos) << request;
    if (status != "HTTP/1.1 200 OK") {
      // A refused answer must not carry the page, which is detected by its "<title>".
      EXPECT_EQ(answer.find("<title>"), std::string::npos) << request;
    }
  }
}

TEST(LoopbackServer, ABigBodyIsRefusedBeforeItIsSent) {
  const Running running{page().table()};
  const int port = running.server().port();
  // The head announces a large body, or a chunked one, and nothing more is sent. The 413 must
  // therefore be decided from the head alone.
  for (const std::string more : {"Content-Length: 300000000\r\n", "Transfer-Encoding: chunked\r\n"}) {
    for (const std::string method : {"GET", "POST"}) {
      const RawClient client{port};
      // Only the head goes out: the answer must come without the body.
      ASSERT_TRUE(client.send(method + " / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + more +
                              "\r\n"));
      const std::string answer = client.answer();
      EXPECT_EQ(status_of(answer), "HTTP/1.1 413 Content Too Large") << method << ' ' << more;
    }
  }
  // A small body is left unread, and the answer still arrives whole.
  const RawClient client{port};
  // Five body bytes follow the head. The server leaves them unread but still sends the icon in
  // full before closing.
  ASSERT_TRUE(client.send(request_to(port, "/icon.svg", "Content-Length: 5\r\n") + "hello"));
  const std::string answer = client.answer();
  EXPECT_EQ(status_of(answer), "HTTP/1.1 200 OK");
  EXPECT_TRUE(answer.ends_with("<svg xmlns=\"http://www.w3.org/2000/svg\"/>")) << answer;
}

TEST(LoopbackServer, AnOverlongHeadIsRefused) {
  const Running running{page().table()};
  const RawClient client{running.server().port()};
  // A 20 KiB request line with no end. The server must answer 431 instead of waiting for more. The
  // send result is not checked.
  const std::string padding(20 * 1024, 'a');
  client.send("GET /" + padding);
  EXPECT_EQ(status_of(client.answer()), "HTTP/1.1 431 Request Header Fields Too Large");
}

// Sends a request one byte at a time, a byte every `pause`, for as long as
// the server keeps the connection. Gives what the server answered.
std::string trickle(int port, std::chrono::milliseconds pause, int most_bytes) {
  // Stops early once the server has answered or a send fails. most_bytes caps the bytes sent: with
  // 4, only "GET " goes out.
  const RawClient client{port};
  const std::string request = request_to(port, "/");
  for (int index = 0; index < most_bytes && index < static_cast<int>(request.size()); ++index) {
    if (client.answered() || !client.send(request.substr(static_cast<std::size_t>(index), 1))) break;
    std::this_thread::sleep_for(pause);
  }
  return client.answer();
}

TEST(LoopbackServer, SlowClientsDoNotStopTheOthers) {
  const Running running{page().table()};
  const int port = running.server().port();
  // Eight clients that send a byte every three seconds until the server
  // gives up on them.
  std::vector<std::thread> slow;
  // Each slow thread sends "GET " at one byte every three seconds, taking about 12 seconds unless
  // the server cuts it off sooner.
  for (int index = 0; index < 8; ++index) {
    slow.emplace_back([port] { trickle(port, std::chrono::milliseconds{3000}, 4); });
  }
  // The pause lets the slow clients connect before the normal client does.
  std::this_thread::sleep_for(std::chrono::milliseconds{200});
  auto client = running.client();
  // Each of the five rounds must be answered within 2 seconds while the slow connections are still
  // open. The printed time is for information and is not checked.
  client.set_read_timeout(2);
  for (int round = 0; round < 5; ++round) {
    const auto started = std::chrono::steady_clock::now();
    const auto result = client.Get("/icon.svg");
    const auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
    ASSERT_TRUE(result) << "round " << round << ": " << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200);
    std::printf("with 8 slow clients: an answer in %.1f ms\n", took.count());
    std::this_thread::sleep_for(std::chrono::milliseconds{500});
  }
  // The threads end once their four bytes are sent or the server has closed them.
  for (auto& thread : slow) thread.join();
}

// A connection begun without waiting for the server to take it.
class Pending {
 public:
  // A nonblocking connect returns at once, so the connection waits in the listen queue without the
  // test waiting. Its result is ignored.
  explicit Pending(int port) : fd_(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
    const sockaddr_in address = loopback_at(port);
    connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  }
  ~Pending() { close(fd_); }
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;

 private:
  int fd_;
};

TEST(LoopbackServer, IdleConnectionsGiveWayWhenEverySlotIsTaken) {
  // limits is only read here for its connection count and request time.
  const ServerLimits limits;
  const Running running{page().table()};
  const int port = running.server().port();
  // Every slot taken by a client that says nothing, then a crowd waiting
  // behind them that says nothing either.
  std::vector<std::unique_ptr<RawClient>> idle;
  // limits.connections silent clients fill every slot. After 300 ms, 200 more connections wait
  // behind them without ever being accepted by the test.
  for (std::size_t index = 0; index < limits.connections; ++index) idle.push_back(std::make_unique<RawClient>(port));
  std::this_thread::sleep_for(std::chrono::milliseconds{300});
  std::vector<std::unique_ptr<Pending>> queued;
  for (int index = 0; index < 200; ++index) queued.push_back(std::make_unique<Pending>(port));

  auto client = running.client();
  // Thirty-second timeouts let the test measure the wait instead of having the client give up
  // first.
  client.set_connection_timeout(30);
  client.set_read_timeout(30);
  const auto started = std::chrono::steady_clock::now();
  const auto result = client.Get("/icon.svg");
  const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started);
  ASSERT_TRUE(result) << httplib::to_string(result.error());
  EXPECT_EQ(result->status, 200);
  std::printf("behind %zu idle connections and 200 waiting: an answer in %.1f s\n", limits.connections, took.count());
  // Before even one idle connection's own time for a request is up.
  EXPECT_LT(took, limits.request_time);
}

TEST(LoopbackServer, ARequestThatTakesTooLongIsCutOff) {
  ServerLimits limits;
  // With request_time at one second, a byte every 300 ms over up to 40 bytes (about 12 s) cannot
  // finish in time.
  limits.request_time = std::chrono::milliseconds{1000};
  auto bound = LoopbackServer::bind(page().table(), 0, limits);
  ASSERT_TRUE(bound.ok());
  LoopbackServer& server = *bound.value();
  // This server has its own limits, so it is run on a thread by hand instead of through Running.
  // The test stops and joins it at the end.
  std::thread running{[&server] { EXPECT_TRUE(server.run().ok()); }};
  const auto started = std::chrono::steady_clock::now();
  // A byte every 300 ms would take far longer than a second to finish.
  const std::string answer = trickle(server.port(), std::chrono::milliseconds{300}, 40);
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(status_of(answer), "HTTP/1.1 408 Request Timeout");
  // 11 seconds is below the roughly 12 seconds a full 40-byte trickle would take, so passing shows
  // the cut came from the server.
  EXPECT_LT(took, std::chrono::seconds{11});
  server.stop();
  running.join();
}

TEST(LoopbackServer, StopEndsOpenConnectionsAtOnce) {
  auto bound = LoopbackServer::bind(page().table(), 0);
  ASSERT_TRUE(bound.ok());
  LoopbackServer& server = *bound.value();
  std::thread running{[&server] { EXPECT_TRUE(server.run().ok()); }};
  std::vector<std::unique_ptr<RawClient>> idle;
  // Four idle connections, the last holding a partial request line. The probe's full answer shows
  // the server is handling connections before it is stopped.
  for (int index = 0; index < 4; ++index) idle.push_back(std::make_unique<RawClient>(server.port()));
  idle.back()->send("GET / HT");
  // Let the server take them all before it is stopped.
  auto probe = RawClient{server.port()};
  probe.send(request_to(server.port(), "/icon.svg"));
  EXPECT_EQ(status_of(probe.answer()), "HTTP/1.1 200 OK");
  const auto started = std::chrono::steady_clock::now();
  server.stop();
  running.join();
  const auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
  std::printf("stop with 4 open connections: %.1f ms\n", took.count());
  // Far below the ten seconds a connection may take for its request.
  EXPECT_LT(took, std::chrono::seconds{2});
  // An empty answer means the server closed these connections without writing anything.
  for (const auto& client : idle) EXPECT_EQ(client->answer(), "");
}

// Where the program's standard output goes: a pipe read by the test (with
// the error stream too for read_all), no descriptor at all (stdout and
// stderr closed, so the first socket would get their numbers), or a pipe
// whose reader has already gone.
enum class Output { read, read_all, closed, reader_gone };

// The program itself: one line once listening, the table served, a clean
// end on SIGTERM.
class ServeProgram {
 public:
  // With `descriptors`, the program may have no more open files than that.
  explicit ServeProgram(std::vector<std::string> arguments, Output output = Output::read, int descriptors = 0) {
    // One pipe. Its write end becomes the program's stdout, and its stderr too for read_all and
    // reader_gone. The test keeps the read end.
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // For Output::closed both descriptors are closed in the child, so the program starts without
    // stdout or stderr.
    if (output == Output::closed) {
      for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) posix_spawn_file_actions_addclose(&actions, fd);
    } else {
      posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
      if (output != Output::read) posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDERR_FILENO);
    }
    // The child never keeps the read end. For reader_gone, closing the test's copy right away
    // leaves the pipe with no reader, so the program's writes to it fail.
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    if (output == Output::reader_gone) {
      close(pipe_ends[0]);
      pipe_ends[0] = -1;
    }
    // The program path becomes argv[0]. With a limit, prlimit goes in front. For example, 24 gives
    // "prlimit --nofile=24:24 <program> ...", with the soft and hard limits equal. posix_spawnp
    // then looks prlimit up in PATH.
    arguments.insert(arguments.begin(), AMBRIN_SERVE_PROGRAM);
    if (descriptors > 0) {
      const std::string limit = std::to_string(descriptors);
      arguments.insert(arguments.begin(), {"prlimit", "--nofile=" + limit + ":" + limit});
    }
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&pid_, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end, so reading the pipe reaches end of file once the program
    // exits and its copies close.
    close(pipe_ends[1]);
    if (spawned != 0) throw std::runtime_error("cannot start ambrin-serve");
    if (output == Output::closed) close(pipe_ends[0]);
    // Only the read modes wrap the read end in a stream. For closed and reader_gone, output_ stays
    // null.
    if (output == Output::read || output == Output::read_all) output_ = fdopen(pipe_ends[0], "r");
  }
  // If stop was never called, the program is killed and reaped, so no process outlives the test.
  ~ServeProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (output_ != nullptr) fclose(output_);
  }
  ServeProgram(const ServeProgram&) = delete;
  ServeProgram& operator=(const ServeProgram&) = delete;

  // Reads one line of up to 255 bytes, blocking until the program writes one or the pipe closes.
  // Gives "" at end of file or when no stream is kept.
  std::string line() {
    if (output_ == nullptr) return "";
    char buffer[256] = {};
    if (fgets(buffer, sizeof buffer, output_) == nullptr) return "";
    return buffer;
  }
  // Reads until end of file, which comes only once the program has exited, so it is called after
  // stop.
  std::string rest() {
    std::string text;
    if (output_ == nullptr) return text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, output_) != nullptr) text += buffer;
    return text;
  }
  // Signal 0 sends nothing, so stop(0) just waits for a program that ends by itself. The raw wait
  // status is returned for WIFEXITED and WEXITSTATUS. pid_ is cleared so the destructor does not
  // kill again.
  int stop(int signal) {
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
};

int port_of(const std::string& line) {
  const std::string start = "serving http://127.0.0.1:";
  if (!line.starts_with(start) || !line.ends_with("/\n")) return -1;
  return std::stoi(line.substr(start.size()));
}

TEST(ServeProgram, ServesTheCompiledTableUntilStopped) {
  // Each signal gets a fresh program, and each must end with exit status 0.
  for (const int signal : {SIGTERM, SIGINT}) {
    ServeProgram program{{"--port", "0"}};
    const std::string line = program.line();
    const int port = port_of(line);
    ASSERT_GT(port, 0) << line;
    httplib::Client client{"127.0.0.1", port};
    const auto page = client.Get("/");
    ASSERT_TRUE(page);
    const auto expected = serve(packed_assets(), "/");
    ASSERT_TRUE(expected.ok());
    EXPECT_EQ(page->body, expected.value().body);
    EXPECT_EQ(page->get_header_value("Content-Security-Policy"), settings::content_policy);
    const int status = program.stop(signal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // After exit, nothing beyond the first line may have been written.
    EXPECT_EQ(program.rest(), "") << "exactly one line on stdout";
  }
}

TEST(ServeProgram, ASignalEndsItWithConnectionsOpen) {
  for (const int signal : {SIGTERM, SIGINT}) {
    ServeProgram program{{"--port", "0"}};
    const int port = port_of(program.line());
    ASSERT_GT(port, 0);
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int index = 0; index < 4; ++index) idle.push_back(std::make_unique<RawClient>(port));
    idle.back()->send("GET / HT");
    const RawClient served{port};
    served.send(request_to(port, "/icon.svg"));
    EXPECT_EQ(status_of(served.answer()), "HTTP/1.1 200 OK");
    const auto started = std::chrono::steady_clock::now();
    // The program must exit cleanly within 2 seconds, although one connection is idle and one
    // holds a partial request line.
    const int status = program.stop(signal);
    const auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
    std::printf("signal %d with 4 open connections: ended in %.1f ms\n", signal, took.count());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_LT(took, std::chrono::seconds{2});
  }
}

// A port that was free a moment ago, for a program whose output is not read.
int free_port() {
  // The server held by bound is released on return, leaving the port free for the program started
  // next.
  auto bound = LoopbackServer::bind(page().table(), 0);
  if (!bound) throw std::runtime_error(bound.error().message);
  return bound.value()->port();
}

// Without readable output there is no line to wait for. So this retries up to 100 times, 50 ms
// apart, and gives the first body received, whatever its status, or nullopt if none came.
std::optional<std::string> get_when_listening(int port, std::string_view path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    httplib::Client client{"127.0.0.1", port};
    client.set_url_encode(false);
    if (const auto result = client.Get(std::string{path})) return result->body;
    std::this_thread::sleep_for(std::chrono::milliseconds{50});
  }
  return std::nullopt;
}

TEST(ServeProgram, KeepsServingWithItsOutputClosedOrItsReaderGone) {
  const auto icon = serve(packed_assets(), "/icon.svg");
  ASSERT_TRUE(icon.ok());
  // With closed, the first sockets may take descriptors 1 and 2. With reader_gone, writes fail.
  // Either way the program must serve and exit 0 on SIGTERM.
  for (const Output output : {Output::closed, Output::reader_gone}) {
    const int port = free_port();
    ServeProgram program{{"--port", std::to_string(port)}, output};
    // The line saying where it listens could not be written; it serves on.
    for (const std::string_view path : {"/", "/icon.svg"}) {
      ASSERT_TRUE(get_when_listening(port, path)) << static_cast<int>(output) << ' ' << path;
    }
    EXPECT_EQ(get_when_listening(port, "/icon.svg"), icon.value().body);
    const int status = program.stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << static_cast<int>(output) << ": status " << status;
  }
}

TEST(ServeProgram, RunningOutOfDescriptorsIsSaidOncePerEpisode) {
  const int port = free_port();
  // prlimit caps the program at 24 descriptors, and stderr goes to the pipe so its messages can be
  // counted after exit.
  ServeProgram program{{"--port", std::to_string(port)}, Output::read_all, 24};
  ASSERT_TRUE(get_when_listening(port, "/icon.svg"));
  for (int episode = 0; episode < 2; ++episode) {
    {
      // More clients than descriptors, for long enough that the server
      // tries to take one again and again.
      std::vector<std::unique_ptr<RawClient>> crowd;
      // 40 clients against 24 descriptors, held for 1.5 seconds, make accepting fail over and
      // over. Leaving the scope closes them all.
      for (int index = 0; index < 40; ++index) crowd.push_back(std::make_unique<RawClient>(port));
      std::this_thread::sleep_for(std::chrono::milliseconds{1500});
    }
    EXPECT_TRUE(get_when_listening(port, "/icon.svg")) << "after episode " << episode;
    // A quiet moment, with no one waiting, ends the episode.
    std::this_thread::sleep_for(std::chrono::milliseconds{300});
  }
  EXPECT_EQ(WEXITSTATUS(program.stop(SIGTERM)), 0);
  std::string said = program.rest();
  std::size_t lines = 0;
  for (auto at = said.find("serve: cannot take a connection: "); at != std::string::npos;
       at = said.find("serve: cannot take a connection: ", at + 1)) {
    ++lines;
  }
  // Two episodes must give exactly two messages, however many times accepting failed. Each search
  // restarts one byte after the last match.
  EXPECT_EQ(lines, 2u) << said;
}

TEST(ServeProgram, ServesADirectoryPackedAtStart) {
  const testing::TempDir dir;
  dir.write("index.html", "<!doctype html><p>harness</p>");
  dir.write("assets/harness-1.js", "export const x = 1;");
  // --dir packs that folder when the program starts. A path it lacks, "/anything", falls back to
  // its index.html with the policy.
  ServeProgram program{{"--port", "0", "--dir", dir.path().string()}};
  const int port = port_of(program.line());
  ASSERT_GT(port, 0);
  httplib::Client client{"127.0.0.1", port};
  const auto script = client.Get("/assets/harness-1.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->body, "export const x = 1;");
  EXPECT_EQ(script->get_header_value("Content-Type"), "text/javascript");
  const auto page = client.Get("/anything");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->body, "<!doctype html><p>harness</p>");
  EXPECT_EQ(page->get_header_value("Content-Security-Policy"), settings::content_policy);
  EXPECT_EQ(WEXITSTATUS(program.stop(SIGTERM)), 0);
}

TEST(ServeProgram, RefusesBadArguments) {
  // Each list must be refused: nothing, a missing value, a non-number, a port over 65535, --dir
  // without --port, an unknown option, or a folder that does not exist.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                    {"--port"},
                                                    {"--port", "x"},
                                                    {"--port", "70000"},
                                                    {"--dir", "/tmp"},
                                                    {"--port", "0", "--what", "1"},
                                                    {"--port", "0", "--dir", "/nonexistent/ambrin"}}) {
    ServeProgram program{arguments};
    // With nothing printed, line blocks until the program exits and then gives "".
    EXPECT_EQ(program.line(), "");
    const int status = program.stop(0);
    // stop(0) only waits, so a status of 1 shows the program ended by itself with an error.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  }
}

}  // namespace
}  // namespace ambrin
