// Where and under what name the page's downloads are written.
#pragma once

#include <webkit/webkit.h>

namespace ambrin {

// The page saves files (the rose file) as downloads of its own data. Those
// land in the player's download folder under the name the page gave, a
// second one of the same name beside the first ("name (2).json"), never
// over it; a save that fails is reported on the error stream. Downloads of
// anything else never start.
void handle_downloads(WebKitNetworkSession* session);

}  // namespace ambrin
