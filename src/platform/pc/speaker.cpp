#include "platform/pc/speaker.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

#include "platform/host.h"
#include "platform/pc/keyboard.h"
#include "platform/settings.h"

namespace plat {

namespace {

constexpr int16_t kAmplitude = 8000;

// One period's worth of square wave continued across calls.
struct SquareWave {
  double phase = 0;
  void fill(std::vector<int16_t>& out, std::size_t n, unsigned hz) {
    for (std::size_t i = 0; i < n; ++i) {
      out.push_back(hz == 0 ? 0 : (phase < 0.5 ? kAmplitude : int16_t(-kAmplitude)));
      phase += double(hz) / kToneRate;
      phase -= int(phase);
    }
  }
};

// end_us of stop is when the tone ends: now, or later when the program went
// on without waiting it out.
class Tones {
 public:
  virtual ~Tones() = default;
  virtual void start(unsigned hz, uint64_t now_us) = 0;
  virtual void stop(uint64_t end_us) = 0;
};

class Silence : public Tones {
 public:
  void start(unsigned, uint64_t) override {}
  void stop(uint64_t) override {}
};

class Bell : public Tones {
 public:
  void start(unsigned hz, uint64_t) override {
    if (hz > 0 && has_backend()) backend().write("\a");
  }
  void stop(uint64_t) override {}
};

// A mono 16-bit WAV file: the silence between tones (at most a second) and
// each tone as a square wave of its frequency and length.  The header is kept
// right after every tone, so the file is whole at any moment.
class WavRecorder : public Tones {
 public:
  explicit WavRecorder(const std::string& path) : f_(std::fopen(path.c_str(), "wb")) {
    if (f_) write_header();
  }
  ~WavRecorder() override {
    if (f_) std::fclose(f_);
  }
  void start(unsigned hz, uint64_t now_us) override {
    hz_ = hz;
    start_us_ = now_us;
    on_ = true;
  }
  void stop(uint64_t end_us) override {
    if (!on_ || !f_) return;
    on_ = false;
    std::vector<int16_t> s;
    if (last_end_us_) {
      uint64_t gap = std::min<uint64_t>(start_us_ - std::min(start_us_, last_end_us_), 1'000'000);
      s.assign(samples(gap), 0);
    }
    wave_.phase = 0;
    wave_.fill(s, samples(end_us - start_us_), hz_);
    last_end_us_ = end_us;
    std::fseek(f_, 0, SEEK_END);
    std::fwrite(s.data(), sizeof(int16_t), s.size(), f_);
    data_bytes_ += uint32_t(s.size() * sizeof(int16_t));
    write_header();
  }

 private:
  static std::size_t samples(uint64_t us) { return std::size_t(us * kToneRate / 1'000'000); }
  static void put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
  }
  void write_header() {
    unsigned char h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                           16, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 16, 0,
                           'd', 'a', 't', 'a', 0, 0, 0, 0};
    put32(h + 4, 36 + data_bytes_);
    put32(h + 24, kToneRate);
    put32(h + 28, kToneRate * 2);
    put32(h + 40, data_bytes_);
    std::fseek(f_, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, f_);
    std::fflush(f_);
  }

  std::FILE* f_;
  uint32_t data_bytes_ = 0;
  unsigned hz_ = 0;
  bool on_ = false;
  uint64_t start_us_ = 0, last_end_us_ = 0;
  SquareWave wave_;
};

// Real tones: raw samples streamed into the machine's sound player by a helper
// thread, so a tone sounds while the program waits.
class Player : public Tones {
 public:
  static std::unique_ptr<Tones> open() {
    static const char* const kPlayers[][2] = {
        {"pacat", "pacat --raw --format=s16le --rate=22050 --channels=1 --latency-msec=30 2>/dev/null"},
        {"aplay", "aplay -q -t raw -f S16_LE -r 22050 -c 1 --buffer-time=50000 2>/dev/null"},
    };
    for (auto& p : kPlayers) {
      std::string probe = std::string("command -v ") + p[0] + " >/dev/null 2>&1";
      if (std::system(probe.c_str()) != 0) continue;
      std::signal(SIGPIPE, SIG_IGN);  // a player that goes away must not end the program
      if (std::FILE* f = popen(p[1], "w")) return std::unique_ptr<Tones>(new Player(f));
    }
    return nullptr;
  }
  ~Player() override {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    pclose(f_);
  }
  void start(unsigned hz, uint64_t) override {
    until_us_ = kNever;
    hz_ = hz;
  }
  void stop(uint64_t end_us) override { until_us_ = end_us; }

 private:
  explicit Player(std::FILE* f) : f_(f), thread_([this] { run(); }) {}
  static uint64_t clock_us() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1000000u + uint64_t(t.tv_nsec) / 1000u;
  }
  void run() {
    SquareWave wave;
    std::vector<int16_t> s;
    constexpr std::size_t kChunk = kToneRate / 100;  // 10 ms
    while (!done_) {
      s.clear();
      wave.fill(s, kChunk, clock_us() < until_us_ ? hz_.load() : 0);
      if (std::fwrite(s.data(), sizeof(int16_t), s.size(), f_) != s.size()) break;
      std::fflush(f_);  // the player paces the loop by its own buffer
    }
  }
  std::FILE* f_;
  std::atomic<unsigned> hz_{0};
  std::atomic<uint64_t> until_us_{0};
  std::atomic<bool> done_{false};
  std::thread thread_;
};

std::unique_ptr<Tones>& tones() {
  static std::unique_ptr<Tones> t;
  return t;
}

Tones& chosen() {
  auto& t = tones();
  if (!t) {
    SoundSetting s = sound_setting();
    if (s.kind == SoundSetting::none) t = std::make_unique<Silence>();
    else if (s.kind == SoundSetting::wav) t = std::make_unique<WavRecorder>(s.file);
    else if (s.kind == SoundSetting::tone) t = Player::open();
    if (!t) t = std::make_unique<Bell>();
  }
  return *t;
}

uint64_t now_us() { return has_backend() ? backend().monotonic_us() : 0; }

// A storm of refused keys: while keys wait behind a tone the program does not
// wait it out, and the tones after it in the run stay silent.  No tone
// sounds before the one before it has lasted its length, so bells never come
// faster than the tones they stand for.
struct Speaker {
  bool sounding = false;
  bool audible = false;     // the tone now on was started in the backend
  bool cut = false;         // its wait ended early
  bool run = false;         // a run of tones cut short is on
  uint64_t started_us = 0;  // when the last audible tone started
  uint64_t ends_us = 0;     // when it ends by its length
};
Speaker speaker;

bool keys_waiting() { return key_waiting() || staged_count() > 0; }

bool cut_tone(uint64_t end_us) {
  if (!speaker.sounding) return false;
  if (speaker.audible) speaker.ends_us = std::max(speaker.ends_us, end_us);
  if (!keys_waiting()) return false;
  speaker.cut = speaker.run = true;
  return true;
}

void end_tone(uint64_t now) {
  if (speaker.audible) chosen().stop(speaker.cut ? std::max(now, speaker.ends_us) : now);
  speaker.sounding = speaker.audible = speaker.cut = false;
}

}  // namespace

void sound_on(unsigned hz) {
  uint64_t now = now_us();
  if (speaker.sounding) end_tone(now);
  hooks().delay_cut = cut_tone;
  if (now < speaker.started_us) speaker = Speaker{};  // another clock (a new backend)
  if (!keys_waiting() && now >= speaker.ends_us) speaker.run = false;
  speaker.sounding = true;
  speaker.audible = !speaker.run && now >= speaker.ends_us;
  if (speaker.audible) {
    speaker.started_us = speaker.ends_us = now;
    chosen().start(hz, now);
  }
}

void sound_off() {
  if (speaker.sounding) end_tone(now_us());
}

void speaker_reset() {
  sound_off();
  speaker = Speaker{};
}

void speaker_shutdown() {
  speaker_reset();
  tones().reset();
}

}  // namespace plat
