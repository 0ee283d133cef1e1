// The help compiler: help source text -> help database (.HLP) and help index
// (.IDX) as the help viewer reads them.
//
// Source format (UTF-8, one line per line):
//   ; or . in column 1     comment, not compiled
//   [NAME] index text      starts the topic NAME; with a text after the
//                          bracket the topic is listed in the index with it
//   :n Title               title of the current page
//   :p                     a new page begins with the next text line
//   :i ...                 ignored by the viewer, kept
//   anything else          a text line; \\ is one backslash, \xHH the
//                          character HH (two digits 0-9 A-F), a tab the
//                          header's tab width in blanks
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hlpc {

struct Source {
  std::string name;  // shown in messages
  std::string text;  // UTF-8
};

struct Output {
  std::string hlp;
  std::string idx;
};

// Compiles all sources, in order, into one database and its index.  On bad
// source returns false and sets error to "name:line: what is wrong".
bool compile(const std::vector<Source>& sources, uint16_t tab_width, Output& out,
             std::string& error);

}  // namespace hlpc
