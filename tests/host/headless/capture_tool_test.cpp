// The capture tool as users run it: exit statuses, messages, and the files it writes.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
  int status = -1;
  std::string output;  // stdout and stderr together
};

Outcome RunTool(const std::string& args) {
  const std::string command = std::string(CAPTURE_TOOL) + " " + args + " 2>&1";
  Outcome o;
  std::FILE* pipe = popen(command.c_str(), "r");
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) o.output.append(buf, n);
  const int raw = pclose(pipe);
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return o;
}

class CaptureTool : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/drelvanomira-capture-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
  std::string dir;
};

struct Png {
  int width = 0, height = 0, bitDepth = 0, colourType = 0, paletteSize = 0;
  std::vector<png_color> palette;
  std::vector<std::uint8_t> pixels;
};

bool ReadPng(const std::string& path, Png& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  out.bitDepth = png_get_bit_depth(png, info);
  out.colourType = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  png_get_PLTE(png, info, &colours, &out.paletteSize);
  out.palette.assign(colours, colours + out.paletteSize);
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    png_read_row(png, out.pixels.data() + y * out.width, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(CaptureTool, BadArgumentsPrintAUsageLineNamingTheFaultAndExit2) {
  for (const char* args : {"--bogus", "--keys '1:Nope'", "--until soon", "--shot 3"}) {
    const Outcome o = RunTool(args);
    EXPECT_EQ(o.status, 2) << args;
    EXPECT_NE(o.output.find("usage: drelvanomira-capture"), std::string::npos) << o.output;
  }
  EXPECT_NE(RunTool("--keys '1:Nope'").output.find("unknown key \"Nope\""), std::string::npos);
}

TEST_F(CaptureTool, AnUnwritableFileNamesItsPathAndReasonAndExits1) {
  const std::string missing = dir + "/no/such/dir/x.png";
  const Outcome o = RunTool("--until 1 --shot 0.5:" + missing);
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.output.find(missing), std::string::npos) << o.output;
  EXPECT_NE(o.output.find("No such file or directory"), std::string::npos) << o.output;
  EXPECT_EQ(RunTool("--until 1 --trace " + dir + "/no/t.jsonl").status, 1);
}

TEST_F(CaptureTool, WritesIndexedPngShotsAndAJsonLinesTrace) {
  const std::string shot = dir + "/shot.png", last = dir + "/last.png", trace = dir + "/t.jsonl";
  const Outcome o = RunTool("--seed 5 --keys '0.5:a 3:?' --until 4 --shot 3.5:" + shot +
                            " --shot end:" + last + " --trace " + trace);
  ASSERT_EQ(o.status, 0) << o.output;
  for (const std::string& path : {shot, last}) {
    Png png;
    ASSERT_TRUE(ReadPng(path, png)) << path;
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 480);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.paletteSize, 16);
    for (std::uint8_t p : png.pixels) ASSERT_LT(p, 16);
    // The credit line after "?": attribute 4 in the top text row, shown as red 170.
    int red = 0;
    for (int x = 0; x < 280; ++x)
      for (int y = 0; y < 16; ++y) red += png.pixels[y * 640 + x] == 4;
    EXPECT_GT(red, 100) << path;
    EXPECT_EQ(png.palette[4].red, 170);
    EXPECT_EQ(png.palette[4].green, 0);
  }
  const std::vector<std::string> lines = Lines(trace);
  ASSERT_FALSE(lines.empty());
  int presents = 0, keys = 0;
  std::string firstAct;
  for (const std::string& line : lines) {
    if (firstAct.empty() && line.find("\"ev\":\"act\"") != std::string::npos) firstAct = line;
    EXPECT_EQ(line.rfind("{\"t\":", 0), 0u) << line;
    presents += line.find("\"ev\":\"present\"") != std::string::npos;
    keys += line.find("\"ev\":\"key\",\"key\":\"?\"") != std::string::npos;
  }
  EXPECT_NE(firstAct.find("\"name\":\"opening\""), std::string::npos) << firstAct;
  EXPECT_GT(presents, 60);
  EXPECT_EQ(keys, 1);
}

TEST_F(CaptureTool, AShowThatNeverEndsStopsAt900SecondsWithStatus3) {
  const Outcome o = RunTool("--keys '0.5:a'");
  EXPECT_EQ(o.status, 3);
  EXPECT_NE(o.output.find("900 s"), std::string::npos) << o.output;
}

}  // namespace
