#include "platform/pc/speaker.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/host.h"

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

class Tones {
 public:
  virtual ~Tones() = default;
  virtual void start(unsigned hz, uint64_t now_us) = 0;
  virtual void stop(uint64_t now_us) = 0;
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
  void stop(uint64_t now_us) override {
    if (!on_ || !f_) return;
    on_ = false;
    std::vector<int16_t> s;
    if (last_end_us_) {
      uint64_t gap = std::min<uint64_t>(start_us_ - std::min(start_us_, last_end_us_), 1'000'000);
      s.assign(samples(gap), 0);
    }
    wave_.phase = 0;
    wave_.fill(s, samples(now_us - start_us_), hz_);
    last_end_us_ = now_us;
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
  void start(unsigned hz, uint64_t) override { hz_ = hz; }
  void stop(uint64_t) override { hz_ = 0; }

 private:
  explicit Player(std::FILE* f) : f_(f), thread_([this] { run(); }) {}
  void run() {
    SquareWave wave;
    std::vector<int16_t> s;
    constexpr std::size_t kChunk = kToneRate / 100;  // 10 ms
    while (!done_) {
      s.clear();
      wave.fill(s, kChunk, hz_);
      if (std::fwrite(s.data(), sizeof(int16_t), s.size(), f_) != s.size()) break;
      std::fflush(f_);  // the player paces the loop by its own buffer
    }
  }
  std::FILE* f_;
  std::atomic<unsigned> hz_{0};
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
    std::string s = setting("ZENTRIX_SOUND");
    if (s == "none") t = std::make_unique<Silence>();
    else if (s.rfind("wav:", 0) == 0) t = std::make_unique<WavRecorder>(s.substr(4));
    else if (s == "tone") t = Player::open();
    if (!t) t = std::make_unique<Bell>();
  }
  return *t;
}

uint64_t now_us() { return has_backend() ? backend().monotonic_us() : 0; }
bool sounding = false;

}  // namespace

void sound_on(unsigned hz) {
  if (sounding) chosen().stop(now_us());
  chosen().start(hz, now_us());
  sounding = true;
}

void sound_off() {
  if (!sounding) return;
  chosen().stop(now_us());
  sounding = false;
}

void speaker_shutdown() {
  sound_off();
  tones().reset();
}

}  // namespace plat
