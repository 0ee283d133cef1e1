// The headless backend for tests: the same memory image, scripted terminal
// input at virtual times, a virtual clock that delays advance at once, and the
// terminal output captured.
#pragma once
#include <deque>
#include <string>

#include "platform/host.h"
#include "platform/memory.h"

namespace plat {

class HeadlessBackend : public Backend {
 public:
  struct Chunk {
    uint64_t at_us;
    std::string bytes;
  };

  void write(std::string_view bytes) override { output_ += bytes; ++writes_; }
  bool read(std::string& into, int timeout_ms) override;
  uint64_t monotonic_us() override { return now_us_; }
  void sleep_us(uint64_t us) override { now_us_ += us; }
  LocalTime local_time() override;
  int columns() override { return cols_; }
  int rows() override { return rows_; }
  bool headless() const override { return true; }
  uint64_t look_interval_us() const override { return look_interval_us_; }

  // Input that arrives now, or after the given virtual delay.
  void type(std::string_view bytes) { script_.push_back({now_us_, std::string(bytes)}); }
  void type_at(uint64_t at_us, std::string_view bytes) { script_.push_back({at_us, std::string(bytes)}); }
  bool script_empty() const { return script_.empty(); }

  // Empty polls after the script ran out before the test is failed: a program
  // waiting for input that will never come must not hang the test.
  void set_starvation_limit(long polls) { starvation_limit_ = polls; }

  std::string& output() { return output_; }
  // Reads of the terminal, those that were allowed to wait for input
  // (timeout other than 0), and the timeout of the last read (below 0: no limit).
  long reads() const { return reads_; }
  long waits() const { return waits_; }
  int last_timeout_ms() const { return last_timeout_ms_; }
  // Virtual time a wait without limit lets pass when no input is scripted.
  static constexpr uint64_t kEndlessWaitUs = 10'000;
  long writes() const { return writes_; }
  // The terminal's look interval (see Backend); 0, every poll looks, unless set.
  void set_look_interval_us(uint64_t us) { look_interval_us_ = us; }
  void set_size(int cols, int rows) { cols_ = cols; rows_ = rows; lost_ = true; }
  bool screen_lost() override { bool l = lost_; lost_ = false; return l; }
  void set_local_time(const LocalTime& t) { time_ = t; time_set_at_us_ = now_us_; }

 private:
  std::deque<Chunk> script_;
  std::string output_;
  long writes_ = 0;
  long waits_ = 0;
  long reads_ = 0;
  uint64_t look_interval_us_ = 0;
  int last_timeout_ms_ = 0;
  bool lost_ = false;
  uint64_t now_us_ = 1'000'000;
  int cols_ = kCols, rows_ = kRows;
  long starved_ = 0, starvation_limit_ = 200000;
  LocalTime time_{2026, 12, 18, 5, 10, 0, 0, 0};
  uint64_t time_set_at_us_ = 1'000'000;
};

// Thrown when a test's scripted input has run out while the program waits.
struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Installs a fresh headless backend on a freshly booted machine (every piece
// of the platform's state reset) with the tests' fixed DOS start.
HeadlessBackend& install_headless(bool monochrome = false);
// The same with a headless backend of the test's own kind.
HeadlessBackend& install_headless(std::unique_ptr<HeadlessBackend> b, bool monochrome = false);
template <class B>
B& install_headless(std::unique_ptr<B> b, bool monochrome = false) {
  return static_cast<B&>(install_headless(std::unique_ptr<HeadlessBackend>(std::move(b)), monochrome));
}

}  // namespace plat
