#include "store/docmanager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "store/database.h"
#include "store/format.h"
#include "store/windowcommand.h"

namespace {

// Queued events need the toolkit's application object.
class WxEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { init_ = new wxInitializer; }
  void TearDown() override { delete init_; }

 private:
  wxInitializer* init_ = nullptr;
};
[[maybe_unused]] ::testing::Environment* const wxEnvironment =
    ::testing::AddGlobalTestEnvironment(new WxEnvironment);

// A stand-in main window that records the menu commands it is sent.
class RecordingWindow : public wxEvtHandler {
 public:
  RecordingWindow() {
    Bind(EVT_WINDOW_COMMAND, [this](WindowCommandEvent& e) {
      EXPECT_EQ(e.GetId(), e.command().id);
      got.emplace_back(e.command().id, e.command().intValue);
    });
  }
  // Handles what was queued and returns it, clearing the record.
  std::vector<std::pair<int, int>> take() {
    wxTheApp->ProcessPendingEvents();
    return std::exchange(got, {});
  }
  std::vector<std::pair<int, int>> got;
};

// A document with a serial and a GUID, not backed by a file.
struct Doc {
  Database db{nullptr};
  Doc(int32_t serial, const wxString& guid) {
    db.serial = serial;
    db.setProjectAttr(Key::dbid, guid);
  }
};

using Got = std::vector<std::pair<int, int>>;

}  // namespace

TEST(DocManager, RegistryChangesBroadcastTheWindowListToEveryWindow) {
  DocManager dm;
  RecordingWindow a, b, stranger;
  dm.addWindow(&a);
  EXPECT_EQ(a.take(), (Got{{1429, 0}}));
  dm.addWindow(&b);
  dm.addWindow(&b);  // registered at most once
  EXPECT_EQ(dm.count(), 2u);
  EXPECT_EQ(a.take(), (Got{{1429, 0}}));
  EXPECT_EQ(b.take(), (Got{{1429, 0}}));

  dm.setTitle(&b, "/home/u/b.vesk");
  dm.clearWindow(&a);
  EXPECT_EQ(a.take(), (Got{{1429, 0}, {1429, 0}}));
  EXPECT_EQ(b.take(), (Got{{1429, 0}, {1429, 0}}));

  // An unregistered window changes nothing and broadcasts nothing.
  dm.setTitle(&stranger, "x");
  dm.removeWindow(&stranger);
  dm.clearWindow(&stranger);
  Doc d(1, "g");
  EXPECT_FALSE(dm.setDocument(&stranger, &d.db));
  EXPECT_EQ(a.take(), Got{});
  EXPECT_EQ(dm.documentById(1), nullptr);

  dm.removeWindow(&a);
  EXPECT_EQ(a.take(), Got{});  // gone before the broadcast
  EXPECT_EQ(b.take(), (Got{{1429, 0}}));
  EXPECT_EQ(dm.window(0), &b);
}

TEST(DocManager, TitlesAndLookups) {
  DocManager dm;
  RecordingWindow a, b;
  dm.addWindow(&a);
  dm.addWindow(&b);
  Doc d1(1, "guid-1"), d2(2, "guid-2");
  // A registered window with no document is found by no serial.
  EXPECT_EQ(dm.title(0), "*");
  EXPECT_EQ(dm.documentById(0), nullptr);
  EXPECT_EQ(dm.documentOfWindow(&a), nullptr);

  EXPECT_FALSE(dm.setDocument(&a, &d1.db));
  EXPECT_FALSE(dm.setDocument(&b, &d2.db));
  dm.setTitle(&a, "/docs/one.vesk");
  EXPECT_EQ(dm.title(0), "/docs/one.vesk");
  EXPECT_EQ(dm.title(1), "*");
  EXPECT_EQ(dm.title(2), "");
  EXPECT_EQ(dm.window(2), nullptr);
  EXPECT_EQ(dm.findWindowByTitle("/docs/one.vesk"), &a);
  EXPECT_EQ(dm.findWindowByTitle("/docs/ONE.vesk"), nullptr);

  EXPECT_EQ(dm.documentById(2), &d2.db);
  EXPECT_EQ(dm.windowDataById(2), &b);
  EXPECT_EQ(dm.windowDataById(3), nullptr);
  EXPECT_EQ(dm.documentOfWindow(&a), &d1.db);
  EXPECT_EQ(dm.findEntryByDocId(1)->window, &a);

  // The serial is read from the document itself, so a reopened document
  // (new serial, same object) is found by its new serial.
  d1.db.serial = 7;
  EXPECT_EQ(dm.documentById(1), nullptr);
  EXPECT_EQ(dm.documentById(7), &d1.db);

  // The same document GUID open in two windows is reported.
  Doc twin(8, "guid-2");
  EXPECT_TRUE(dm.setDocument(&a, &twin.db));

  dm.clearWindow(&b);
  EXPECT_EQ(dm.documentById(2), nullptr);
  EXPECT_EQ(dm.title(1), "*");
}

TEST(DocManager, WindowHandlerComesFromTheResolver) {
  static RecordingWindow pushed;
  DocManager dm;
  RecordingWindow a;
  dm.addWindow(&a);
  Doc d(3, "g");
  dm.setDocument(&a, &d.db);
  dm.setHandlerResolver([](wxEvtHandler*) -> wxEvtHandler* { return &pushed; });
  EXPECT_EQ(dm.windowDataById(3), &pushed);
}

TEST(DocManager, PositionsPerNode) {
  DocManager dm;
  RecordingWindow a;
  dm.addWindow(&a);
  Doc d(4, "g"), next(5, "h");
  dm.setDocument(&a, &d.db);

  dm.setScrollPosition(4, 10, 1, 2);
  dm.setScrollPosition(4, 10, 30, 40);  // the second pair wins
  dm.setScrollPosition(4, 11, 5, 6);
  dm.setScrollPosition(99, 10, 7, 7);  // no such document: nothing
  EXPECT_EQ(dm.scrollPosition(4, 10), std::make_pair(30, 40));
  EXPECT_FALSE(dm.scrollPosition(4, 12).has_value());
  EXPECT_FALSE(dm.scrollPosition(99, 10).has_value());
  EXPECT_EQ(dm.scrollPositionsOf(4), (ScrollMap{{10, {30, 40}}, {11, {5, 6}}}));
  {
    DocumentStoreGuard lock;
    ScrollMap::const_iterator first, end;
    ASSERT_TRUE(dm.scrollPositionOut(4, first, end));
    EXPECT_EQ(std::distance(first, end), 2);
    EXPECT_FALSE(dm.scrollPositionOut(99, first, end));
  }

  dm.setHoistPosition(4, 10, 250);
  EXPECT_EQ(dm.takeHoistPosition(4, 10), 250);
  EXPECT_EQ(dm.takeHoistPosition(4, 10), 0);  // taken once
  EXPECT_EQ(dm.takeHoistPosition(99, 10), 0);

  // Closing the document forgets its positions: another document opened in
  // the window starts with none.
  dm.setHoistPosition(4, 11, 9);
  dm.clearWindow(&a);
  dm.setDocument(&a, &next.db);
  next.db.serial = 4;  // even under the same serial
  EXPECT_FALSE(dm.scrollPosition(4, 10).has_value());
  EXPECT_FALSE(dm.scrollPositionsOf(4).has_value());
  EXPECT_EQ(dm.takeHoistPosition(4, 11), 0);
}

TEST(DocManager, BroadcastsReachEveryWindowInOrder) {
  DocManager dm;
  dm.broadcast1427();  // nobody registered: nothing happens
  RecordingWindow a, b;
  dm.addWindow(&a);
  dm.addWindow(&b);
  a.take();
  b.take();
  dm.broadcast1427();
  dm.broadcast1428();
  dm.broadcastWindowList();
  dm.broadcast1430();
  dm.broadcast1431();
  dm.broadcast1432();
  dm.Notify();
  Got expected{{1427, 0}, {1428, 0}, {1429, 0}, {1430, 0}, {1431, 0}, {1432, 0}, {5003, 1}};
  EXPECT_EQ(a.take(), expected);
  EXPECT_EQ(b.take(), expected);
}

TEST(DocManager, AutosaveTimer) {
  DocManager dm;
  EXPECT_FALSE(dm.startAutosave(0, 5));  // off: no tick
  EXPECT_FALSE(dm.IsRunning());
  EXPECT_TRUE(dm.startAutosave(1, 5));
  EXPECT_TRUE(dm.IsRunning());
  EXPECT_EQ(dm.GetInterval(), 300000);
  EXPECT_FALSE(dm.IsOneShot());
  dm.stop();
  EXPECT_FALSE(dm.IsRunning());
  dm.stop();  // stopping a stopped timer is fine
  EXPECT_TRUE(dm.startAutosave(1, 0));
  EXPECT_EQ(dm.GetInterval(), 60000);
  dm.stop();
}

// The timer really ticks in an event loop and each tick reaches every window.
TEST(DocManager, TimerTicksQueueTheSaveCommand) {
  DocManager dm;
  RecordingWindow a;
  dm.addWindow(&a);
  a.take();
  wxEventLoop loop;
  wxEventLoopActivator active(&loop);
  struct Ender : wxTimer {
    wxEventLoop* loop;
    void Notify() override { loop->Exit(); }
  } ender;
  ender.loop = &loop;
  dm.Start(20, wxTIMER_CONTINUOUS);
  ender.StartOnce(170);
  loop.Run();
  dm.stop();
  Got got = a.take();
  ASSERT_GE(got.size(), 3u);
  for (auto& g : got) EXPECT_EQ(g, std::make_pair(5003, 1));
}

// Connection threads look documents up and store positions while the main
// thread changes the registry; every access is serialised by the lock.
TEST(DocManager, LookupsFromOtherThreadsUnderTheLock) {
  DocManager dm;
  RecordingWindow a;
  dm.addWindow(&a);
  Doc d(6, "g");
  dm.setDocument(&a, &d.db);
  std::atomic<bool> done{false};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t)
    readers.emplace_back([&, t] {
      for (int i = 0; !done; ++i) {
        DocumentStoreGuard lock;
        if (Database* doc = dm.documentById(6)) {
          EXPECT_EQ(doc->serial, 6);
        }
        dm.setScrollPosition(6, t, i, i);
      }
    });
  for (int i = 0; i < 200; ++i) {
    DocumentStoreGuard lock;
    dm.clearWindow(&a);
    dm.setDocument(&a, &d.db);
  }
  done = true;
  for (auto& r : readers) r.join();
  a.take();
}

// The shell's poster replaces the stand-in event for every command.
TEST(DocManager, InstalledPosterCarriesTheCommands) {
  static std::vector<std::pair<wxEvtHandler*, int>> posted;
  posted.clear();
  setWindowCommandPoster([](wxEvtHandler* target, const WindowCommand& c) {
    posted.emplace_back(target, c.id * 10 + c.intValue);
  });
  DocManager dm;
  RecordingWindow a;
  dm.addWindow(&a);
  dm.Notify();
  setWindowCommandPoster(nullptr);
  EXPECT_EQ(a.take(), Got{});
  EXPECT_EQ(posted, (std::vector<std::pair<wxEvtHandler*, int>>{{&a, 14290}, {&a, 50031}}));
  WindowCommand c;
  c.id = 1416;
  c.text = "3/12#top";
  postWindowCommand(&a, c);
  postWindowCommand(nullptr, c);  // no target: nothing
  EXPECT_EQ(a.take(), (Got{{1416, 0}}));
}
