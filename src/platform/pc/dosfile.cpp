/*
 * Implements record files (File) and text files (Text) on top of the host handle h_, passing DOS
 * error numbers to io_fail. A file is assigned a name first, then opened, used and closed;
 * operations other than assigning and the attribute calls first test io_pending() and do nothing
 * while an error waits. File keeps a byte position and converts it to and from records. Text
 * gathers output in out_ until write_out sends it, and takes all input through peek and advance
 * over in_, from either a file or a device.
 */
#include "platform/pc/dosfile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/pc/console.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/ioresult.h"

namespace plat {

// File::reset takes 0 as read only, 1 as write only and 2 as both, and refuses larger values.
// File::rewrite and the Text methods do not consult it.
uint8_t FileMode = 2;

// --- File ----------------------------------------------------------------

void File::assign(std::string_view dos_name) {
  if (open_) h_.discard();
  name_ = std::string(dos_name);
  assigned_ = true;
  open_ = false;
  host_ = keep_links_ = false;
}

// The flags must be set after assign(), which clears both of them.
void File::assign_host(const std::string& host_path, bool keep_links) {
  assign(host_path);
  host_ = true;
  keep_links_ = keep_links;
}

void File::reset(uint16_t rec_size) {
  if (io_pending()) return;
  if (!assigned_) return io_fail(doserr::kNotAssigned);
  if (open_) close();
  if (FileMode > 2) return io_fail(doserr::kInvalidAccessCode);
  // Modes 1 and 2 both ask the handle for write access; that mode 1 refuses reading is enforced by
  // can_read_ in usable().
  int e = host_ ? h_.open_host(name_, FileMode != 0, keep_links_) : h_.open_existing(name_, FileMode != 0);
  if (e) return io_fail(e);
  open_ = true;
  can_read_ = FileMode != 1;
  can_write_ = FileMode != 0;
  // A record size of 0 becomes 1, because positions and sizes are later divided by it.
  rec_size_ = rec_size ? rec_size : 1;
  pos_ = 0;
}

void File::rewrite(uint16_t rec_size) {
  if (io_pending()) return;
  if (!assigned_) return io_fail(doserr::kNotAssigned);
  if (open_) close();
  if (int e = host_ ? h_.create_host(name_, keep_links_) : h_.create(name_)) return io_fail(e);
  open_ = true;
  can_read_ = can_write_ = true;
  rec_size_ = rec_size ? rec_size : 1;
  pos_ = 0;
}

void File::close() {
  if (io_pending()) return;
  if (!open_) return io_fail(doserr::kNotOpen);
  // Cleared before the handle is closed, so the file counts as closed even when that close reports
  // an error.
  open_ = false;
  if (int e = h_.close()) io_fail(e);
}

// Gate for the transfer and position methods: the file must be open, and open for the direction
// asked for. With both flags false only the open state matters.
bool File::usable(bool for_input, bool for_output) {
  if (io_pending()) return false;
  if (!open_) { io_fail(doserr::kNotOpen); return false; }
  if (for_input && !can_read_) { io_fail(doserr::kAccessDenied); return false; }
  if (for_output && !can_write_) { io_fail(doserr::kAccessDenied); return false; }
  return true;
}

void File::read(void* rec) {
  uint16_t got = 0;
  // Passing got keeps block_read from reporting a short read itself; the test below does it,
  // unless another error is already waiting.
  block_read(rec, 1, &got);
  if (!io_pending() && got != 1) io_fail(doserr::kDiskRead);
}

void File::write(const void* rec) { block_write(rec, 1, nullptr); }

// Only whole records count. With 128-byte records, a count of 3 and 300 bytes left, 300 bytes land
// in buf, but result is 2 and the position moves by 256. Without a result pointer the same short
// read is an error.
void File::block_read(void* buf, uint16_t count, uint16_t* result) {
  if (result) *result = 0;
  if (!usable(true, false)) return;
  std::size_t want = std::size_t(count) * rec_size_, got = 0;
  if (int e = h_.read_at(pos_, buf, want, got)) return io_fail(e);
  std::size_t whole = got / rec_size_;
  pos_ += int64_t(whole * rec_size_);
  if (result) *result = uint16_t(whole);
  else if (whole != count) io_fail(doserr::kDiskRead);
}

void File::block_write(const void* buf, uint16_t count, uint16_t* result) {
  if (result) *result = 0;
  if (!usable(false, true)) return;
  std::size_t n = std::size_t(count) * rec_size_;
  if (int e = h_.write_at(pos_, buf, n)) return io_fail(e);
  // Moves only after a successful write, so a failed one leaves the position where it was.
  pos_ += int64_t(n);
  if (result) *result = count;
}

void File::seek(int32_t rec) {
  if (!usable(false, false)) return;
  if (rec < 0) return io_fail(doserr::kDiskRead);
  // Widened before multiplying, since a record number times the record size can exceed 32 bits.
  // The position is not compared with the file size.
  pos_ = int64_t(rec) * rec_size_;
}

int32_t File::file_pos() {
  if (!usable(false, false)) return 0;
  return int32_t(pos_ / rec_size_);
}

int32_t File::file_size() {
  if (!usable(false, false)) return 0;
  int64_t s = 0;
  if (int e = h_.size(s)) { io_fail(e); return 0; }
  // A size that does not fit the longint would come out as another number.
  if (s / rec_size_ > INT32_MAX) { io_fail(doserr::kDiskRead); return 0; }
  return int32_t(s / rec_size_);
}

bool File::eof() {
  if (!usable(false, false)) return true;
  int64_t s = 0;
  if (int e = h_.size(s)) { io_fail(e); return true; }
  // Compares bytes, not records: in a 300-byte file of 128-byte records, position 256 is not yet
  // the end, although file_size() gives 2.
  return pos_ >= s;
}

void File::truncate() {
  if (!usable(false, true)) return;
  if (int e = h_.truncate_at(pos_)) io_fail(e);
}

void File::erase() {
  if (io_pending()) return;
  if (!assigned_) return io_fail(doserr::kNotAssigned);
  // A file assigned by host path can be neither erased nor renamed; both give access denied.
  if (int e = host_ ? doserr::kAccessDenied : delete_file(name_)) io_fail(e);
}

void File::rename(std::string_view new_name) {
  if (io_pending()) return;
  if (!assigned_) return io_fail(doserr::kNotAssigned);
  if (int e = host_ ? doserr::kAccessDenied : rename_file(name_, new_name)) return io_fail(e);
  // The new name is taken over only on success, so after a failure the variable still refers to
  // the old file.
  name_ = std::string(new_name);
}

// The attribute calls answer through DOSERROR instead of io_fail, and run even while an I/O error
// is waiting.
void File::get_attr(uint8_t& attr) {
  attr = 0;
  DOSERROR = int16_t(host_ ? doserr::kAccessDenied : get_attributes(name_, attr));
}

void File::set_attr(uint8_t attr) { DOSERROR = int16_t(host_ ? doserr::kAccessDenied : set_attributes(name_, attr)); }

// --- Number formats ------------------------------------------------------

std::string int_str(long long v, int width) {
  std::string s = std::to_string(v);
  // Pads on the left and never cuts: 42 at width 5 gets three blanks, while a longer number keeps
  // all its digits.
  if (width > 0 && int(s.size()) < width) s.insert(0, std::size_t(width) - s.size(), ' ');
  return s;
}

std::string real_str(double v, int width, int decimals) { return crt::real_text(v, width, decimals); }

// --- Text ------------------------------------------------------------------

Text::~Text() { h_.discard(); }

void Text::assign(std::string_view dos_name) {
  if (mode_ != Mode::Closed && !dev_) h_.discard();
  name_ = std::string(dos_name);
  dev_ = nullptr;
  assigned_ = true;
  mode_ = Mode::Closed;
  bufsize_ = 128;
}

// A device is usable at once, without reset or rewrite, and Mode::Device passes both readable()
// and writable(). Nothing here frees dev, so it must outlive its use by this Text.
void Text::assign_device(TextDevice* dev, std::size_t buffer_size) {
  dev_ = dev;
  assigned_ = true;
  mode_ = Mode::Device;
  // At least 1, because put() would make no progress with a buffer that has no room.
  bufsize_ = buffer_size ? buffer_size : 1;
  out_.clear();
  in_.clear();
  in_pos_ = 0;
  at_end_ = false;
}

void Text::open_for_input() {
  mode_ = Mode::Input;
  in_.clear();
  in_pos_ = 0;
  file_pos_ = 0;
  at_end_ = false;
}

void Text::reset() {
  if (io_pending()) return;
  if (!assigned_) return io_fail(doserr::kNotAssigned);
  if (dev_) { mode_ = Mode::Device; return; }
  if (mode_ != Mode::Closed) close();
  if (int e = h_.open_existing(name_, false)) return io_fail(e);
  open_for_input();
}

void Text::rewrite() {
  if (io_pending()) return;
  if (!assigned_) return io_fail(doserr::kNotAssigned);
  if (dev_) { mode_ = Mode::Device; return; }
  if (mode_ != Mode::Closed) close();
  if (int e = h_.create(name_)) return io_fail(e);
  mode_ = Mode::Output;
  out_.clear();
  file_pos_ = 0;
}

void Text::append() {
  if (io_pending()) return;
  if (!assigned_) return io_fail(doserr::kNotAssigned);
  if (dev_) { mode_ = Mode::Device; return; }
  if (mode_ != Mode::Closed) close();
  if (int e = h_.open_existing(name_, true)) return io_fail(e);
  int64_t size = 0;
  // mode_ is still Closed here, so close() would refuse; the handle has to be discarded directly.
  if (int e = h_.size(size)) { h_.discard(); return io_fail(e); }
  // A closing character 26 is written over.
  if (size > 0) {
    char last = 0;
    std::size_t got = 0;
    if (h_.read_at(size - 1, &last, 1, got) == 0 && got == 1 && last == 26) {
      if (int e = h_.truncate_at(size - 1)) { h_.discard(); return io_fail(e); }
      --size;
    }
  }
  mode_ = Mode::Output;
  out_.clear();
  file_pos_ = size;
}

int Text::write_out() {
  if (out_.empty()) return 0;
  if (dev_) {
    std::string chunk;
    // out_ is emptied before the device is called, so output that came back into this Text would
    // not send the same characters twice.
    chunk.swap(out_);
    dev_->output(chunk);
    return 0;
  }
  int e = h_.write_at(file_pos_, out_.data(), out_.size());
  if (!e) file_pos_ += int64_t(out_.size());
  // Cleared after a failure too: the characters are dropped, not tried again by the next flush or
  // close.
  out_.clear();
  return e;
}

void Text::flush() {
  if (io_pending()) return;
  if (mode_ == Mode::Output || mode_ == Mode::Device)
    if (int e = write_out()) io_fail(e);
}

void Text::close() {
  if (io_pending()) return;
  if (mode_ == Mode::Closed) return io_fail(doserr::kNotOpen);
  if (dev_) {
    // A device stays in Mode::Device, so it can be used further after close().
    write_out();
    return;
  }
  int e = mode_ == Mode::Output ? write_out() : 0;
  mode_ = Mode::Closed;
  // A failed last write is the error reported; the handle is then discarded rather than closed.
  if (e) { h_.discard(); return io_fail(e); }
  if (int c = h_.close()) io_fail(c);
}

bool Text::writable() {
  if (io_pending()) return false;
  if (mode_ == Mode::Output || mode_ == Mode::Device) return true;
  io_fail(mode_ == Mode::Closed ? doserr::kNotOpen : doserr::kNotOpenForOutput);
  return false;
}

bool Text::readable() {
  if (io_pending()) return false;
  if (mode_ == Mode::Input || mode_ == Mode::Device) return true;
  io_fail(mode_ == Mode::Closed ? doserr::kNotOpen : doserr::kNotOpenForInput);
  return false;
}

// Fills the buffer and writes it out each time it is full. With a 128-character buffer holding
// 100, a string of 50 adds 28, is written out, and leaves 22 waiting. The mode is not checked
// here, so that is up to the caller.
void Text::put(std::string_view s) {
  while (!s.empty() && !io_pending()) {
    // The inner min keeps the unsigned subtraction from wrapping if out_ is already longer than
    // the buffer size.
    std::size_t n = std::min(s.size(), bufsize_ - std::min(out_.size(), bufsize_));
    out_ += s.substr(0, n);
    s.remove_prefix(n);
    if (out_.size() >= bufsize_)
      if (int e = write_out()) io_fail(e);
  }
}

// Device output appears at the end of each statement; file output waits for a full buffer, flush()
// or close().
void Text::end_statement() {
  if (dev_ && !io_pending()) write_out();
}

// Gives the next character without consuming it, refilling in_ when it is used up, or -1 at the
// end or on an error. Once set, at_end_ stops further refills until the text is opened or assigned
// to a device again.
int Text::peek() {
  if (in_pos_ >= in_.size()) {
    if (at_end_) return -1;
    in_.clear();
    in_pos_ = 0;
    if (dev_) {
      // Characters delivered along with a false return are still read first. An empty delivery
      // with true gives -1 only this time, and the next call asks the device again.
      if (!dev_->input(in_)) at_end_ = true;
    } else {
      char buf[4096];
      std::size_t got = 0;
      if (int e = h_.read_at(file_pos_, buf, sizeof buf, got)) {
        io_fail(e);
        at_end_ = true;
        return -1;
      }
      file_pos_ += int64_t(got);
      in_.assign(buf, got);
      if (got == 0) at_end_ = true;
    }
    if (in_.empty()) return -1;
  }
  uint8_t c = uint8_t(in_[in_pos_]);
  // Character 26 ends the text and is not consumed, so later calls keep answering -1. The unsigned
  // value keeps character 255 distinct from -1.
  return c == 26 ? -1 : c;
}

void Text::advance() {
  if (in_pos_ < in_.size()) ++in_pos_;
}

bool Text::eof() {
  if (!readable()) return true;
  return peek() < 0;
}

bool Text::eoln() {
  if (!readable()) return true;
  int c = peek();
  return c < 0 || c == '\r' || c == '\n';
}

// Skips blanks, tabs and line ends for good, so what it passes over cannot be read afterwards;
// seek_eoln() stops in front of a line end instead.
bool Text::seek_eof() {
  if (!readable()) return true;
  for (;;) {
    int c = peek();
    if (c < 0) return true;
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    advance();
  }
}

bool Text::seek_eoln() {
  if (!readable()) return true;
  for (;;) {
    int c = peek();
    if (c < 0 || c == '\r' || c == '\n') return true;
    if (c != ' ' && c != '\t') return false;
    advance();
  }
}

// Stops in front of the line end and leaves it there; until readln() passes it, further calls
// return an empty string.
std::string Text::read_chars(std::size_t max) {
  std::string s;
  if (!readable()) return s;
  while (s.size() < max) {
    int c = peek();
    if (c < 0 || c == '\r' || c == '\n') break;
    s += char(c);
    advance();
  }
  return s;
}

void Text::readln() {
  if (!readable()) return;
  for (;;) {
    int c = peek();
    if (c < 0) return;
    advance();
    if (c == '\n') return;
    if (c == '\r') {
      // CR LF counts as one line end, and CR or LF alone also ends a line. Going through peek()
      // finds the LF even when it starts the next buffer.
      if (peek() == '\n') advance();
      return;
    }
  }
}

void Text::read(char& c) {
  // At the end of the text the caller gets character 26 and no error.
  c = 26;
  if (!readable()) return;
  int b = peek();
  if (b < 0) return;
  c = char(b);
  advance();
}

std::string Text::read_token() {
  std::string t;
  if (!seek_eof()) {
    for (;;) {
      int c = peek();
      if (c < 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
      t += char(c);
      advance();
    }
  }
  return t;
}

namespace {
// Accepts an optional sign, then decimal digits or $ and hexadecimal digits, with nothing after
// them: "-$10" gives -16. v may already be set when the range test fails.
bool parse_long(const std::string& t, long long lo, long long hi, long long& v) {
  if (t.empty()) return false;
  std::size_t i = 0;
  bool neg = false;
  if (t[0] == '+' || t[0] == '-') { neg = t[0] == '-'; i = 1; }
  if (i < t.size() && t[i] == '$') {  // hexadecimal, as the run-time reads it
    if (++i == t.size()) return false;
    unsigned long long x = 0;
    for (; i < t.size(); ++i) {
      char c = t[i];
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      // Testing x before it is multiplied keeps it within 64 bits; the decimal loop below does the
      // same with its own limit.
      if (d < 0 || x > 0xFFFFFFFFull) return false;
      x = x * 16 + unsigned(d);
    }
    v = neg ? -(long long)x : (long long)x;
    return v >= lo && v <= hi;
  }
  if (i == t.size()) return false;
  long long x = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9' || x > 1'000'000'000'000LL) return false;
    x = x * 10 + (t[i] - '0');
  }
  v = neg ? -x : x;
  return v >= lo && v <= hi;
}

// The form is checked by hand because strtod alone also accepts texts such as "inf" or "0x10".
// "5." and ".5" pass, "." does not.
bool parse_real(const std::string& t, double& v) {
  // [sign] digits [. digits] [E [sign] digits]
  std::size_t i = 0, n = t.size();
  auto digits = [&] {
    std::size_t s = i;
    while (i < n && t[i] >= '0' && t[i] <= '9') ++i;
    return i > s;
  };
  if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
  bool whole = digits();
  bool frac = false;
  if (i < n && t[i] == '.') { ++i; frac = digits(); }
  if (!whole && !frac) return false;
  if (i < n && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digits()) return false;
  }
  if (i != n) return false;
  v = std::strtod(t.c_str(), nullptr);
  // Refuses a well-formed number too large for a double, such as 1E999.
  return std::isfinite(v);
}
}  // namespace

// v is 0 whenever this returns false, so the read overloads can ignore the result and convert v
// directly; lo and hi make that conversion exact.
bool Text::read_integer(long long lo, long long hi, long long& v) {
  v = 0;
  if (!readable()) return false;
  std::string t = read_token();
  if (t.empty()) return false;  // at the end: 0 and no error
  if (!parse_long(t, lo, hi, v)) {
    v = 0;
    io_fail(doserr::kInvalidNumber);
    return false;
  }
  return true;
}

void Text::read(int16_t& v) {
  long long x;
  read_integer(INT16_MIN, INT16_MAX, x);
  v = int16_t(x);
}

void Text::read(uint16_t& v) {
  long long x;
  read_integer(0, UINT16_MAX, x);
  v = uint16_t(x);
}

void Text::read(int32_t& v) {
  long long x;
  read_integer(INT32_MIN, INT32_MAX, x);
  v = int32_t(x);
}

void Text::read(double& v) {
  v = 0;
  if (!readable()) return;
  std::string t = read_token();
  if (t.empty()) return;
  if (!parse_real(t, v)) {
    v = 0;
    io_fail(doserr::kInvalidNumber);
  }
}

}  // namespace plat
