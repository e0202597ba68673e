// Tests of language tags from locale names.
#include "core/languages.hpp"

#include <gtest/gtest.h>

namespace ambrin {
namespace {

using Names = std::vector<std::string_view>;
using Tags = std::vector<std::string>;

TEST(PageLanguages, FromLocaleNames) {
  const std::pair<Names, Tags> cases[] = {
      // What GLib lists for LANG=de_AT.UTF-8.
      {{"de_AT.UTF-8", "de_AT", "de.UTF-8", "de", "C"}, {"de-AT", "de"}},
      {{"en_GB.UTF-8", "en_GB", "en.UTF-8", "en", "C"}, {"en-GB", "en"}},
      {{"pt_BR.utf8@euro", "pt_BR", "pt", "C"}, {"pt-BR", "pt"}},
      {{"sr_RS@latin", "sr_RS", "sr@latin", "sr", "C"}, {"sr-RS", "sr"}},
      // LANGUAGE lists several.
      {{"fr_CA", "fr", "en_US", "en", "C"}, {"fr-CA", "fr", "en-US", "en"}},
      {{"ast_ES.UTF-8", "ast", "C"}, {"ast-ES", "ast"}},
      // The C locale names no language.
      {{"C.UTF-8", "C"}, {"en-US"}},
      {{"POSIX"}, {"en-US"}},
      {{}, {"en-US"}},
      // Nonsense is skipped, not passed on.
      {{"", "x", "1234", "de_\"; drop", "toolonglanguage", "de__AT"}, {"en-US"}},
  };
  for (const auto& [names, tags] : cases) EXPECT_EQ(page_languages(names), tags) << ::testing::PrintToString(names);
}

}  // namespace
}  // namespace ambrin
