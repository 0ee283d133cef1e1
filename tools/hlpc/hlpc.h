// The help compiler: help source text -> help database (.HLP) and help index
// (.IDX) as the help viewer reads them.
//
// Source format (UTF-8, one line per line):
//   ; or . in column 1     comment, not compiled
//   [NAME] index text      starts the topic NAME (letters, digits, umlauts,
//                          . _ -); with a text after a blank the topic is
//                          listed in the index with it
//   :n Title               title of the current page, at most 62 columns
//   :p                     a new page begins with the next text line; every
//                          page has text
//   :i ...                 ignored by the viewer, kept
//   anything else          a text line of at most 66 columns as shown
//
// Text lines: \\ is one backslash, \xHH the character HH (two digits 0-9
// A-F), a tab the header's tab width in blanks.  A text line that is to begin
// with ; . : or [ writes it as \x3B, \x2E, \x3A or \x5B.
//
// The viewer expands backslashes its own way: in passes, each pass turning the
// first \\ of the line into \ and then the first \x and the two characters
// after it into that character, and the passes go on only while a \x was
// found.  So one \\ per line, and any number of \xHH, come out as written;
// a second \\ does not (it stays two backslashes once no \x is left), nor
// does a \\ right before x (it becomes the start of an \x).  hlpc warns of
// every line that the viewer would show otherwise than read here.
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
  std::vector<std::string> warnings;  // "name:line: what comes out otherwise"
};

// Compiles all sources, in order, into one database and its index.  On bad
// source returns false and sets error to "name:line: what is wrong".
bool compile(const std::vector<Source>& sources, uint16_t tab_width, Output& out,
             std::string& error);

}  // namespace hlpc
