// A ZENTRIX_... setting for one test, the user's own put back afterwards.
#pragma once
#include <cstdlib>
#include <optional>
#include <string>

namespace testutil {

class Setting {
 public:
  // A null value unsets it.
  Setting(const char* name, const char* value) : name_(name) {
    if (const char* v = std::getenv(name)) saved_ = v;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~Setting() {
    if (saved_) ::setenv(name_.c_str(), saved_->c_str(), 1);
    else ::unsetenv(name_.c_str());
  }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace testutil
