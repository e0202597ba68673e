// The loopback server over loopback: same resolution, bytes and headers as
// the window, GET and HEAD only, and the program's own command line.
#include "serve/server.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "core/serve.hpp"
#include "core/settings.hpp"
#include "tests/fixture.hpp"
#include "tests/temp_dir.hpp"

extern char** environ;

namespace ambrin {
namespace {

class Running {
 public:
  explicit Running(AssetTable table) {
    auto bound = LoopbackServer::bind(table, 0);
    if (!bound) throw std::runtime_error(bound.error().message);
    server_ = std::move(bound).value();
    thread_ = std::thread{[this] { ran_ = server_->run().ok(); }};
  }
  ~Running() {
    server_->stop();
    thread_.join();
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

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
    const auto expected = serve(page().table(), path_of(request));
    ASSERT_TRUE(expected.ok());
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
  EXPECT_EQ(result->get_header_value("Content-Length"), "22");
  EXPECT_TRUE(result->body.empty());
}

TEST(LoopbackServer, OtherMethodsAreRefused) {
  const Running running{page().table()};
  auto client = running.client();
  const auto posted = client.Post("/index.html", "x", "text/plain");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 405);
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
  EXPECT_EQ(again.error().message, "serve: cannot listen on 127.0.0.1:" + std::to_string(bound.value()->port()));
  EXPECT_FALSE(LoopbackServer::bind(page().table(), 70000).ok());
}

TEST(LoopbackServer, StopBeforeRunStillEnds) {
  auto bound = LoopbackServer::bind(page().table(), 0);
  ASSERT_TRUE(bound.ok());
  bound.value()->stop();
  EXPECT_TRUE(bound.value()->run().ok());
}

// The program itself: one line once listening, the table served, a clean
// end on SIGTERM.
class ServeProgram {
 public:
  explicit ServeProgram(std::vector<std::string> arguments) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    arguments.insert(arguments.begin(), AMBRIN_SERVE_PROGRAM);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, AMBRIN_SERVE_PROGRAM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[1]);
    if (spawned != 0) throw std::runtime_error("cannot start ambrin-serve");
    output_ = fdopen(pipe_ends[0], "r");
  }
  ~ServeProgram() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (output_ != nullptr) fclose(output_);
  }
  ServeProgram(const ServeProgram&) = delete;
  ServeProgram& operator=(const ServeProgram&) = delete;

  std::string line() {
    char buffer[256] = {};
    if (fgets(buffer, sizeof buffer, output_) == nullptr) return "";
    return buffer;
  }
  std::string rest() {
    std::string text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, output_) != nullptr) text += buffer;
    return text;
  }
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
    EXPECT_EQ(program.rest(), "") << "exactly one line on stdout";
  }
}

TEST(ServeProgram, ServesADirectoryPackedAtStart) {
  const testing::TempDir dir;
  dir.write("index.html", "<!doctype html><p>harness</p>");
  dir.write("assets/harness-1.js", "export const x = 1;");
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
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                    {"--port"},
                                                    {"--port", "x"},
                                                    {"--port", "70000"},
                                                    {"--dir", "/tmp"},
                                                    {"--port", "0", "--what", "1"},
                                                    {"--port", "0", "--dir", "/nonexistent/ambrin"}}) {
    ServeProgram program{arguments};
    EXPECT_EQ(program.line(), "");
    const int status = program.stop(0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  }
}

}  // namespace
}  // namespace ambrin
