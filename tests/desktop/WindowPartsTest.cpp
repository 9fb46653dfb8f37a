// Small parts of the window: frame pacing, scripted clicks and the screenshot encoder (read back
// by a decoder of its own stored-block form).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "desktop/Desktop.h"
#include "desktop/FrameClock.h"
#include "desktop/PngWriter.h"
#include "support/TempDir.h"
#include "PngReader.h"

namespace {

// Checks the small window helpers with tables of cases. Frame pacing is worked out from a target
// rate, a vsync count and a refresh rate; click and shot texts are parsed into values that may be
// absent; images are encoded to PNG bytes in memory, decoded again and compared with their source
// pixels. The last test goes through the disk and expects the same bytes there as the in-memory
// encoder returns.
TEST(DesktopFramePacing, VsyncWinsOverTheTargetFrameRateWhichDefaultsTo60) {
  struct Case {
    int target, vsync, refresh;
    bool expectVsync;
    double seconds;
  };
  // With vsync the count multiplies the refresh interval: {60, 2, 120} gives 2/120 s. A refresh
  // rate of 0 is taken as 60. Without vsync the target decides, held to 1000 frames a second, so
  // 5000 gives 1/1000 s.
  const std::vector<Case> cases = {
      {60, 0, 60, false, 1.0 / 60},   {30, 0, 60, false, 1.0 / 30},   // the frame cap
      {-1, 0, 144, false, 1.0 / 60},  {0, 0, 60, false, 1.0 / 60},    // the platform default
      {30, 1, 60, true, 1.0 / 60},    {60, 2, 120, true, 2.0 / 120},  // vertical sync counts
      {60, 1, 0, true, 1.0 / 60},     {5000, 0, 60, false, 1.0 / 1000},
      {60, 7, 60, false, 1.0 / 60},   // not a vsync count
  };
  for (const Case& c : cases) {
    const auto p = desktop::PacingFor(c.target, c.vsync, c.refresh);
    EXPECT_EQ(p.vsync, c.expectVsync) << c.target << " " << c.vsync;
    EXPECT_NEAR(p.frameSeconds, c.seconds, 1e-9) << c.target << " " << c.vsync;
  }
}

TEST(DesktopScriptedClicks, ParseSecondsAndWindowPixels) {
  struct Case {
    const char* text;
    bool ok;
    double seconds;
    int x, y;
  };
  const std::vector<Case> cases = {
      {"2.5:640,260", true, 2.5, 640, 260}, {"0:0,0", true, 0, 0, 0},
      {"3:10,20x", false, 0, 0, 0},         {"-1:10,20", false, 0, 0, 0},
      {"1:10", false, 0, 0, 0},             {"nan:1,1", false, 0, 0, 0},
      {"1:99999,1", false, 0, 0, 0},        {"", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto click = desktop::ParseClick(c.text);
    // Has to be an ASSERT: a wrongly rejected text would otherwise go on to dereference an empty
    // result below.
    ASSERT_EQ(click.has_value(), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_DOUBLE_EQ(click->seconds, c.seconds);
    EXPECT_EQ(click->x, c.x);
    EXPECT_EQ(click->y, c.y);
  }
}

TEST(DesktopTimedShot, TakesSecondsThenAFileName) {
  struct Case {
    const char* text;
    bool ok;
    double seconds;
    const char* file;
  };
  // The text splits at its first colon, so a later one stays in the file name: "0.5:/tmp/a:b.png"
  // names "/tmp/a:b.png". The part before it must be a number from end to end, which rules out
  // "8s".
  const std::vector<Case> cases = {
      {"8:before.png", true, 8.0, "before.png"},   {"0.5:/tmp/a:b.png", true, 0.5, "/tmp/a:b.png"},
      {"-1:x.png", false, 0, ""},                  {"8:", false, 0, ""},
      {"eight:x.png", false, 0, ""},               {"8s:x.png", false, 0, ""},
      {"nan:x.png", false, 0, ""},                 {"x.png", false, 0, ""},
  };
  for (const Case& c : cases) {
    auto shot = desktop::ParseShot(c.text);
    ASSERT_EQ(shot.has_value(), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_DOUBLE_EQ(shot->seconds, c.seconds);
    EXPECT_EQ(shot->file, c.file);
  }
}

TEST(DesktopPngWriter, ChecksumsMatchTheirPublishedValues) {
  const char* digits = "123456789";
  EXPECT_EQ(desktop::Crc32(reinterpret_cast<const uint8_t*>(digits), 9), 0xCBF43926u);
  const char* word = "Wikipedia";
  EXPECT_EQ(desktop::Adler32(reinterpret_cast<const uint8_t*>(word), 9), 0x11E60398u);
}

TEST(DesktopPngWriter, ImagesReadBackPixelForPixel) {
  struct Case {
    int w, h;
    size_t stride;
  };
  // 200 x 120 needs two stored blocks; the padded stride must not leak into the image.
  const std::vector<Case> cases = {{1, 1, 3}, {7, 3, 24}, {200, 120, 600}};
  // PNG puts a filter byte before each row, so the largest case holds 120 * 601 = 72120 bytes,
  // more than the 65535 that fit in one stored block.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    // The fill value stays behind only in the padding: a row of width 7 uses 21 of its 24 bytes,
    // leaving three at 0xEE.
    std::vector<uint8_t> rgb(c.stride * static_cast<size_t>(c.h), 0xEE);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w * 3; ++x) rgb[static_cast<size_t>(y) * c.stride + static_cast<size_t>(x)] = static_cast<uint8_t>(x * 7 + y * 13);
    const auto png = desktop::EncodePng(c.w, c.h, rgb.data(), c.stride);
    testsupport::Png decoded;
    std::string error;
    ASSERT_TRUE(testsupport::DecodeStoredPng(png, decoded, error)) << error;
    ASSERT_EQ(decoded.width, c.w);
    ASSERT_EQ(decoded.height, c.h);
    // Decoded rows are packed at w * 3 bytes while source rows lie a stride apart, so the two
    // buffers can only be compared row by row.
    for (int y = 0; y < c.h; ++y)
      ASSERT_EQ(0, std::memcmp(&decoded.rgb[static_cast<size_t>(y * c.w * 3)], &rgb[static_cast<size_t>(y) * c.stride],
                               static_cast<size_t>(c.w) * 3))
          << "row " << y;
  }
}

TEST(DesktopPngWriter, RefusesImagesItCannotEncodeAndWritesWholeFiles) {
  uint8_t pixel[3] = {1, 2, 3};
  EXPECT_TRUE(desktop::EncodePng(0, 1, pixel, 3).empty());
  EXPECT_TRUE(desktop::EncodePng(1, 1, nullptr, 3).empty());
  EXPECT_TRUE(desktop::EncodePng(2, 1, pixel, 3).empty()) << "stride shorter than a row";
  // The stride is exactly 20000 * 3, so the width is what gets refused. The buffer holds a single
  // pixel, so the refusal must come before any row is read.
  EXPECT_TRUE(desktop::EncodePng(20000, 1, pixel, 60000).empty());

  testsupport::TempDir dir;
  const std::string path = (dir.path() / "shot.png").string();
  ASSERT_TRUE(desktop::WritePng(path, 1, 1, pixel, 3));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, desktop::EncodePng(1, 1, pixel, 3));
  EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
  // The parent folder does not exist, and the writer reports failure instead of creating it.
  EXPECT_FALSE(desktop::WritePng((dir.path() / "missing" / "shot.png").string(), 1, 1, pixel, 3));
}

}  // namespace
