// Files as the run-time has them: untyped and typed files of fixed records,
// and text files.  Names are DOS names seen through the drives (dosfs.h).
// Failures go through the I/O result (ioresult.h): unchecked they end the
// program with their number, under CheckedIo they wait in IORESULT.
//
// Every file the program writes is written through a HostFile (hostfile.h),
// which replaces it whole at close (replacement.h).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/pc/hostfile.h"
#include "platform/pstr.h"

namespace plat {

// Access of reset for untyped and typed files: 0 read, 1 write, 2 both.
extern uint8_t FileMode;

// An untyped file (block reads and writes) or a file of fixed-size records.
class File {
 public:
  void assign(std::string_view dos_name);
  // A file named by its host path (the program's own file), for reset,
  // rewrite and the reads and writes; see HostFile::open_host.
  void assign_host(const std::string& host_path, bool keep_links = false);
  void reset(uint16_t rec_size = 128);
  void rewrite(uint16_t rec_size = 128);
  void close();

  // One record of the record size; reading past the end is error 100.
  void read(void* rec);
  void write(const void* rec);
  template <class T>
  void read_record(T& rec) {
    static_assert(std::is_trivially_copyable_v<T>);
    read(&rec);
  }
  template <class T>
  void write_record(const T& rec) {
    static_assert(std::is_trivially_copyable_v<T>);
    write(&rec);
  }
  // count records; without result a short transfer is error 100 / 101.
  void block_read(void* buf, uint16_t count, uint16_t* result = nullptr);
  void block_write(const void* buf, uint16_t count, uint16_t* result = nullptr);

  void seek(int32_t rec);
  int32_t file_pos();
  int32_t file_size();  // in records
  bool eof();
  void truncate();

  // On the assigned DOS name, file closed: the I/O result (erase, rename) or
  // DOSERROR (attributes); refused (5) for a file assigned by host path.
  void erase();
  void rename(std::string_view new_name);
  void get_attr(uint8_t& attr);
  void set_attr(uint8_t attr);

  const std::string& name() const { return name_; }
  bool is_open() const { return open_; }

 private:
  bool usable(bool for_input, bool for_output);
  HostFile h_;
  std::string name_;
  bool assigned_ = false, open_ = false, can_read_ = false, can_write_ = false;
  bool host_ = false, keep_links_ = false;  // name_ is a host path
  uint16_t rec_size_ = 128;
  int64_t pos_ = 0;  // bytes
};

// A device behind a text file: the console, a window channel.  Output gets
// the buffered characters at every flush (the end of each write call and a
// full buffer); input is asked for the next characters (a console line ends
// with CR LF) and returns false at the end.
class TextDevice {
 public:
  virtual ~TextDevice() = default;
  virtual void output(std::string_view chars) { (void)chars; }
  virtual bool input(std::string& chars) { (void)chars; return false; }
};

// Number formats of the run-time's Write and Str.
std::string int_str(long long v, int width = 0);
// Without decimals the scientific form (width 17 by default: " 2.4487143750E+06"),
// with decimals the fixed form, both right-aligned in width.
std::string real_str(double v, int width = -1, int decimals = -1);

// A number with its field width, as Write(x:w) and Write(x:w:d).
struct Field {
  std::string text;
};
template <class I, std::enable_if_t<std::is_integral_v<I>, int> = 0>
Field fmt(I v, int width) { return {int_str(static_cast<long long>(v), width)}; }
inline Field fmt(double v, int width, int decimals = -1) { return {real_str(v, width, decimals)}; }

class Text {
 public:
  Text() = default;
  ~Text();
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;

  void assign(std::string_view dos_name);
  // A device with its buffer size; the file counts as open for both ways.
  void assign_device(TextDevice* dev, std::size_t buffer_size = 128);
  void reset();
  void rewrite();
  void append();
  void close();
  void flush();

  bool eof();
  bool eoln();
  bool seek_eof();   // eof after blanks, tabs and line ends
  bool seek_eoln();  // eoln after blanks and tabs

  // Read: up to the string's size, stopping before the line end.
  template <std::size_t N>
  void read(PStr<N>& s) { s.assign(read_chars(N)); }
  template <std::size_t N>
  void readln(PStr<N>& s) {
    s.assign(read_chars(N));
    readln();
  }
  void readln();  // skips to the start of the next line
  void read(char& c);
  // Numbers: blanks, tabs and line ends are skipped; a bad number is error 106.
  void read(int16_t& v);
  void read(int32_t& v);
  void read(uint16_t& v);
  void read(double& v);

  // One call is one write statement: a device is flushed at its end.
  template <class... A>
  void write(const A&... items) {
    if (!writable()) return;
    (put(items), ...);
    end_statement();
  }
  template <class... A>
  void writeln(const A&... items) {
    if (!writable()) return;
    (put(items), ...);
    put(std::string_view("\r\n"));
    end_statement();
  }

  bool is_open() const { return mode_ != Mode::Closed; }

 private:
  enum class Mode { Closed, Input, Output, Device };
  void put(std::string_view s);
  void put(const std::string& s) { put(std::string_view(s)); }
  void put(const char* s) = delete;  // source literals are UTF-8: use "..."_cp
  template <std::size_t N>
  void put(const CpText<N>& t) { put(t.view()); }
  template <std::size_t N>
  void put(const PStr<N>& s) { put(s.view()); }
  void put(char c) { put(std::string_view(&c, 1)); }
  void put(const Field& f) { put(std::string_view(f.text)); }
  void put(bool b) { put(std::string_view(b ? "TRUE" : "FALSE")); }
  void put(double v) { put(std::string_view(real_str(v))); }
  template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, char> &&
                                          !std::is_same_v<I, bool>, int> = 0>
  void put(I v) { put(std::string_view(int_str(static_cast<long long>(v)))); }

  bool writable();
  bool readable();
  void end_statement();
  int write_out();
  int peek();  // next character, -1 at the end (also at character 26)
  void advance();
  std::string read_chars(std::size_t max);
  std::string read_token();
  bool read_integer(long long lo, long long hi, long long& v);
  void open_for_input();

  HostFile h_;
  TextDevice* dev_ = nullptr;
  std::string name_;
  bool assigned_ = false;
  Mode mode_ = Mode::Closed;
  std::size_t bufsize_ = 128;
  std::string out_;           // characters not yet written
  std::string in_;            // characters read ahead
  std::size_t in_pos_ = 0;
  int64_t file_pos_ = 0;      // next host byte to read or write
  bool at_end_ = false;
};

}  // namespace plat
