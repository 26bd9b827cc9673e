/*
 * Counts the calls of a gather function to show that Cache reuses its record until
 * UpdatePass::end() starts another pass.
 */
#include "app/model/updatepass.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdatePassTest, AWindowGathersOncePerPass) {
  UpdatePass::Cache<int> cache;
  int gathers = 0;
  auto gather = [&] { return ++gathers; };
  UpdatePass::end();
  EXPECT_EQ(cache.get(gather), 1);
  EXPECT_EQ(cache.get(gather), 1) << "the same pass";
  UpdatePass::end();
  EXPECT_EQ(cache.get(gather), 2);
  EXPECT_NE(UpdatePass::current(), 0u);
}

}  // namespace
