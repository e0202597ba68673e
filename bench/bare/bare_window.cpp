// ambrin-bare: a bare GTK 4 + WebKitGTK window with a trivial page, the
// yardstick the game's start-up is measured against. It starts the way the
// game does (one application, one window of the same size, one web view with
// a persistent data folder and the same kind of engine settings, a page from
// a custom secure scheme) and carries nothing of the game.
//
//   ambrin-bare [--working] [--hold MS]
//
// With --working, the page also runs a small script that uses what the
// game's page uses of the platform (IndexedDB, Web Crypto, a zone's date
// formatting, an SVG drawn from script): the engine code and heap any such
// page brings in, without the game.
//
// Prints "load-started: NS", "load-finished: NS" and "first-paint: NS"
// (nanoseconds since the epoch): when the page's process has begun the
// first load; when the page has loaded; and when, after that, the page has
// produced two animation frames and the window has painted once more. Then
// it keeps the window MS more (0 by default) and closes it.
#include <gtk/gtk.h>
#include <time.h>
#include <webkit/webkit.h>

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "core/settings.hpp"
#include "linux/first_paint.hpp"
#include "linux/rendering.hpp"

namespace {

constexpr const char* scheme = "bare";
constexpr const char* start_uri = "bare://bench/index.html";
constexpr std::string_view page =
    "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
    "<title>Bare</title></head><body><main><h1>Bare</h1><p>A page with nothing on it.</p></main></body></html>";
constexpr std::string_view working_page =
    "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
    "<title>Bare</title><script type=\"module\" src=\"work.js\"></script></head>"
    "<body><main><h1>Bare</h1><p>A page with a little work on it.</p></main></body></html>";
constexpr std::string_view work_script = R"(
const svg = 'http://www.w3.org/2000/svg';
const picture = document.createElementNS(svg, 'svg');
picture.setAttribute('viewBox', '0 0 100 100');
for (let i = 0; i < 40; i++) {
  const shape = document.createElementNS(svg, 'path');
  shape.setAttribute('d', `M${i} 50 q 10 ${i - 20} 20 0 t 20 0`);
  shape.setAttribute('fill', `hsl(${i * 9} 60% 70%)`);
  picture.append(shape);
}
document.querySelector('main').append(picture);
const when = new Intl.DateTimeFormat('en', { timeZone: 'Europe/Paris', dateStyle: 'full', timeStyle: 'long' });
const pair = await crypto.subtle.generateKey({ name: 'ECDSA', namedCurve: 'P-256' }, false, ['sign', 'verify']);
const db = await new Promise((done, failed) => {
  const opening = indexedDB.open('bare', 1);
  opening.onupgradeneeded = () => opening.result.createObjectStore('rows', { keyPath: 'id' });
  opening.onsuccess = () => done(opening.result);
  opening.onerror = () => failed(opening.error);
});
const rows = db.transaction('rows', 'readwrite').objectStore('rows');
rows.put({ id: 1, key: pair.privateKey, at: Date.now() });
const row = await new Promise((done) => (rows.get(1).onsuccess = (event) => done(event.target.result)));
document.querySelector('p').textContent = when.format(row.at);
)";
constexpr const char* content_policy = "default-src 'self'; object-src 'none'; base-uri 'self'; form-action 'none'";

constexpr const char* features_off[] = {"LinkPreconnect", "LinkDNSPrefetch", "LinkPreconnectEarlyHints"};
constexpr const char* features_on[] = {"StorageAPI", "StorageAPIEstimate"};

struct Bare {
  int hold_ms = 0;
  bool working = false;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  bool load_started = false;
  bool loaded = false;
};

Bare bare;

long long now_ns() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

[[noreturn]] void give_up(const std::string& why) {
  std::cout << "bare: " << why << std::endl;
  std::_Exit(2);
}

void answer(WebKitURISchemeRequest* request, gpointer) {
  const bool script = std::string_view{webkit_uri_scheme_request_get_path(request)} == "/work.js";
  const std::string_view body = script ? work_script : bare.working ? working_page : page;
  const char* type = script ? "text/javascript" : "text/html";
  GBytes* bytes = g_bytes_new_static(body.data(), body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(body.size()));
  g_object_unref(stream);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", (std::string{type} + "; charset=utf-8").c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", content_policy);
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, type);
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

void set_features(WebKitSettings* settings) {
  WebKitFeatureList* all = webkit_settings_get_all_features();
  for (gsize index = 0; index < webkit_feature_list_get_length(all); ++index) {
    WebKitFeature* feature = webkit_feature_list_get(all, index);
    const std::string_view name = webkit_feature_get_identifier(feature);
    for (const char* off : features_off) {
      if (name == off) webkit_settings_set_feature_enabled(settings, feature, FALSE);
    }
    for (const char* on : features_on) {
      if (name == on) webkit_settings_set_feature_enabled(settings, feature, TRUE);
    }
  }
  webkit_feature_list_unref(all);
}

WebKitWebView* make_view() {
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_set_spell_checking_enabled(context, FALSE);
  const char* const languages[] = {"en-US", "en", nullptr};
  webkit_web_context_set_preferred_languages(context, languages);
  webkit_web_context_register_uri_scheme(context, scheme, answer, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);

  // A persistent data folder of its own, as the game keeps one.
  const std::string data = std::string{g_get_user_data_dir()} + "/ambrin-bare";
  const std::string cache = std::string{g_get_user_cache_dir()} + "/ambrin-bare";
  if (g_mkdir_with_parents(data.c_str(), 0700) != 0) give_up("cannot make " + data);
  WebKitNetworkSession* session = webkit_network_session_new(data.c_str(), cache.c_str());
  webkit_network_session_set_itp_enabled(session, FALSE);
  webkit_network_session_set_persistent_credential_storage_enabled(session, FALSE);
  webkit_website_data_manager_set_favicons_enabled(webkit_network_session_get_website_data_manager(session), FALSE);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_webrtc(settings, FALSE);
  webkit_settings_set_enable_media_stream(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  set_features(settings);
  ambrin::choose_acceleration(settings);

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "network-session", session,
                                            "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_unref(session);
  g_object_unref(context);
  return view;
}

void close_later() {
  g_timeout_add_once(
      static_cast<guint>(bare.hold_ms), [](gpointer) { gtk_window_destroy(bare.window); }, nullptr);
}

void load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_STARTED && !bare.load_started) {
    bare.load_started = true;
    std::cout << "load-started: " << now_ns() << std::endl;
  }
  if (event != WEBKIT_LOAD_FINISHED || bare.loaded) return;
  bare.loaded = true;
  std::cout << "load-finished: " << now_ns() << std::endl;
  // The same moment the game's test hook reports.
  ambrin::after_first_paint(
      bare.window, bare.view,
      [] {
        std::cout << "first-paint: " << now_ns() << std::endl;
        close_later();
      },
      [](const std::string& why) { give_up("the page did not paint: " + why); });
}

void load_failed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, gpointer) {
  give_up(std::string{"the page did not load: "} + uri + ": " + error->message);
}

void activate(GtkApplication* application, gpointer) {
  const auto& size = ambrin::settings::main_window;
  // Before the page's process starts, which inherits it: as the game does.
  g_setenv("JSC_useWasm", "false", TRUE);
  bare.view = make_view();
  gtk_widget_set_size_request(GTK_WIDGET(bare.view), size.min_width, size.min_height);
  bare.window = GTK_WINDOW(gtk_window_new());
  gtk_window_set_application(bare.window, application);
  gtk_window_set_title(bare.window, "Bare");
  gtk_window_set_child(bare.window, GTK_WIDGET(bare.view));
  gtk_window_set_default_size(bare.window, size.width, size.height);
  g_signal_connect(bare.view, "load-changed", G_CALLBACK(load_changed), nullptr);
  g_signal_connect(bare.view, "load-failed", G_CALLBACK(load_failed), nullptr);
  webkit_web_view_load_uri(bare.view, start_uri);
  gtk_window_present(bare.window);
}

}  // namespace

int main(int argc, char** argv) {
  for (int index = 1; index < argc; ++index) {
    const std::string_view name = argv[index];
    if (name == "--working") {
      bare.working = true;
      continue;
    }
    const std::string_view value = index + 1 < argc ? argv[index + 1] : "";
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), bare.hold_ms);
    if (name != "--hold" || error != std::errc{} || end != value.data() + value.size() || bare.hold_ms < 0) {
      std::cerr << "usage: ambrin-bare [--working] [--hold MS]\n";
      return 1;
    }
    ++index;
  }
  g_set_prgname("ambrin-bare");
  ambrin::choose_renderer();
  if (!gtk_init_check()) give_up("no display");
  GtkApplication* application = gtk_application_new("net.ambrintesk.Bare", G_APPLICATION_NON_UNIQUE);
  g_signal_connect(application, "activate", G_CALLBACK(activate), nullptr);
  const int status = g_application_run(G_APPLICATION(application), 0, nullptr);
  g_object_unref(application);
  return status;
}
