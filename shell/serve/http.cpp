// Reading a request's head and writing the answer, for the loopback server.
#include "serve/http.hpp"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <vector>

#include "core/serve.hpp"

namespace ambrin::http {
namespace {

constexpr std::string_view line_end = "\r\n";

// Compares ASCII letters without regard to case, so "HOST" matches "Host"; the four-iterator
// std::equal makes strings of different lengths unequal.
bool same_letters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// Strips spaces and tabs from both ends only; a value of blanks alone becomes empty.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// True for a non-empty run of visible ASCII bytes with none of the separators listed, so "GET"
// passes while "GE T", "Host " and "" fail.
bool token(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return c > ' ' && c < 0x7f && std::string_view{"()<>@,;:\\\"/[]?={}"}.find(static_cast<char>(c)) ==
                                      std::string_view::npos;
  });
}

// Accepts only a whole string of decimal digits that fits in size_t: "12" gives 12, while "", "12
// ", "-1", "+5" and an overflowing number give nothing.
std::optional<std::size_t> whole_number(std::string_view text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Any status not listed takes the 500 phrase, which is how plain(500) gets its reason.
std::string_view reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 421: return "Misdirected Request";
    case 431: return "Request Header Fields Too Large";
    default: return "Internal Server Error";
  }
}

// Content-Length is the body's size even when the body is left out, so a HEAD answer announces the
// length a GET would receive.
std::string wire(int status, const std::vector<Header>& headers, std::string_view body, bool with_body) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string{reason(status)} + "\r\n";
  for (const Header& header : headers) {
    out.append(header.name).append(": ").append(header.value).append(line_end);
  }
  out += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  if (with_body) out += body;
  return out;
}

// The body is the reason phrase and a newline, so 405 sends "Method Not Allowed\n" with
// Content-Length 19; extra headers follow the two defaults.
std::string plain(int status, std::vector<Header> extra = {}) {
  std::vector<Header> headers{{"Content-Type", "text/plain; charset=utf-8"}, no_sniffing};
  headers.insert(headers.end(), extra.begin(), extra.end());
  return wire(status, headers, std::string{reason(status)} + "\n", true);
}

}  // namespace

// The offset counts the blank line itself: for "GET / HTTP/1.1\r\n\r\n" find gives 14 and the
// result is 18, the whole text.
std::optional<std::size_t> head_end(std::string_view received) {
  const auto end = received.find("\r\n\r\n");
  if (end == std::string_view::npos) return std::nullopt;
  return end + 4;
}

std::optional<RequestHead> parse_head(std::string_view text) {
  const auto first_end = text.find(line_end);
  if (first_end == std::string_view::npos) return std::nullopt;
  const std::string_view first = text.substr(0, first_end);
  // The first space ends the method and the last starts the version; with one space they coincide
  // and the line is refused.
  const auto space = first.find(' ');
  const auto last_space = first.rfind(' ');
  if (space == std::string_view::npos || last_space == space) return std::nullopt;
  const std::string_view version = first.substr(last_space + 1);
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return std::nullopt;

  RequestHead head;
  head.method = first.substr(0, space);
  head.target = first.substr(space + 1, last_space - space - 1);
  // A target holding a space means the line had more than two spaces.
  if (!token(head.method) || head.target.empty() || head.target.find(' ') != std::string::npos) return std::nullopt;

  std::string_view rest = text.substr(first_end + line_end.size());
  bool has_length = false;
  // Stops at the blank line or the end of the text; a header line without its CRLF refuses the
  // whole head.
  while (!rest.empty() && !rest.starts_with(line_end)) {
    const auto end = rest.find(line_end);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + line_end.size());
    const auto colon = line.find(':');
    // A space before the colon fails token(), so "Host : x" is refused.
    if (colon == std::string_view::npos || !token(line.substr(0, colon))) return std::nullopt;
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (same_letters(name, "Host")) {
      // Two names for one request is a request smuggled past the check.
      if (head.host) return std::nullopt;
      head.host = std::string{value};
    } else if (same_letters(name, "Content-Length")) {
      const auto length = whole_number(value);
      // A repeated Content-Length is kept only if it repeats the same value.
      if (!length || (has_length && *length != head.content_length)) return std::nullopt;
      head.content_length = *length;
      has_length = true;
    } else if (same_letters(name, "Transfer-Encoding")) {
      // Any Transfer-Encoding, whatever its value, counts as chunked, which answer() refuses with
      // 413.
      head.chunked = true;
    }
  }
  return head;
}

bool host_allowed(std::string_view host, int port) {
  const auto colon = host.rfind(':');
  // The port must follow the last colon as the exact digits: with port 8080, "localhost:8080"
  // passes but "localhost" and "localhost:08080" do not.
  if (colon == std::string_view::npos || host.substr(colon + 1) != std::to_string(port)) return false;
  const std::string_view name = host.substr(0, colon);
  return name == "127.0.0.1" || same_letters(name, "localhost");
}

std::string refusal(int status) { return plain(status); }

std::string answer(AssetTable table, const RequestHead& head, int port) {
  // The checks run in this order, so a wrong Host gets 421 even when the method or target is also
  // wrong.
  if (!head.host || !host_allowed(*head.host, port)) return plain(421);
  if (head.chunked || head.content_length > max_body_bytes) return plain(413);
  if (head.method != "GET" && head.method != "HEAD") return plain(405, {{"Allow", "GET, HEAD"}});
  if (!head.target.starts_with('/')) return plain(400);

  auto served = serve(table, head.target);
  if (!served) {
    std::cerr << "serve: " << served.error().message << '\n';
    return plain(500);
  }
  // HEAD gets the same status and headers as GET, without the body.
  return wire(200, served.value().headers(), served.value().body, head.method == "GET");
}

}  // namespace ambrin::http
