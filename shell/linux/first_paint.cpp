// The moment a page's first frame is on the screen, as the window tests and benchmarks time it.
#include "linux/first_paint.hpp"

#include <memory>
#include <utility>

namespace ambrin {
namespace {

// Passed as raw callback data through both asynchronous steps; whichever callback runs takes it
// back into a unique_ptr, so it is freed when the wait ends.
struct Waiting {
  GtkWindow* window;
  std::function<void()> painted;
  std::function<void(const std::string&)> failed;
};

void window_painted(GdkFrameClock* clock, gpointer data) {
  const std::unique_ptr<Waiting> waiting{static_cast<Waiting*>(data)};
  // Disconnected before `painted` runs, so later paints of the window never reach the freed
  // Waiting; the handler fires for one paint only.
  g_signal_handlers_disconnect_by_data(clock, data);
  waiting->painted();
}

void page_framed(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Waiting> waiting{static_cast<Waiting*>(data)};
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value == nullptr) {
    const std::string why = error->message;
    g_error_free(error);
    return waiting->failed(why);
  }
  g_object_unref(value);
  GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(waiting->window));
  // Ownership passes to the frame clock's handler; the queued draw makes sure another paint, and
  // so an after-paint signal, follows.
  g_signal_connect(clock, "after-paint", G_CALLBACK(window_painted), waiting.release());
  gtk_widget_queue_draw(GTK_WIDGET(view));
}

}  // namespace

void after_first_paint(GtkWindow* window, WebKitWebView* view, std::function<void()> painted,
                       std::function<void(const std::string&)> failed) {
  constexpr const char* two_frames =
      "await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));";
  auto waiting = std::make_unique<Waiting>(Waiting{window, std::move(painted), std::move(failed)});
  // The script waits for two animation frames; the released Waiting comes back to page_framed,
  // which frees it on failure.
  webkit_web_view_call_async_javascript_function(view, two_frames, -1, nullptr, nullptr, "ambrin-probe://paint",
                                                 nullptr, page_framed, waiting.release());
}

}  // namespace ambrin
