// Where Xlib's compiled Compose table is kept: the user's own choice left alone, else the cache
// directory the environment names.
#include "host/sdl/compose_cache.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace sdlhost {
namespace {

TEST(ComposeCacheFolder, TheUsersChoiceElseTheCacheDirectoryElseNone) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string expected;  // "" for none
  };
  const Case cases[] = {
      {{{"HOME", "/home/ona"}}, "/home/ona/.cache/drelvanomira/compose"},
      {{{"HOME", "/home/ona/"}}, "/home/ona/.cache/drelvanomira/compose"},
      {{{"HOME", "/home/ona"}, {"XDG_CACHE_HOME", "/var/tmp/c//"}},
       "/var/tmp/c/drelvanomira/compose"},
      // A relative XDG_CACHE_HOME is ignored, as the base directory rules say.
      {{{"HOME", "/home/ona"}, {"XDG_CACHE_HOME", "cache"}},
       "/home/ona/.cache/drelvanomira/compose"},
      {{{"HOME", "/home/ona"}, {"XDG_CACHE_HOME", ""}}, "/home/ona/.cache/drelvanomira/compose"},
      // The user's own cache directory, or none, is theirs.
      {{{"HOME", "/home/ona"}, {"XCOMPOSECACHE", "/home/ona/.compose-cache"}}, ""},
      {{{"HOME", "/home/ona"}, {"XCOMPOSECACHE", ""}}, "/home/ona/.cache/drelvanomira/compose"},
      {{{"HOME", "/"}}, "/.cache/drelvanomira/compose"},
      {{{"XDG_CACHE_HOME", "/"}}, "/drelvanomira/compose"},
      {{}, ""},
      {{{"HOME", ""}}, ""},
      {{{"HOME", "relative"}}, ""},
  };
  for (const Case& c : cases) {
    const auto get = [&c](const char* name) -> const char* {
      const auto found = c.env.find(name);
      return found == c.env.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(ComposeCacheFolder(get).value_or(""), c.expected) << testing::PrintToString(c.env);
  }
}

}  // namespace
}  // namespace sdlhost
