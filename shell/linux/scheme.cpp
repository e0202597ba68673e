// The ambrin: scheme handler that answers the page's requests from the asset table.
#include "linux/scheme.hpp"

#include <iostream>
#include <memory>
#include <string>

#include "core/serve.hpp"
#include "linux/glib_ptr.hpp"
#include "core/navigation.hpp"
#include "core/origin.hpp"

namespace ambrin {
namespace {

struct SoupHeadersUnref {
  void operator()(SoupMessageHeaders* headers) const { soup_message_headers_unref(headers); }
};

void refuse(WebKitURISchemeRequest* request, GIOErrorEnum code, const std::string& why) {
  const GErrorPtr error{g_error_new_literal(G_IO_ERROR, code, why.c_str())};
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void answer(WebKitURISchemeRequest* request, gpointer data) {
  const auto& table = *static_cast<const AssetTable*>(data);
  // Other hosts on this scheme would be other origins; they get nothing.
  if (!on_our_origin(webkit_uri_scheme_request_get_uri(request))) {
    return refuse(request, G_IO_ERROR_NOT_FOUND, "not on this origin");
  }

  const std::string method = webkit_uri_scheme_request_get_http_method(request);
  if (method != "GET" && method != "HEAD") return refuse(request, G_IO_ERROR_NOT_SUPPORTED, "only GET and HEAD");

  // The path as the address carries it, escapes and all: the core reads it
  // by the same rule as the loopback server.
  auto served = serve(table, webkit_uri_scheme_request_get_path(request));
  if (!served) {
    std::cerr << "assets: " << served.error().message << '\n';
    return refuse(request, G_IO_ERROR_FAILED, served.error().message);
  }

  auto body = std::make_unique<std::string>(std::move(served.value().body));
  const auto length = static_cast<gint64>(body->size());
  const gconstpointer bytes_data = body->data();
  const gsize bytes_size = body->size();
  GBytes* bytes = g_bytes_new_with_free_func(
      bytes_data, bytes_size, [](gpointer owned) { delete static_cast<std::string*>(owned); }, body.release());
  const GObjectPtr<GInputStream> stream{g_memory_input_stream_new_from_bytes(bytes)};
  g_bytes_unref(bytes);

  // The header map replaces every header, Content-Type included: WebKit
  // reads the type from the map, not from the response's own field.
  const std::unique_ptr<SoupMessageHeaders, SoupHeadersUnref> headers{
      soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE)};
  for (const Header& header : served.value().headers()) {
    soup_message_headers_append(headers.get(), std::string{header.name}.c_str(), std::string{header.value}.c_str());
  }
  const GObjectPtr<WebKitURISchemeResponse> response{webkit_uri_scheme_response_new(stream.get(), length)};
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), std::string{served.value().content_type()}.c_str());
  // The response takes the headers over.
  webkit_uri_scheme_response_set_http_headers(response.get(), soup_message_headers_ref(headers.get()));
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const AssetTable* table) {
  const std::string scheme{origin::scheme};
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), answer, const_cast<AssetTable*>(table), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace ambrin
