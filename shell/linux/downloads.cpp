// The page's file saves: the desktop's save dialog, then a file that appears whole or not at all.
#include "linux/downloads.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "core/download_name.hpp"
#include "core/navigation.hpp"
#include "linux/folders.hpp"
#include "linux/glib_ptr.hpp"

namespace ambrin {
namespace {

// The dialog says what it is for in the words of the page's button that opened it.
constexpr const char* dialog_title = "Save her to a file";

// One save, from the player's choice to the file in place.
struct Save {
  std::string destination;  // the file the player chose
  std::string temporary;    // the hidden name the engine writes to
  bool created = false;     // the engine made the temporary file
  bool failed = false;
};

// Each download carries its save, freed with it.
Save& save_of(WebKitDownload* download) {
  static constexpr const char* key = "ambrin-save";
  auto* save = static_cast<Save*>(g_object_get_data(G_OBJECT(download), key));
  if (save == nullptr) {
    auto owned = std::make_unique<Save>();
    save = owned.get();
    g_object_set_data_full(G_OBJECT(download), key, owned.release(),
                           [](gpointer data) { delete static_cast<Save*>(data); });
  }
  return *save;
}

bool taken(const std::string& path) {
  struct stat info {};
  // Anything there, even a dangling link, or a place that cannot be
  // looked at, is not free.
  return lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

void give_up(WebKitDownload* download, const std::string& why) {
  std::cerr << "keep: " << why << '\n';
  webkit_download_cancel(download);
}

std::string download_folder() { return folders::downloads(folders::of_this_process()); }

// Where the dialog opens: the download folder, made when missing, else the
// home folder, from where the player can still choose.
std::string start_folder() {
  const std::string folder = download_folder();
  if (g_mkdir_with_parents(folder.c_str(), 0755) == 0) return folder;
  std::cerr << "keep: cannot make the download folder " << folder << ": " << std::strerror(errno) << '\n';
  return g_get_home_dir();
}

// A hidden name beside the chosen one for the file while it is written, so
// that neither a half-written file nor a file half-replaced is ever seen.
std::string temporary_name(const std::string& name) {
  const bool fits = name.size() <= download_name::most_bytes;
  return "." + (fits ? name : std::string{download_name::fallback}) + ".part";
}

void write_to(WebKitDownload* download, const std::string& destination) {
  const GCharPtr folder{g_path_get_dirname(destination.c_str())};
  const GCharPtr name{g_path_get_basename(destination.c_str())};
  // Said plainly here: the engine would only report the save as failed.
  if (const auto writable = folders::check_writable(folder.get()); !writable) {
    const bool downloads = folder.get() == download_folder();
    give_up(download, (downloads ? "the download folder " : "the folder ") + writable.error().message);
    return;
  }
  const auto temporary = download_name::first_free(temporary_name(name.get()), [&folder](const std::string& candidate) {
    return taken(std::string{folder.get()} + "/" + candidate);
  });
  if (!temporary) {
    give_up(download, "cannot save " + destination + ": " + temporary.error().message);
    return;
  }
  Save& save = save_of(download);
  save.destination = destination;
  save.temporary = std::string{folder.get()} + "/" + temporary.value();
  // Should a file of that name appear meanwhile, the save fails rather
  // than replace it.
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, save.temporary.c_str());
}

void answered(GtkNativeDialog* dialog, int response, gpointer data) {
  const GObjectPtr<WebKitDownload> download{static_cast<WebKitDownload*>(data)};
  const GObjectPtr<GtkNativeDialog> done{dialog};
  // Cancelled, or the dialog closed: nothing is written.
  if (response != GTK_RESPONSE_ACCEPT) {
    webkit_download_cancel(download.get());
    return;
  }
  const GObjectPtr<GFile> file{gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog))};
  const GCharPtr path{file ? g_file_get_path(file.get()) : nullptr};
  if (!path) {
    const GCharPtr uri{file ? g_file_get_uri(file.get()) : nullptr};
    give_up(download.get(), std::string{"cannot save to "} + (uri ? uri.get() : "nowhere") +
                                ": it is not a folder on this computer");
    return;
  }
  write_to(download.get(), path.get());
}

gboolean decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  WebKitWebView* view = webkit_download_get_web_view(download);
  GtkRoot* root = view != nullptr ? gtk_widget_get_root(GTK_WIDGET(view)) : nullptr;
  if (root == nullptr || !GTK_IS_WINDOW(root)) {
    give_up(download, "the save dialog could not open: the save came from no window");
    return TRUE;
  }
  // The desktop's own dialog (through its portal where there is one), which
  // asks before it lets the player replace a file.
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(dialog_title, GTK_WINDOW(root), GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  const std::string folder = start_folder();
  const GObjectPtr<GFile> start{g_file_new_for_path(folder.c_str())};
  GError* raw = nullptr;
  if (!gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start.get(), &raw)) {
    // The dialog still opens, wherever it starts.
    std::cerr << "keep: the save dialog cannot start in " << folder << ": " << GErrorPtr{raw}->message << '\n';
  }
  const std::string name = download_name::safe(suggested != nullptr ? suggested : "");
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), name.c_str());
  // The download waits for the answer; both live until it comes.
  g_signal_connect(dialog, "response", G_CALLBACK(answered), g_object_ref(download));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  return TRUE;
}

void created(WebKitDownload* download, gchar*, gpointer) { save_of(download).created = true; }

void failed(WebKitDownload* download, GError* error, gpointer) {
  Save& save = save_of(download);
  save.failed = true;
  if (save.created) unlink(save.temporary.c_str());
  // Cancelled by the player, or here with the reason already given.
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) return;
  std::cerr << "keep: cannot save " << (save.destination.empty() ? "a download" : save.destination) << ": "
            << error->message << '\n';
}

// The written file, on the disk whole, takes the chosen name (replacing a
// file there only after the dialog asked).
Status put_in_place(WebKitDownload* download, const Save& save) {
  const int descriptor = open(save.temporary.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return Error{std::strerror(errno)};
  struct stat info {};
  const bool whole = fstat(descriptor, &info) == 0 &&
                     static_cast<guint64>(info.st_size) == webkit_download_get_received_data_length(download);
  const bool synced = fsync(descriptor) == 0;
  const int sync_error = errno;
  close(descriptor);
  if (!whole) return Error{"the file was not written whole"};
  if (!synced) return Error{std::strerror(sync_error)};
  if (std::rename(save.temporary.c_str(), save.destination.c_str()) != 0) return Error{std::strerror(errno)};
  return done();
}

void finished(WebKitDownload* download, gpointer) {
  const Save& save = save_of(download);
  // Also sent after a failure, which has been dealt with.
  if (save.failed || !save.created) return;
  if (const auto placed = put_in_place(download, save); !placed) {
    unlink(save.temporary.c_str());
    std::cerr << "keep: cannot save " << save.destination << ": " << placed.error().message << '\n';
  }
}

void started(WebKitNetworkSession*, WebKitDownload* download, gpointer) {
  // The page offers files through addresses of its own; a download of
  // anything from elsewhere would be network traffic, so it never starts.
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  if (uri == nullptr || !page_may_download(uri)) {
    std::cerr << "window: refused a download from " << (uri != nullptr ? uri : "nowhere") << '\n';
    webkit_download_cancel(download);
    return;
  }
  g_signal_connect(download, "decide-destination", G_CALLBACK(decide_destination), nullptr);
  g_signal_connect(download, "created-destination", G_CALLBACK(created), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(finished), nullptr);
}

}  // namespace

void handle_downloads(WebKitNetworkSession* session) {
  g_signal_connect(session, "download-started", G_CALLBACK(started), nullptr);
}

}  // namespace ambrin
