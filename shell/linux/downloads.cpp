// The page's downloads landed in the download folder, under free names.
#include "linux/downloads.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "core/download_name.hpp"
#include "core/navigation.hpp"
#include "linux/folders.hpp"

namespace ambrin {
namespace {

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

gboolean decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  const std::string folder = folders::downloads(folders::of_this_process());
  if (g_mkdir_with_parents(folder.c_str(), 0755) != 0) {
    give_up(download, "cannot make the download folder " + folder + ": " + std::strerror(errno));
    return TRUE;
  }
  // Said plainly here: the engine would only report the save as cancelled.
  if (const auto writable = folders::check_writable(folder); !writable) {
    give_up(download, "the download folder " + writable.error().message);
    return TRUE;
  }
  const std::string name = download_name::safe(suggested != nullptr ? suggested : "");
  const auto free = download_name::first_free(name, [&folder](const std::string& candidate) {
    return taken(folder + "/" + candidate);
  });
  if (!free) {
    give_up(download, "cannot save " + name + " in " + folder + ": " + free.error().message);
    return TRUE;
  }
  // Should a file of that name appear meanwhile, the save fails rather
  // than replace it.
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, (folder + "/" + free.value()).c_str());
  return TRUE;
}

void failed(WebKitDownload* download, GError* error, gpointer) {
  // Cancelled here, with the reason already given.
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) return;
  const char* destination = webkit_download_get_destination(download);
  std::cerr << "keep: cannot save " << (destination != nullptr ? destination : "a download") << ": "
            << error->message << '\n';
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
  g_signal_connect(download, "failed", G_CALLBACK(failed), nullptr);
}

}  // namespace

void handle_downloads(WebKitNetworkSession* session) {
  g_signal_connect(session, "download-started", G_CALLBACK(started), nullptr);
}

}  // namespace ambrin
