// Checks that a screenshot of the game is a real picture and not a blank or broken frame:
//   screenshot_check FILE.png WIDTHxHEIGHT KIND:x0,y0,x1,y1 ...
// with boxes in pixels from the top-left corner (x1, y1 excluded) and these kinds:
//   sky     nearly every pixel is blue over red and bright enough to be daylight
//   ground  nearly every pixel is earth or grass: green and red over blue, not sky
//   text    some pixels are near white (interface text or marks drawn over the scene)
//   dark    nearly every pixel is near black (a scope's tube round its lens)
// Prints one line per check and "N passed, M failed"; exits 1 when any check fails.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <stb_image.h>

namespace {

struct Box {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

bool parseBox(std::string_view s, Box& b) {
  return std::sscanf(std::string(s).c_str(), "%d,%d,%d,%d", &b.x0, &b.y0, &b.x1, &b.y1) == 4 && b.x0 < b.x1 &&
         b.y0 < b.y1 && b.x0 >= 0 && b.y0 >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: screenshot_check FILE.png WIDTHxHEIGHT KIND:x0,y0,x1,y1 ...\n");
    return 2;
  }
  int w = 0, h = 0, n = 0, wantW = 0, wantH = 0;
  if (std::sscanf(argv[2], "%dx%d", &wantW, &wantH) != 2) {
    std::fprintf(stderr, "screenshot_check: \"%s\" is not WIDTHxHEIGHT\n", argv[2]);
    return 2;
  }
  unsigned char* px = stbi_load(argv[1], &w, &h, &n, 3);
  if (!px) {
    std::printf("FAILED: %s cannot be read (%s)\n0 passed, 1 failed\n", argv[1], stbi_failure_reason());
    return 1;
  }
  int passed = 0, failed = 0;
  auto report = [&](bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    (ok ? passed : failed)++;
  };
  report(w == wantW && h == wantH, "the picture is " + std::to_string(w) + "x" + std::to_string(h));

  for (int i = 3; i < argc; ++i) {
    std::string_view arg(argv[i]);
    auto colon = arg.find(':');
    Box b;
    if (colon == std::string_view::npos || !parseBox(arg.substr(colon + 1), b) || b.x1 > w || b.y1 > h) {
      std::fprintf(stderr, "screenshot_check: \"%s\" is not KIND:x0,y0,x1,y1 inside the picture\n", argv[i]);
      stbi_image_free(px);
      return 2;
    }
    std::string_view kind = arg.substr(0, colon);
    long total = 0, sky = 0, ground = 0, white = 0, dark = 0;
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) {
        const unsigned char* p = px + (static_cast<long>(y) * w + x) * 3;
        int r = p[0], g = p[1], bl = p[2];
        ++total;
        if (bl > r + 20 && bl > 120) ++sky;
        if (g > bl + 8 && r > bl && !(bl > r + 20)) ++ground;
        if (r > 225 && g > 225 && bl > 225) ++white;
        if (r < 40 && g < 40 && bl < 40) ++dark;
      }
    std::string where = std::string(kind) + " at " + std::string(arg.substr(colon + 1));
    if (kind == "sky")
      report(sky * 10 >= total * 9, where + " (" + std::to_string(sky) + " of " + std::to_string(total) + " sky pixels)");
    else if (kind == "ground")
      report(ground * 10 >= total * 9,
             where + " (" + std::to_string(ground) + " of " + std::to_string(total) + " ground pixels)");
    else if (kind == "dark")
      report(dark * 10 >= total * 9, where + " (" + std::to_string(dark) + " of " + std::to_string(total) + " dark pixels)");
    else if (kind == "text")
      report(white >= 8, where + " (" + std::to_string(white) + " near-white pixels)");
    else {
      std::fprintf(stderr, "screenshot_check: unknown kind \"%s\" (sky, ground, text, dark)\n", std::string(kind).c_str());
      stbi_image_free(px);
      return 2;
    }
  }
  stbi_image_free(px);
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
