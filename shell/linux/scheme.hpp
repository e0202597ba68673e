// The handler for the page's own scheme.
#pragma once

#include <webkit/webkit.h>

#include "core/assets.hpp"

namespace ambrin {

// Answers the page's requests on its origin from the asset table. `table`
// must outlive the web context.
void register_asset_scheme(WebKitWebContext* context, const AssetTable* table);

}  // namespace ambrin
