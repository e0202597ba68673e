// The game's window: the web view, its settings, policies and event loop.
#include "linux/window.hpp"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.hpp"
#include "linux/data_lock.hpp"
#include "linux/downloads.hpp"
#include "linux/glib_ptr.hpp"
#include "core/navigation.hpp"
#include "core/origin.hpp"
#include "linux/rendering.hpp"
#include "linux/scheme.hpp"

namespace ambrin {
namespace {

constexpr int most_reloads_after_crash = 3;

// Features WebKit would otherwise use to reach the network on its own, and
// the Storage Manager the page relies on.
constexpr const char* features_off[] = {"LinkPreconnect", "LinkDNSPrefetch", "LinkPreconnectEarlyHints"};
constexpr const char* features_on[] = {"StorageAPI", "StorageAPIEstimate"};

// WebKit has no setting for WebAssembly, and its content policy does not
// hold it back; the page uses none. The engine of the page's process reads
// its options from the environment it is started with.
constexpr const char* webassembly_off_variable = "JSC_useWasm";

struct WindowState {
  const AppContext* context = nullptr;
  const WindowHooks* hooks = nullptr;
  GObjectPtr<WebKitWebContext> web{};
  GObjectPtr<WebKitNetworkSession> session{};
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  bool page_loaded = false;
  int reloads = 0;
  std::optional<DataLock> lock{};
  bool already_open = false;
  bool renderer_chosen = false;
};

[[noreturn]] void could_not_open(const std::string& why) {
  std::cerr << settings::product_name << " could not open its window: " << why << std::endl;
  std::abort();
}

std::string display_problem() {
  const char* x11 = g_getenv("DISPLAY");
  const char* wayland = g_getenv("WAYLAND_DISPLAY");
  const bool no_x11 = x11 == nullptr || *x11 == '\0';
  const bool no_wayland = wayland == nullptr || *wayland == '\0';
  if (no_x11 && no_wayland) return "no display is set (DISPLAY and WAYLAND_DISPLAY are empty)";
  std::string named;
  if (!no_wayland) named += std::string{"Wayland display \""} + wayland + "\"";
  if (!no_x11) named += std::string{named.empty() ? "" : " or "} + "X display \"" + x11 + "\"";
  return "cannot connect to the " + named;
}

void set_features(WebKitSettings* settings) {
  WebKitFeatureList* all = webkit_settings_get_all_features();
  const auto set = [&](const char* name, gboolean enabled) {
    for (gsize index = 0; index < webkit_feature_list_get_length(all); ++index) {
      WebKitFeature* feature = webkit_feature_list_get(all, index);
      if (std::string_view{webkit_feature_get_identifier(feature)} == name) {
        webkit_settings_set_feature_enabled(settings, feature, enabled);
        return;
      }
    }
    // A WebKit that renamed a feature must not pass unnoticed.
    std::cerr << "window: this WebKit has no feature " << name << '\n';
  };
  for (const char* name : features_off) set(name, FALSE);
  for (const char* name : features_on) set(name, TRUE);
  webkit_feature_list_unref(all);
}

GObjectPtr<WebKitSettings> view_settings() {
  GObjectPtr<WebKitSettings> settings{webkit_settings_new()};
  webkit_settings_set_enable_developer_extras(settings.get(), settings::main_window.developer_tools);
  webkit_settings_set_enable_webrtc(settings.get(), FALSE);
  webkit_settings_set_enable_media_stream(settings.get(), FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings.get(), FALSE);
  set_features(settings.get());
  choose_acceleration(settings.get());
  return settings;
}

GObjectPtr<WebKitWebContext> web_context(const AppContext& context) {
  GObjectPtr<WebKitWebContext> web{webkit_web_context_new()};
  webkit_web_context_set_cache_model(web.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_set_spell_checking_enabled(web.get(), FALSE);
  std::vector<const gchar*> languages;
  for (const std::string& language : context.languages) languages.push_back(language.c_str());
  languages.push_back(nullptr);
  webkit_web_context_set_preferred_languages(web.get(), languages.data());
  register_asset_scheme(web.get(), &context.assets);
  return web;
}

GObjectPtr<WebKitNetworkSession> network_session(const AppContext& context) {
  GObjectPtr<WebKitNetworkSession> session{
      webkit_network_session_new(context.data_dir.c_str(), context.cache_dir.c_str())};
  webkit_network_session_set_itp_enabled(session.get(), FALSE);
  webkit_network_session_set_persistent_credential_storage_enabled(session.get(), FALSE);
  webkit_website_data_manager_set_favicons_enabled(webkit_network_session_get_website_data_manager(session.get()),
                                                   FALSE);
  handle_downloads(session.get());
  return session;
}

void open_outside(const WindowState& state, const char* uri) {
  GdkAppLaunchContext* launch = gdk_display_get_app_launch_context(gtk_widget_get_display(GTK_WIDGET(state.window)));
  // The system's browser may be built on the same engine and toolkit: it
  // keeps its own choices.
  g_app_launch_context_unsetenv(G_APP_LAUNCH_CONTEXT(launch), webassembly_off_variable);
  if (state.renderer_chosen) g_app_launch_context_unsetenv(G_APP_LAUNCH_CONTEXT(launch), renderer_variable);
  g_app_info_launch_default_for_uri_async(
      uri, G_APP_LAUNCH_CONTEXT(launch), nullptr,
      [](GObject*, GAsyncResult* result, gpointer) {
        GError* raw = nullptr;
        if (!g_app_info_launch_default_for_uri_finish(result, &raw)) {
          const GErrorPtr error{raw};
          std::cerr << "window: the system's browser did not open: " << error->message << '\n';
        }
      },
      nullptr);
  g_object_unref(launch);
}

gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  auto* state = static_cast<WindowState*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // the engine's own handling
  const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri == nullptr) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  switch (route_for(uri, new_window, webkit_navigation_action_is_user_gesture(action))) {
    case Route::stay:
      webkit_policy_decision_use(decision);
      break;
    case Route::open_outside:
      webkit_policy_decision_ignore(decision);
      open_outside(*state, uri);
      break;
    case Route::refuse:
      webkit_policy_decision_ignore(decision);
      break;
  }
  return TRUE;
}

gboolean trim_context_menu(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult*, gpointer) {
  // Items that would open or fetch something outside the one window.
  static constexpr WebKitContextMenuAction leaving[] = {
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,  WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK,   WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT,
  };
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* item = items; item != nullptr; item = item->next) {
    auto* entry = static_cast<WebKitContextMenuItem*>(item->data);
    const auto action = webkit_context_menu_item_get_stock_action(entry);
    for (const auto gone : leaving) {
      if (action == gone) webkit_context_menu_remove(menu, entry);
    }
  }
  g_list_free(items);
  return FALSE;
}

void load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_FINISHED) static_cast<WindowState*>(data)->page_loaded = true;
}

void process_ended(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* state = static_cast<WindowState*>(data);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED                 ? "it crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it ran out of memory"
                                                                         : "it was ended";
  if (!state->page_loaded) could_not_open(std::string{"the web view's process ended before the page loaded: "} + why);
  if (state->reloads >= most_reloads_after_crash) {
    std::cerr << "window: the page's process ended (" << why << "); not reloading again\n";
    return;
  }
  std::cerr << "window: the page's process ended (" << why << "); reloading the page\n";
  state->reloads += 1;
  state->page_loaded = false;
  webkit_web_view_load_uri(view, std::string{origin::start_uri}.c_str());
}

// The window's first size gives the view (the page) the size asked for.
// Where GTK draws the title bar inside the window (Wayland), the window is
// that much taller; where the system draws it (X11), it is the view's size.
void size_for_view(GtkWindow* window, GtkWidget* view, int width, int height) {
  // The title bar GTK draws is made when the window is realized.
  gtk_widget_realize(GTK_WIDGET(window));
  int around = 0;
  for (GtkWidget* part = gtk_widget_get_first_child(GTK_WIDGET(window)); part != nullptr;
       part = gtk_widget_get_next_sibling(part)) {
    if (part == view || !gtk_widget_get_visible(part)) continue;
    int minimum = 0;
    int natural = 0;
    gtk_widget_measure(part, GTK_ORIENTATION_VERTICAL, width, &minimum, &natural, nullptr, nullptr);
    around += natural;
  }
  gtk_window_set_default_size(window, width, height + around);
}

void open_window(GtkApplication* application, WindowState& state) {
  const auto& window_settings = settings::main_window;
  const std::string icon_name{settings::application_id};

  GdkDisplay* display = gdk_display_get_default();
  gtk_icon_theme_add_resource_path(gtk_icon_theme_get_for_display(display), icon_resource_path);
  gtk_window_set_default_icon_name(icon_name.c_str());

  // Before the page's process starts, which inherits it.
  g_setenv(webassembly_off_variable, "false", TRUE);
  state.web = web_context(*state.context);
  state.session = network_session(*state.context);
  const auto view_options = view_settings();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", state.web.get(), "network-session",
                                            state.session.get(), "settings", view_options.get(), nullptr));
  // The window's smallest inner size is the view's smallest size.
  gtk_widget_set_size_request(GTK_WIDGET(view), window_settings.min_width, window_settings.min_height);

  auto* window = GTK_WINDOW(gtk_window_new());
  gtk_window_set_application(window, application);
  gtk_window_set_title(window, std::string{window_settings.title}.c_str());
  gtk_window_set_icon_name(window, icon_name.c_str());
  gtk_window_set_resizable(window, window_settings.resizable);
  gtk_window_set_decorated(window, window_settings.decorated);
  gtk_widget_set_name(GTK_WIDGET(window), std::string{window_settings.label}.c_str());
  gtk_window_set_child(window, GTK_WIDGET(view));

  state.window = window;
  state.view = view;
  g_signal_connect(view, "decide-policy", G_CALLBACK(decide_policy), &state);
  g_signal_connect(view, "context-menu", G_CALLBACK(trim_context_menu), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(load_changed), &state);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(process_ended), &state);

  // Asked for first, so the page's processes start while the window is
  // realized and sized (realizing sets up the renderer, the longest step).
  webkit_web_view_load_uri(view, std::string{origin::start_uri}.c_str());
  if (state.hooks->on_window) state.hooks->on_window(window, view);
  size_for_view(window, GTK_WIDGET(view), window_settings.width, window_settings.height);
  gtk_window_present(window);
}

void activate(GtkApplication* application, gpointer data) {
  auto* state = static_cast<WindowState*>(data);
  // A second start of the game brings the one window forward.
  if (state->window != nullptr) {
    gtk_window_present(state->window);
    return;
  }
  // Taken before the web view starts, held until the program ends. Another
  // program on the bus has already been handed the start (this one then
  // never gets here); one that is not is only told.
  auto lock = DataLock::take(state->context->data_dir);
  if (!lock) {
    std::cerr << "storage: " << lock.error().message << "; another window could share this garden\n";
  } else if (!lock.value()) {
    std::cerr << settings::product_name << " is already open" << std::endl;
    state->already_open = true;
    return;
  } else {
    state->lock = std::move(lock.value());
  }
  open_window(application, *state);
}

}  // namespace

int run_window(const AppContext& context, const WindowHooks& hooks) {
  g_set_prgname(std::string{settings::application_id}.c_str());
  g_set_application_name(std::string{settings::product_name}.c_str());
  const bool renderer_chosen = choose_renderer();
  if (!gtk_init_check()) could_not_open(display_problem());

  const auto flags = hooks.separate_instance ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS;
  const GObjectPtr<GtkApplication> application{
      gtk_application_new(std::string{settings::application_id}.c_str(), flags)};
  WindowState state{.context = &context, .hooks = &hooks, .renderer_chosen = renderer_chosen};
  g_signal_connect(application.get(), "activate", G_CALLBACK(activate), &state);
  // The game takes no command line: GTK sees no arguments.
  const int status = g_application_run(G_APPLICATION(application.get()), 0, nullptr);
  return state.already_open ? 1 : status;
}

}  // namespace ambrin
