// The job systems this build has, chosen at run time (--jobs). The platform's build adds the
// backends it can run (TRADESFOLK_JOBS_TBB, TRADESFOLK_JOBS_THREADS); the inline one is always here.

#include <sys/mman.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/jobs/InlineJobSystem.h"
#include "engine/jobs/JobSystem.h"
#if defined(TRADESFOLK_JOBS_THREADS)
#include "engine/jobs/ThreadPoolJobSystem.h"
#endif

namespace engine {

#if defined(TRADESFOLK_JOBS_TBB)
// Defined beside the oneTBB backend, in the desktop's folder, which this portable file does not include.
std::unique_ptr<JobSystem> CreateTbbJobSystem(int threads);
#endif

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

/// How many of `wanted` threads can run at once beside the game, found by starting them side by side
/// (each waits for the others) and ending them. A process short of address space or of threads
/// cannot start them all; oneTBB would end the process where it fails, inside its own thread.
int ThreadsThatStart(int wanted, std::string& failure) {
  AddressSpaceReserve reserve;
  if (!reserve.Held()) {
    failure = "less address space is free than the game itself needs";
    return 0;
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
    failure = e.what();
  }
  {
    std::lock_guard lock(mutex);
    release = true;
  }
  done.notify_all();
  for (std::thread& t : started) t.join();
  return static_cast<int>(started.size());
}

/// The threads a job system may have in all (the caller's among them): `threads`, or fewer, named,
/// when not all of its workers can start.
int ThreadsThatFit(int threads) {
  const int workers = threads - 1;
  std::string failure;
  const int started = ThreadsThatStart(workers, failure);
  if (started < workers) {
    Log::Warning("could not start " + std::to_string(workers) + " worker threads: " + failure +
                 ", running with fewer (" + std::to_string(started) + ")");
  }
  return started + 1;
}

}  // namespace

std::unique_ptr<JobSystem> CreateJobSystem(JobBackend backend, int threads) {
  if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (backend != JobBackend::Inline && threads > 1) {
    threads = ThreadsThatFit(threads);
    if (threads == 1) return std::make_unique<InlineJobSystem>();
  }
  switch (backend) {
    case JobBackend::Tbb:
#if defined(TRADESFOLK_JOBS_TBB)
      return CreateTbbJobSystem(threads);
#else
      break;
#endif
    case JobBackend::Threads:
#if defined(TRADESFOLK_JOBS_THREADS)
      try {
        return std::make_unique<ThreadPoolJobSystem>(threads);
      } catch (const std::system_error& e) {
        // Memory went to something else since the threads above started.
        Log::Warning(std::string("could not start the worker threads: ") + e.what() + ", running jobs inline");
        return std::make_unique<InlineJobSystem>();
      }
#else
      break;
#endif
    case JobBackend::Inline: return std::make_unique<InlineJobSystem>();
  }
  Log::Warning(std::string("This build has no '") + JobBackendName(backend) +
               "' job system (it runs on one thread); jobs run inline");
  return std::make_unique<InlineJobSystem>();
}

}  // namespace engine
