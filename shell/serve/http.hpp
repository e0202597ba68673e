// The little of HTTP/1.1 the loopback server speaks.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/assets.hpp"

// The little of HTTP/1.1 the loopback server speaks: one request per
// connection, GET and HEAD of the asset table, no request bodies, no ranges.
namespace ambrin::http {

// The most a request's line and headers may take, and the largest body a
// client may announce; a body is never read, only refused or left unread.
inline constexpr std::size_t max_head_bytes = 16 * 1024;
inline constexpr std::size_t max_body_bytes = 4 * 1024;

struct RequestHead {
  std::string method;
  std::string target;
  std::optional<std::string> host;
  std::size_t content_length = 0;
  bool chunked = false;
};

// Parses a request line and its headers, up to and including the blank
// line. Nothing when the text is not a request this server understands.
std::optional<RequestHead> parse_head(std::string_view text);

// Where the end of the head is in what has arrived so far: the offset just
// past "\r\n\r\n", or nothing yet.
std::optional<std::size_t> head_end(std::string_view received);

// True only for the names this server is reached by: 127.0.0.1:<port> and
// localhost:<port>. Any other name is a page elsewhere that had its own
// name pointed at this machine.
bool host_allowed(std::string_view host, int port);

// The whole answer, status line to body, as it goes on the wire. Range is
// ignored on purpose: every asset is answered whole with 200, so no byte
// outside it can ever be sent.
std::string answer(AssetTable table, const RequestHead& head, int port);

// The answer to a head that could not be read (400), that is too long
// (431), or that never arrived in time (408).
std::string refusal(int status);

}  // namespace ambrin::http
