#include "engine/platform/WorkerThreadTrial.h"

#include <sys/mman.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {

namespace {

/// Address space the rest of the game needs besides the workers' stacks (the headless game plays
/// in 60 MB; a window's drivers take more).
constexpr size_t kAddressSpaceForTheGame = size_t{128} << 20;

/// Holds kAddressSpaceForTheGame of address space (reserved, never touched) while it lives, so the
/// threads started meanwhile leave that much for the game.
class AddressSpaceReserve {
 public:
  AddressSpaceReserve() {
#if defined(TRADESFOLK_RESERVE_ADDRESS_SPACE)
    _at = mmap(nullptr, kAddressSpaceForTheGame, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    _held = _at != MAP_FAILED;
#endif
  }
  ~AddressSpaceReserve() {
#if defined(TRADESFOLK_RESERVE_ADDRESS_SPACE)
    if (_at != MAP_FAILED) munmap(_at, kAddressSpaceForTheGame);
#endif
  }
  AddressSpaceReserve(const AddressSpaceReserve&) = delete;
  AddressSpaceReserve& operator=(const AddressSpaceReserve&) = delete;
  bool Held() const { return _held; }

 private:
  void* _at = MAP_FAILED;
  bool _held = true;  // a page's memory is its own: nothing to hold there
};

WorkerThreadTrial::Outcome StartSideBySide(int wanted) {
  WorkerThreadTrial::Outcome outcome;
  AddressSpaceReserve reserve;
  if (!reserve.Held()) {
    outcome.failure = "less address space is free than the game itself needs";
    return outcome;
  }
  std::mutex mutex;
  std::condition_variable done;
  bool release = false;
  std::vector<std::thread> started;
  started.reserve(static_cast<size_t>(wanted));
  try {
    for (int i = 0; i < wanted; ++i) {
      started.emplace_back([&] {
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return release; });
      });
    }
  } catch (const std::system_error& e) {
    outcome.failure = e.what();
  }
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  done.notify_all();
  for (std::thread& t : started) t.join();
  outcome.started = static_cast<int>(started.size());
  return outcome;
}

/// What the trials found, for the whole process.
struct Found {
  std::mutex mutex;
  int trials = 0;
  int knownToStart = 0;     // the most workers a trial started side by side
  bool limitFound = false;  // a trial fell short: no more than knownToStart can start
  std::string failure;      // that trial's reason
};

Found& TheFound() {
  static Found found;
  return found;
}

}  // namespace

WorkerThreadTrial::Outcome WorkerThreadTrial::Try(int wanted) {
  Found& found = TheFound();
  std::lock_guard lock(found.mutex);
  if (wanted <= found.knownToStart) return Outcome{wanted, {}};
  if (found.limitFound) return Outcome{found.knownToStart, found.failure};
  ++found.trials;
  Outcome outcome = StartSideBySide(wanted);
  found.knownToStart = std::max(found.knownToStart, outcome.started);
  if (outcome.started < wanted) {
    found.limitFound = true;
    found.failure = outcome.failure;
  }
  return outcome;
}

int WorkerThreadTrial::TrialsRun() {
  Found& found = TheFound();
  std::lock_guard lock(found.mutex);
  return found.trials;
}

}  // namespace engine
