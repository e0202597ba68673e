// Reading a request's head and choosing the answer, without sockets.
#include "serve/http.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/fixture.hpp"

namespace ambrin::http {
namespace {

// Built once and kept for the whole test program, so every answer test serves from the same
// fixture pages.
const PackedTable& page() {
  static const auto packed = testing::table_of(testing::page_bodies);
  return *packed;
}

TEST(HttpHead, FindsTheEndOfTheHead) {
  // Without the blank line there is no end yet. Otherwise the offset is just past "\r\n\r\n": the
  // 16-byte request line plus the closing 2 gives 18, where the body starts.
  EXPECT_EQ(head_end("GET / HTTP/1.1\r\nHost: a\r\n"), std::nullopt);
  EXPECT_EQ(head_end("GET / HTTP/1.1\r\n\r\nbody"), 18u);
}

TEST(HttpHead, ReadsMethodTargetHostAndBody) {
  // Header names match in any case ("hOST"), and values lose the spaces around them.
  const auto head =
      parse_head("GET /a?b HTTP/1.1\r\nhOST:  127.0.0.1:80 \r\nContent-Length: 12\r\nAccept: */*\r\n\r\n");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->method, "GET");
  EXPECT_EQ(head->target, "/a?b");
  EXPECT_EQ(head->host, "127.0.0.1:80");
  EXPECT_EQ(head->content_length, 12u);
  EXPECT_FALSE(head->chunked);

  // HTTP/1.0 is accepted, and a missing Host is nullopt, not an error; the chunked flag comes from
  // Transfer-Encoding.
  const auto chunked = parse_head("POST / HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n");
  ASSERT_TRUE(chunked);
  EXPECT_EQ(chunked->host, std::nullopt);
  EXPECT_TRUE(chunked->chunked);
}

TEST(HttpHead, RefusesWhatIsNotARequest) {
  // Each case breaks one rule: no version, HTTP/2, an empty target, a bad method character, or an
  // extra token. The rest are a header without a colon, a space in a name, a negative, overflowing
  // or repeated Content-Length, and a repeated Host.
  for (const std::string_view text : {
           "",
           "GET /\r\n\r\n",
           "GET / HTTP/2\r\n\r\n",
           "GET  HTTP/1.1\r\n\r\n",
           "G(T / HTTP/1.1\r\n\r\n",
           "GET / x HTTP/1.1\r\n\r\n",
           "GET / HTTP/1.1\r\nno colon\r\n\r\n",
           "GET / HTTP/1.1\r\nBad Name: x\r\n\r\n",
           "GET / HTTP/1.1\r\nContent-Length: -1\r\n\r\n",
           "GET / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n",
           "GET / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
           // A second Host could carry the name the check never saw.
           "GET / HTTP/1.1\r\nHost: 127.0.0.1:80\r\nHost: evil.example\r\n\r\n",
       }) {
    EXPECT_FALSE(parse_head(text)) << text;
  }
}

TEST(HttpHost, OnlyTheLoopbackNamesWithOurPort) {
  EXPECT_TRUE(host_allowed("127.0.0.1:8417", 8417));
  EXPECT_TRUE(host_allowed("localhost:8417", 8417));
  EXPECT_TRUE(host_allowed("LocalHost:8417", 8417));
  for (const std::string_view host : {"127.0.0.1:8418", "127.0.0.1", "localhost", "evil.example:8417",
                                      "127.0.0.1.evil.example:8417", "[::1]:8417", "127.0.0.2:8417",
                                      "localhost.:8417", "x127.0.0.1:8417", "", ":8417", "127.0.0.1:08417"}) {
    EXPECT_FALSE(host_allowed(host, 8417)) << host;
  }
}

// Everything before the first CRLF, or the whole reply if it has none.
std::string status_line(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

TEST(HttpAnswer, ChoosesTheStatus) {
  const auto with = [](std::string method, std::string target, std::optional<std::string> host,
                       std::size_t length = 0, bool chunked = false) {
    return RequestHead{std::move(method), std::move(target), std::move(host), length, chunked};
  };
  const std::string ours = "127.0.0.1:9000";
  // Each row breaks at most one rule. A wrong or missing Host gets 421, a body over max_body_bytes
  // or any chunked body gets 413, and methods other than GET and HEAD get 405. An absolute-form
  // target gets 400. Exactly max_body_bytes still passes, so the limit is inclusive.
  const std::pair<RequestHead, std::string_view> cases[] = {
      {with("GET", "/", ours), "HTTP/1.1 200 OK"},
      {with("HEAD", "/icon.svg", "localhost:9000"), "HTTP/1.1 200 OK"},
      {with("GET", "/", ours, max_body_bytes), "HTTP/1.1 200 OK"},
      {with("GET", "/", "evil.example:9000"), "HTTP/1.1 421 Misdirected Request"},
      {with("GET", "/", std::nullopt), "HTTP/1.1 421 Misdirected Request"},
      {with("GET", "/", ours, max_body_bytes + 1), "HTTP/1.1 413 Content Too Large"},
      {with("GET", "/", ours, 0, true), "HTTP/1.1 413 Content Too Large"},
      {with("POST", "/", ours, 1), "HTTP/1.1 405 Method Not Allowed"},
      {with("OPTIONS", "*", ours), "HTTP/1.1 405 Method Not Allowed"},
      {with("GET", "http://127.0.0.1:9000/", ours), "HTTP/1.1 400 Bad Request"},
  };
  // Every reply, success or refusal, carries nosniff and Connection: close.
  for (const auto& [head, status] : cases) {
    const std::string reply = answer(page().table(), head, 9000);
    EXPECT_EQ(status_line(reply), status) << head.method << ' ' << head.target;
    EXPECT_NE(reply.find("\r\nX-Content-Type-Options: nosniff\r\n"), std::string::npos) << head.target;
    EXPECT_NE(reply.find("\r\nConnection: close\r\n"), std::string::npos) << head.target;
  }
}

TEST(HttpAnswer, HeadHasNoBodyButItsLength) {
  const RequestHead head{"HEAD", "/icon.svg", "127.0.0.1:9000", 0, false};
  const std::string reply = answer(page().table(), head, 9000);
  EXPECT_TRUE(reply.ends_with("\r\n\r\n"));
  EXPECT_NE(reply.find("\r\nContent-Length: 41\r\n"), std::string::npos) << reply;
}

// "%2E" decodes to ".", so "/icon%2Esvg" finds icon.svg. "/%zz%2" holds no valid escape and names
// no file, so the answer is the index page titled "page".
TEST(HttpAnswer, PercentEscapesAreDecodedBeforeTheExactLookup) {
  const RequestHead head{"GET", "/icon%2Esvg", "127.0.0.1:9000", 0, false};
  const std::string reply = answer(page().table(), head, 9000);
  EXPECT_NE(reply.find("Content-Type: image/svg+xml"), std::string::npos);
  const RequestHead odd{"GET", "/%zz%2", "127.0.0.1:9000", 0, false};
  EXPECT_NE(answer(page().table(), odd, 9000).find("<title>page</title>"), std::string::npos);
}

// refusal builds a whole reply from a status code, with its standard reason phrase and the same
// nosniff header.
TEST(HttpRefusal, SaysWhy) {
  EXPECT_EQ(status_line(refusal(408)), "HTTP/1.1 408 Request Timeout");
  EXPECT_EQ(status_line(refusal(431)), "HTTP/1.1 431 Request Header Fields Too Large");
  EXPECT_NE(refusal(400).find("nosniff"), std::string::npos);
}

}  // namespace
}  // namespace ambrin::http
