#include "core/windowvalue.h"

#include <gtest/gtest.h>

#include "core/propsimple.h"

namespace {

// A settings store held in memory.
class MemoryStore : public PropSimple {
 public:
  wxString get(const wxString& key) const override { return key == "window" ? text : wxString(); }
  void set(const wxString&, const wxString& value) override { text = value; }
  bool remove(const wxString&) override { return false; }
  wxString text;
};

}  // namespace

TEST(WindowValue, RoundTripsThroughTheStoredTextInItsOrder) {
  WindowValue value;
  value.x = -8;
  value.y = 20;
  value.width = 1024;
  value.height = 700;
  value.treeWidth = 4;
  value.maximized = 1;
  value.groupHeight = 6;
  value.tabsShown = 1;
  value.toolbarShown = 0;
  MemoryStore store;
  const std::vector<int> ints = value.toInts();
  store.setInts("window", ints.data(), int(ints.size()));
  EXPECT_EQ(store.text, "-8,20,1024,700,4,1,6,1,0") << "the order files and older versions rely on";
  const WindowValue back = WindowValue::fromInts(store.getIntVector("window"));
  EXPECT_TRUE(back.holdsAll());
  EXPECT_EQ(back, value);
  EXPECT_EQ(back.toInts(), ints);
}

TEST(WindowValue, ShortAndLongStoredValues) {
  struct Case {
    const char* text;
    size_t stored;
    std::vector<int> ints;
  } cases[] = {
      {"", 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"10,20,300", 3, {10, 20, 300, 0, 0, 0, 0, 0, 0}},
      {"1, 2 ,x,4,5,6,7,8", 8, {1, 2, 0, 4, 5, 6, 7, 8, 0}},
      {"1,2,3,4,5,6,7,8,9,10", 10, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MemoryStore store;
    store.text = c.text;
    const WindowValue value = WindowValue::fromInts(store.getIntVector("window"));
    EXPECT_EQ(value.stored, c.stored);
    EXPECT_EQ(value.holdsAll(), c.stored >= 9) << "eight values neither hide the tabs nor the toolbar";
    EXPECT_EQ(value.toInts(), c.ints);
  }
}
