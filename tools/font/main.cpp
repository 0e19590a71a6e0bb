// Bakes the UI font's signed distance field atlas into a file, so that the game reads it at start
// instead of baking it there:
//   tradesfolk-font-atlas <font.ttf> <out.atlas>

#include <cstdio>

#include "engine/ui/FontAtlasFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <font.ttf> <out.atlas>\n", argv[0]);
    return 2;
  }
  if (std::string error = engine::FontAtlasFile::Make(argv[1], argv[2]); !error.empty()) {
    std::fprintf(stderr, "tradesfolk-font-atlas: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
