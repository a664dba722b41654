// drelvanomira-icons: writes the show's icons into a folder laid out as an icon theme,
// DIR/hicolor/NxN/apps/ID.png for each size and DIR/hicolor/scalable/apps/ID.svg.
// Usage: drelvanomira-icons DIR ID. Exit status 0 done, 1 a file could not be written,
// 2 bad arguments.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "icon/icon_art.hpp"
#include "icon/icon_files.hpp"

namespace {

// Succeeds when the folder is already there, so the tool can run again over an existing theme. It
// tests the error code because create_directories also returns false when there was nothing to
// create.
bool MakeFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::fprintf(stderr, "drelvanomira-icons: cannot create %s: %s\n", folder.c_str(),
                 ec.message().c_str());
    return false;
  }
  return true;
}

}  // namespace

// Works through the plans in order and stops at the first failure, leaving the files already
// written in place.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: drelvanomira-icons DIR ID\n");
    return 2;
  }
  const std::filesystem::path theme = std::filesystem::path(argv[1]) / "hicolor";
  const std::string id = argv[2];
  std::string error;
  for (const icon::IconPlan& plan : icon::IconPlans()) {
    icon::IconArt art;
    if (!icon::DrawSaucerIcon(plan.side, plan.figureSize, art)) {
      std::fprintf(stderr, "drelvanomira-icons: the size %d figure does not fit %d pixels\n",
                   plan.figureSize, plan.side);
      return 1;
    }
    // The folder is named after the finished size, not the size drawn: the plan {48, 24, 4, 2}
    // draws 24 pixels a side, doubles them and lands in 48x48.
    const std::string dims = std::to_string(plan.size) + "x" + std::to_string(plan.size);
    const std::filesystem::path folder = theme / dims / "apps";
    if (!MakeFolder(folder)) return 1;
    const std::filesystem::path png = folder / (id + ".png");
    if (!icon::WritePng(png, icon::ScaleUp(art, plan.scale), error)) {
      std::fprintf(stderr, "drelvanomira-icons: cannot write %s: %s\n", png.c_str(), error.c_str());
      return 1;
    }
    // The plan table holds this size once, so the scalable icon is written once. It takes the art
    // before scaling, which keeps one SVG unit to each pixel drawn.
    if (plan.size == 32) {
      const std::filesystem::path scalable = theme / "scalable" / "apps";
      if (!MakeFolder(scalable)) return 1;
      const std::filesystem::path svg = scalable / (id + ".svg");
      if (!icon::WriteSvg(svg, art, error)) {
        std::fprintf(stderr, "drelvanomira-icons: cannot write %s: %s\n", svg.c_str(),
                     error.c_str());
        return 1;
      }
    }
  }
  return 0;
}
