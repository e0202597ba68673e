// ambrin-tesk-probe: the game's own start-up and window with a test hook.
// It waits for the page's first paint, then can report the time, run a
// script in the page, save a picture of the view, and close the window.
// Built for tests and benchmarks only; the game never contains it.
//
//   --assets          print the packed asset totals and exit (no window)
//   --paint-time      print "load-started: NS", "load-finished: NS" and
//                     "first-paint: NS" (nanoseconds since the epoch)
//   --init-script FILE  add FILE as a user script that runs at the start of
//                     every document of the top frame, before the page's own
//                     scripts (a fixed clock, a listener for policy reports);
//                     the page's content policy does not apply to it
//   --script FILE     run FILE as the body of an async function in the page
//                     and print "result: JSON"; the window tests' kit (the
//                     page's store and records as `ambrinKit`, built by
//                     `make build`) comes first
//   --snapshot FILE   save the view as PNG
//   --resize WxH      once the page has painted, ask for a window of W by H
//                     (as a player's drag would), before the script runs
//   --hold MS         keep the window open MS more before closing it
//   --stay            keep the window open until it is closed
//   --timeout MS      give up (exit 3) when the page is not done by then
#include <time.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/assets.hpp"
#include "linux/first_paint.hpp"
#include "linux/glib_ptr.hpp"
#include "linux/start.hpp"

namespace {

struct Options {
  bool assets = false;
  bool paint_time = false;
  std::optional<std::string> init_script;
  std::optional<std::string> script;
  std::optional<std::string> snapshot;
  std::optional<std::pair<int, int>> resize;
  int hold_ms = 0;
  bool stay = false;
  int timeout_ms = 60000;
};

struct Probe {
  Options options;
  std::string init_script_text;
  std::string script_text;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  bool load_started = false;
  bool started = false;
  bool done = false;
};

Probe probe;

[[noreturn]] void give_up(const std::string& why, int status) {
  std::cout << "probe: " << why << std::endl;
  std::_Exit(status);
}

std::string read_text(const std::string& path) {
  std::ifstream in{path};
  if (!in) give_up("cannot read " + path, 1);
  return {std::istreambuf_iterator<char>{in}, std::istreambuf_iterator<char>{}};
}

// The load has only been asked for when the window hook runs, so the script
// reaches the page's process before the first document is made.
void add_init_script(WebKitWebView* view) {
  WebKitUserScript* script =
      webkit_user_script_new(probe.init_script_text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(webkit_web_view_get_user_content_manager(view), script);
  webkit_user_script_unref(script);
}

long long now_ns() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

std::optional<int> number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

std::optional<Options> read_options(int argc, char** argv) {
  Options options;
  for (int index = 1; index < argc; ++index) {
    const std::string_view name = argv[index];
    const bool has_value = index + 1 < argc;
    if (name == "--assets") {
      options.assets = true;
    } else if (name == "--paint-time") {
      options.paint_time = true;
    } else if (name == "--stay") {
      options.stay = true;
    } else if (name == "--init-script" && has_value) {
      options.init_script = argv[++index];
    } else if (name == "--script" && has_value) {
      options.script = argv[++index];
    } else if (name == "--snapshot" && has_value) {
      options.snapshot = argv[++index];
    } else if (name == "--resize" && has_value) {
      const std::string_view size = argv[++index];
      const auto by = size.find('x');
      const auto width = number(size.substr(0, by));
      const auto height = by == std::string_view::npos ? std::nullopt : number(size.substr(by + 1));
      if (!width || !height) return std::nullopt;
      options.resize = std::pair{*width, *height};
    } else if ((name == "--hold" || name == "--timeout") && has_value) {
      const auto value = number(argv[++index]);
      if (!value) return std::nullopt;
      (name == "--hold" ? options.hold_ms : options.timeout_ms) = *value;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

void finish() {
  probe.done = true;
  if (probe.options.stay) return;
  g_timeout_add_once(
      static_cast<guint>(probe.options.hold_ms), [](gpointer) { gtk_window_destroy(probe.window); }, nullptr);
}

void take_snapshot() {
  if (!probe.options.snapshot) return finish();
  webkit_web_view_get_snapshot(
      probe.view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      [](GObject* view, GAsyncResult* result, gpointer) {
        GError* raw = nullptr;
        GdkTexture* texture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, &raw);
        if (texture == nullptr)
          give_up(
              std::string{"snapshot failed: "} + ambrin::GErrorPtr { raw } -> message, 4);
        const ambrin::GObjectPtr<GdkTexture> owned{texture};
        if (!gdk_texture_save_to_png(texture, probe.options.snapshot->c_str())) give_up("cannot save the snapshot", 4);
        std::cout << "snapshot: " << *probe.options.snapshot << std::endl;
        finish();
      },
      nullptr);
}

void run_script() {
  if (!probe.options.script) return take_snapshot();
  webkit_web_view_call_async_javascript_function(
      probe.view, probe.script_text.c_str(), -1, nullptr, nullptr, "ambrin-probe://script", nullptr,
      [](GObject* view, GAsyncResult* result, gpointer) {
        GError* raw = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &raw);
        if (value == nullptr) {
          std::cout << "error: " << ambrin::GErrorPtr { raw } -> message << std::endl;
        } else {
          const ambrin::GObjectPtr<JSCValue> owned{value};
          const ambrin::GCharPtr json{jsc_value_to_json(value, 0)};
          std::cout << "result: " << (json ? json.get() : "undefined") << std::endl;
        }
        take_snapshot();
      },
      nullptr);
}

void load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  // The page's process has started and begun the first load: what comes
  // before is the program's and the engine's start-up, what comes after the page's.
  if (event == WEBKIT_LOAD_STARTED && !probe.load_started) {
    probe.load_started = true;
    if (probe.options.paint_time) std::cout << "load-started: " << now_ns() << std::endl;
  }
  if (event != WEBKIT_LOAD_FINISHED || probe.started) return;
  probe.started = true;
  if (probe.options.paint_time) std::cout << "load-finished: " << now_ns() << std::endl;
  ambrin::after_first_paint(
      probe.window, probe.view,
      [] {
        if (probe.options.paint_time) std::cout << "first-paint: " << now_ns() << std::endl;
        if (const auto& size = probe.options.resize) gtk_window_set_default_size(probe.window, size->first, size->second);
        run_script();
      },
      [](const std::string& why) { give_up("the page did not paint: " + why, 2); });
}

void load_failed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, gpointer) {
  give_up(std::string{"the page did not load: "} + uri + ": " + error->message, 2);
}

}  // namespace

int main(int argc, char** argv) {
  auto options = read_options(argc, argv);
  if (!options) {
    std::cerr << "usage: ambrin-tesk-probe [--assets] [--paint-time] [--init-script FILE] [--script FILE] "
                 "[--snapshot FILE] [--resize WxH] "
                 "[--hold MS | --stay] [--timeout MS]\n";
    return 1;
  }
  probe.options = *options;

  if (probe.options.assets) {
    const auto totals = ambrin::totals_of(ambrin::packed_assets());
    std::cout << "assets: " << totals.files << " files, " << totals.compressed << " bytes packed, "
              << totals.uncompressed << " bytes unpacked" << std::endl;
    return 0;
  }
  if (probe.options.init_script) probe.init_script_text = read_text(*probe.options.init_script);
  if (probe.options.script) probe.script_text = read_text(AMBRIN_WINDOW_KIT) + "\n" + read_text(*probe.options.script);

  ambrin::WindowHooks hooks;
  hooks.separate_instance = true;
  hooks.on_window = [](GtkWindow* window, WebKitWebView* view) {
    probe.window = window;
    probe.view = view;
    if (probe.options.init_script) add_init_script(view);
    g_signal_connect(view, "load-changed", G_CALLBACK(load_changed), nullptr);
    g_signal_connect(view, "load-failed", G_CALLBACK(load_failed), nullptr);
    if (probe.options.timeout_ms > 0) {
      g_timeout_add_once(
          static_cast<guint>(probe.options.timeout_ms),
          [](gpointer) {
            if (!probe.done) give_up("timed out", 3);
          },
          nullptr);
    }
  };
  return ambrin::start(hooks);
}
