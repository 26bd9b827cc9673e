#include "core/mime.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(Mime, ImageTable) {
  EXPECT_EQ(bitmapTypeForMime("image/jpeg"), ImageBitmapType::JPEG);
  EXPECT_EQ(bitmapTypeForMime("application/png"), ImageBitmapType::PNG);
  EXPECT_EQ(bitmapTypeForMime("image/x-icon"), ImageBitmapType::ICO);
  EXPECT_EQ(bitmapTypeForMime("IMAGE/JPEG"), ImageBitmapType::Invalid);
  EXPECT_EQ(extensionForMime("image/jpeg"), "jpg");
  EXPECT_EQ(extensionForMime("application/jpg"), "jpg");
  EXPECT_EQ(extensionForMime("image/bmp"), "bmp");
  EXPECT_EQ(extensionForMime("text/html"), "");
}

TEST(Mime, BuiltInTypesAndFallbacks) {
  struct Case {
    const char* name;
    const char* type;
  } cases[] = {{"index.html", "text/html"},
               {"a.css", "text/css"},
               {"page.js", "text/javascript"},
               {"p.png", "image/png"},
               {"g.gif", "image/gif"},
               {"j.jpg", "image/jpeg"},
               {"f.ico", "image/x-icon"},
               {"v.svg", "image/svg+xml"},
               {"t.txt", "text/plain"},
               {"d.pdf", "application/pdf"},
               {"noext", "application/octet-stream"},
               {"dot.", "application/octet-stream"},
               {"a.qqqzzzunknown", "application/octet-stream"},
               {"archive.tar.pdf", "application/pdf"}};
  for (const Case& c : cases) EXPECT_EQ(mimeTypeOfFile(c.name), c.type) << c.name;
}

TEST(Mime, RegistryLookupsFromThreads) {
  initMimeTypes();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 50; ++i) EXPECT_FALSE(mimeTypeOfFile("x.zip").empty());
    });
  for (auto& t : threads) t.join();
}
