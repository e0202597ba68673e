// The program's fixed settings: its names, start page, content policy and window sizes.
#pragma once

#include <cstddef>
#include <string_view>

// Everything the program fixes at build time. Nothing here is read from a
// file or the environment at run time. The version is the page's, in
// package.json; the build reads it from there.
namespace ambrin::settings {

inline constexpr std::string_view product_name = "Ambrin Tesk";

// Names the program to the system and names its per-user folders. It must
// never change: the player's garden lives under it.
inline constexpr std::string_view application_id = "net.ambrintesk.AmbrinTesk";

// The page the window opens, as a path of the asset table.
inline constexpr std::string_view start_page = "index.html";
inline constexpr std::string_view start_path = "/index.html";

inline constexpr std::string_view content_policy =
    "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
    "font-src 'self'; connect-src 'self'; manifest-src 'self'; worker-src 'self'; "
    "object-src 'none'; base-uri 'self'; form-action 'none'";
static_assert(content_policy.size() == 210);

// Handed unchanged to the Chromium engine of the Windows program's web view:
// its own background network services, safe-browsing checks, translation,
// sync, autofill and DNS prefetching off.
inline constexpr std::string_view browser_arguments =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection,DnsOverHttpsUpgrade,DohProviderGoogle,"
    "DohProviderGoogleDns,DohProviderCloudflare,msExperimentationAndConfigurationService,OptimizationHints,"
    "AutofillServerCommunication,MediaRouter,Translate --disable-background-networking --disable-component-update "
    "--disable-domain-reliability --disable-sync --no-pings --disable-client-side-phishing-detection "
    "--dns-prefetch-disable";
static_assert(browser_arguments.size() == 430);

// 8 MiB, the stack the application context is built on.
inline constexpr std::size_t context_stack_bytes = 8'388'608;

struct WindowSettings {
  std::string_view label;
  std::string_view title;
  int width;  // inner size, logical pixels
  int height;
  int min_width;
  int min_height;
  bool resizable;
  bool decorated;
  bool developer_tools;
};

inline constexpr WindowSettings main_window{
    .label = "main",
    .title = product_name,
    .width = 480,
    .height = 800,
    .min_width = 320,
    .min_height = 480,
    .resizable = true,
    .decorated = true,
    .developer_tools = false,
};

}  // namespace ambrin::settings
