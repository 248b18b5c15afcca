// A hundred F1 reopenings of the whole program on the scripted layer, with
// real Mesa rendering in every context: while it runs, exactly one window,
// device context and rendering context are live at each frame; afterwards
// everything acquired has been released; and resident memory stops growing
// once the first reopenings have warmed the driver's caches. Built with
// -DHALDEN_SANITIZE=ON, LeakSanitizer checks the heap at exit as well.
//
// Resident memory is a measurement, printed at reopenings 10 and 100 (and
// every tenth between); only a grossly growing run fails.
#include <gtest/gtest.h>
#include <malloc.h>  // mallinfo2: bytes the heap has handed out
#include <unistd.h>  // sysconf(_SC_PAGESIZE)

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "app/render_window.h"
#include "app/shell_state.h"
#include "platform/scripted/scripted_platform.h"
#include "tests/app/shell_test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define HALDEN_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HALDEN_UNDER_ASAN 1
#endif
#endif

namespace {

constexpr int kReopenings = 100;
// Frame steps per reopening: F1 goes down at the first, the reopen happens
// in the second, and the third is the first frame of the new window.
constexpr int kStepsPerReopening = 3;
// Keys held across one reopening each, in turn, so the frames differ and the
// application state the reopenings must keep is really changing.
constexpr int kMoves[] = {VK_UP, VK_LEFT, 'N', VK_DOWN, 'B', VK_RIGHT, 'D'};
// A run that never ends is stopped with Esc long before this.
constexpr int kSwapLimit = (kReopenings + 5) * kStepsPerReopening;

long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long totalPages = 0;
  long residentPages = 0;
  statm >> totalPages >> residentPages;
  return residentPages * (sysconf(_SC_PAGESIZE) / 1024);
}

long HeapKilobytes() {
#if defined(HALDEN_UNDER_ASAN)
  return -1;  // the sanitizer's allocator does not report through mallinfo
#else
  return static_cast<long>(mallinfo2().uordblks / 1024);
#endif
}

using shell_test::CountCalls;

// The shell tests' fixture: a fresh process's platform and program state.
class ReopenSoakTest : public shell_test::ShellTest {};

TEST_F(ReopenSoakTest, AHundredReopeningsReleaseEverythingAndKeepMemoryFlat) {
  // Windowed first; the fullscreen mode exists, so every other reopening
  // changes the display mode and hides the cursor, and the next restores
  // them.
  scripted::QueueMessageBoxAnswer(IDNO);
  scripted::SetFullscreenModeAvailable(true);

  HWND lastWindow = nullptr;
  int opens = 0;
  std::string firstMismatch;
  std::map<int, long> residentAt;  // by reopenings done
  std::map<int, long> heapAt;

  scripted::SetSwapHook([&](int step) {
    if (gWindow != lastWindow) {
      lastWindow = gWindow;
      ++opens;
      const int reopenings = opens - 1;
      if (reopenings % 10 == 0) {
        residentAt[reopenings] = ResidentKilobytes();
        heapAt[reopenings] = HeapKilobytes();
      }
    }
    const scripted::Live live = scripted::LiveResources();
    if (firstMismatch.empty() &&
        (live.windows != 1 || live.deviceContexts != 1 || live.renderContexts != 1 ||
         live.displayModeChanged != gFullscreen)) {
      firstMismatch = "at frame step " + std::to_string(step) + " after " +
                      std::to_string(opens - 1) + " reopenings: " + scripted::LeakReport();
    }

    const int reopening = step / kStepsPerReopening;
    const int move = kMoves[reopening % (sizeof kMoves / sizeof kMoves[0])];
    if (opens - 1 >= kReopenings || step >= kSwapLimit) {
      scripted::PostKeyDown(VK_ESCAPE);
    } else if (step % kStepsPerReopening == 0) {
      scripted::PostKeyDown(move);
      scripted::PostKeyDown(VK_F1);
    } else if (step % kStepsPerReopening == 1) {
      scripted::PostKeyUp(VK_F1);
      scripted::PostKeyUp(move);
    }
  });
  char commandLine[] = "";
  const int status = WinMain(nullptr, nullptr, commandLine, 1);  // SW_SHOWNORMAL
  scripted::SetSwapHook(nullptr);

  EXPECT_EQ(status, 0);
  EXPECT_EQ(opens, kReopenings + 1);
  EXPECT_EQ(firstMismatch, "") << "more or less than one of each was live";
  EXPECT_TRUE(scripted::NothingAcquired()) << scripted::LeakReport();
  EXPECT_EQ(scripted::CursorDisplayCounter(), 0) << "cursor hidden and shown unevenly";
  EXPECT_FALSE(gFullscreen) << "an even number of F1 presses ends where it began";

  // Each kind of acquire is matched by its release, once per open.
  const std::pair<const char*, const char*> pairs[] = {
      {"CreateWindowExA", "DestroyWindow"},
      {"GetDC", "ReleaseDC"},
      {"wglCreateContext", "wglDeleteContext"},
      {"ChangeDisplaySettingsA", "ChangeDisplaySettingsA(NULL)"},
      {"ShowCursor(FALSE)", "ShowCursor(TRUE)"},
  };
  for (const auto& [acquire, release] : pairs) {
    EXPECT_EQ(CountCalls(acquire), CountCalls(release)) << acquire << " against " << release;
  }
  EXPECT_EQ(CountCalls("wglCreateContext"), kReopenings + 1);
  EXPECT_EQ(CountCalls("ChangeDisplaySettingsA"), kReopenings / 2);
  EXPECT_EQ(CountCalls("ShowCursor(FALSE)"), kReopenings / 2);

  for (const auto& [reopenings, kilobytes] : residentAt) {
    std::printf("after %3d reopenings: resident %ld kB", reopenings, kilobytes);
    if (heapAt[reopenings] >= 0) std::printf(", heap in use %ld kB", heapAt[reopenings]);
    std::printf("\n");
  }
  ASSERT_EQ(residentAt.count(10), 1u);
  ASSERT_EQ(residentAt.count(kReopenings), 1u);
  const long warm = residentAt[10];
  const long last = residentAt[kReopenings];
  RecordProperty("resident_kB_after_10", static_cast<int>(warm));
  RecordProperty("resident_kB_after_100", static_cast<int>(last));
  std::printf("resident after 10 reopenings %ld kB, after %d %ld kB (%+.1f%%)\n", warm, kReopenings,
              last, 100.0 * static_cast<double>(last - warm) / static_cast<double>(warm));
#if !defined(HALDEN_UNDER_ASAN)
  // A sanity bound only: a lost texture set or context per reopening grows
  // far past it. (ASan's quarantine holds freed memory back on purpose, so
  // resident memory says nothing there.)
  EXPECT_LT(last, warm + warm / 4) << "resident memory grew by more than a quarter";
#endif
}

}  // namespace
