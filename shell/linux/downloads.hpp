// Where and under what name the page's downloads are written.
#pragma once

#include <webkit/webkit.h>

namespace ambrin {

// The page saves files (the rose file) as downloads of its own data. Each
// opens the desktop's save dialog over the window, in the player's download
// folder with the name the page gave; she may rename it, choose another
// folder, replace a file after the dialog asked, or cancel (then nothing is
// written). The engine writes to a hidden name beside the chosen one, which
// takes the chosen name only once the whole file is there. A save that
// fails is reported on the error stream and leaves the folder as it was.
// Downloads of anything else never start.
void handle_downloads(WebKitNetworkSession* session);

}  // namespace ambrin
