#pragma once
/// Counts the program's heap allocations while one of these exists, to show that code which should
/// reuse its storage allocates nothing. Linking this replaces the global operator new of the test
/// program (it only counts while armed), so it lives in its own object file, pulled in by use.
///
///   test::AllocationCounter counter;
///   list.Build(...);
///   EXPECT_EQ(counter.Count(), 0);

namespace test {

class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;
  /// Allocations since construction, on any thread.
  long Count() const;
};

}  // namespace test
