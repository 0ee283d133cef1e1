/*
 * Turns help source text into two byte strings, a Huffman-coded database and a plain index. parse
 * splits the sources into topics and checks them line by line; compile then builds a Code from the
 * bytes of those topics, writes the tree and the text through BitWriter, and puts header and topic
 * table in front once offsets and sizes are known. The topic lines must stay unchanged between
 * building the Code and encoding, because a byte that was not counted has no bits. An error is
 * thrown as a Failure and caught in compile, while warnings pile up without stopping the run.
 */
#include "hlpc.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <queue>
#include <tuple>

#include "platform/cp437.h"
#include "platform/pstr.h"
#include "ui/saahilfe.h"
#include "ui/saautl.h"

namespace hlpc {
namespace {

struct Topic {
  std::string name;        // as written, for the index
  std::string key;         // upper case, as the viewer looks it up
  std::string index_text;  // empty: not in the index
  std::string where;       // file:line of the [NAME] line
  std::vector<std::string> lines;  // code page 437, comments removed
  // Counts text lines and the blank lines kept between them; lines beginning with : go into lines
  // but are not counted here.
  int text_lines = 0;
};

struct Failure {
  std::string message;
};

[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw Failure{where + ": " + what};
}

// Works on code page 437 bytes. The cast keeps bytes above 127 from being passed on as negative
// numbers where char is signed.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(UTLUPCASE(static_cast<unsigned char>(c)));
  return s;
}

// UTF-8 line -> code page 437; refuses what the database cannot carry.
std::string to_cp437(const std::string& line, const std::string& where) {
  std::string out;
  std::size_t i = 0;
  while (i < line.size()) {
    // decode_utf8 moves i past the character, so its start is kept. 0xFFFD is also what a decoding
    // error gives, and only the source bytes EF BF BD tell a real U+FFFD from one.
    std::size_t at = i;
    char32_t c = plat::detail::decode_utf8(line.data(), line.size(), i);
    if (c == 0xFFFD && line.compare(at, 3, "\xEF\xBF\xBD") != 0)
      fail(where, "kein gültiges UTF-8");
    int b = plat::unicode_to_cp437(c);
    if (b < 0) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", unsigned(c));
      fail(where, std::string("das Zeichen ") + hex + " gibt es in Codepage 437 nicht");
    }
    // Byte 13 ends each encoded line, so as a character it would split the line in two. The escape
    // \x0D gets through, since it stays four ordinary characters in the database.
    if (b == 10 || b == 13)
      fail(where, "Zeichen " + std::to_string(b) + " beendet im Text eine Zeile; \\x" +
                      (b == 10 ? "0A" : "0D") + " schreiben");
    out += static_cast<char>(b);
  }
  return out;
}

// Lower case is refused, so \x4A is an escape and \x4a an error.
bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// A text line read left to right: \\ is one backslash, \xHH the character HH,
// then tabs as blanks.  This is what the source means; the viewer's own rule
// (I_DLGHILFEEXPANDIEREN) may show something else.
std::string as_written(const std::string& s, uint16_t tab_width, const std::string& where) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'x') {
      // The length test comes first: in a line ending in \x4, i + 3 equals the size, and the line
      // fails before s[i + 3] is read.
      if (i + 3 >= s.size() || !is_hex(s[i + 2]) || !is_hex(s[i + 3]))
        fail(where, "nach \\x gehören zwei Ziffern 0-9 oder A-F");
      out += char(UTLHEX2BYTE(std::string_view(&s[i + 2], 2)));
      i += 3;
    } else {
      out += s[i];
    }
  }
  // Tabs are replaced after the escapes, so \x09 widens like a typed tab. Each one gives tab_width
  // blanks wherever it stands, not a jump to the next tab stop, and a width of 0 drops it.
  std::string shown;
  for (char c : out) shown += c == '\t' ? std::string(tab_width, ' ') : std::string(1, c);
  return shown;
}

// Control characters as escapes, for a message.
std::string shown_as(const std::string& s) {
  static const char hex[] = "0123456789ABCDEF";
  std::string r;
  for (unsigned char c : s) {
    // Only 0 to 31 become escapes, 13 for instance \x0D; c is unsigned, so bytes above 127 are not
    // mistaken for control characters.
    if (c < 32) r += std::string("\\x") + hex[c >> 4] + hex[c & 15];
    else r += char(c);
  }
  return r;
}

void check_text_line(const std::string& s, uint16_t tab_width, const std::string& where,
                     std::vector<std::string>& warnings) {
  // The raw length is checked before the line is copied into the fixed-size string, the width only
  // after expansion: \x41 takes four raw characters but one column.
  if (s.size() > HLP_ROHZEILE)
    fail(where, "Zeile hat " + std::to_string(s.size()) + " Zeichen, der Viewer liest " +
                    std::to_string(HLP_ROHZEILE));
  const std::string meant = as_written(s, tab_width, where);
  plat::PStr<80> shown(s);
  I_DLGHILFEEXPANDIEREN(shown, tab_width);
  if (shown.size() > HLP_SPALTEN)
    fail(where, "Zeile ist " + std::to_string(shown.size()) + " Spalten breit, höchstens " +
                    std::to_string(HLP_SPALTEN));
  // A difference is only reported; the line goes into the database as it stands.
  if (shown.view() != meant)
    warnings.push_back(where + ": der Viewer zeigt \"" + shown_as(shown.str()) + "\", nicht \"" +
                       shown_as(meant) + "\" (nur das erste \\\\ je Durchgang wird ein \\, "
                       "und ein \\ vor x beginnt ein \\x)");
}

// Letters, digits, umlauts and . _ -: what a topic name is made of.
bool name_char(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-' || UTLISUMLAUT(c);
}

// "[NAME]" alone, or followed by a blank and the index text.
bool topic_header(const std::string& s, std::string& name, std::string& index_text) {
  const std::size_t close = s.find(']');
  // The first ] closes the name, and close < 2 refuses []. In "[AB] Text" close is 3, the name is
  // characters 1 and 2, and the index text starts at 5. name is already overwritten when a later
  // test returns false.
  if (s.empty() || s[0] != '[' || close == std::string::npos || close < 2) return false;
  name = s.substr(1, close - 1);
  if (!std::all_of(name.begin(), name.end(), [](char c) { return name_char(uint8_t(c)); }))
    return false;
  if (close + 1 < s.size() && s[close + 1] != ' ' && s[close + 1] != '\t') return false;
  const std::size_t text = s.find_first_not_of(" \t", close + 1);
  index_text = text == std::string::npos ? std::string() : s.substr(text);
  return true;
}

// Reads the sources in order, with topics.back() as the open topic while in_topic is set. Checks
// on a single line fail at once; those that need a whole page or topic wait for :p, end_topic or
// the end of all sources.
std::vector<Topic> parse(const std::vector<Source>& sources, uint16_t tab_width,
                         std::vector<std::string>& warnings) {
  std::vector<Topic> topics;
  // What the viewer tells topics apart by, and which topic had it first.
  std::map<std::tuple<uint8_t, std::size_t, uint16_t>, std::pair<std::string, std::string>> seen;
  // Blank lines that are kept count in lines_on_page but not in text_on_page, which is how a page
  // of nothing but blanks is noticed.
  int lines_on_page = 0, text_on_page = 0, pages = 0;
  std::string last_page;  // where the last :p of the topic stands
  // Blank lines count only when text follows them in the same topic, so that
  // topics may be set apart by blank lines in the source.
  std::vector<std::string> blanks;
  bool in_topic = false;
  auto add_text = [&](Topic& t, const std::string& s, const std::string& where) {
    if (++t.text_lines > HLP_MAXZEILEN)
      fail(where, "mehr als " + std::to_string(HLP_MAXZEILEN) + " Zeilen im Thema " + t.name);
    if (++lines_on_page > HLP_SEITENZEILEN)
      fail(where, "mehr als " + std::to_string(HLP_SEITENZEILEN) + " Zeilen auf einer Seite");
    if (!s.empty()) ++text_on_page;
    t.lines.push_back(s);
  };
  // Must run before the page counters are reset for the next topic, as it judges the last page by
  // them. A topic without any :p is left to the text_lines check at the end.
  auto end_topic = [&] {
    if (in_topic && pages > 1 && text_on_page == 0)
      fail(last_page, "nach diesem :p kommt kein Text mehr: eine leere Seite am Ende des Themas");
    in_topic = false;
  };
  for (const Source& src : sources) {
    if (src.text.empty()) warnings.push_back(src.name + ": leere Datei, sie enthält kein Thema");
    blanks.clear();
    end_topic();  // every file begins its own topics
    std::size_t start = 0;
    for (int nr = 1; start < src.text.size(); ++nr) {
      // A last line without a line feed is taken up to the end of the text. After a final line
      // feed start equals the size, so no extra empty line appears.
      std::size_t end = src.text.find('\n', start);
      if (end == std::string::npos) end = src.text.size();
      std::string raw = src.text.substr(start, end - start);
      start = end + 1;
      const std::string where = src.name + ":" + std::to_string(nr);
      // The CR of a CRLF line end has to go before the conversion, which refuses byte 13.
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      std::string s = to_cp437(raw, where);
      while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
      // The test comes after the conversion, so even a comment must be valid UTF-8 and fit code
      // page 437. Skipping it leaves blanks alone: blank lines around a comment add up.
      if (!s.empty() && (s[0] == ';' || s[0] == '.')) continue;
      if (!s.empty() && s[0] == '[') {
        Topic t;
        if (!topic_header(s, t.name, t.index_text))
          fail(where, "ein Thema beginnt mit [NAME] (Buchstaben, Ziffern, . _ -), dann nichts oder "
                      "ein Leerzeichen und der Indextext; ein Text, der mit [ beginnt, schreibt "
                      "sich \\x5B");
        // The length is stored in one byte, BLAENGE.
        if (t.name.size() > 254) fail(where, "Themenname ist länger als 254 Zeichen");
        t.key = upper(t.name);
        if (t.index_text.size() > HLP_INDEXBREITE)
          fail(where, "Indextext ist breiter als " + std::to_string(HLP_INDEXBREITE) + " Spalten");
        t.where = where;
        end_topic();
        // The same three values go into the topic table. They come from the upper-case key, so
        // [Datei] and [DATEI] count as one topic.
        auto id = std::make_tuple(uint8_t(t.key[0]), t.key.size(), I_DLGHILFEBUILDCRC(t.key));
        // emplace leaves an existing entry alone, so it still names the first topic and its place
        // for the message.
        auto [it, fresh] = seen.emplace(id, std::make_pair(t.name, where));
        if (!fresh) {
          const auto& [name, first] = it->second;
          if (upper(name) == t.key) fail(where, "das Thema " + t.name + " gibt es schon (" + first + ")");
          fail(where, "die Themen " + name + " (" + first + ") und " + t.name +
                          " haben denselben Anfangsbuchstaben, dieselbe Länge und dieselbe CRC: "
                          "der Viewer hielte sie für eins");
        }
        topics.push_back(std::move(t));
        in_topic = true;
        blanks.clear();
        lines_on_page = text_on_page = 0;
        pages = 1;
        continue;
      }
      if (!in_topic) {
        if (s.empty()) continue;
        fail(where, "Text vor dem ersten [Thema]");
      }
      // Fetched anew for each line, because push_back may move the topics and leave an older
      // reference dangling.
      Topic& t = topics.back();
      if (s.empty()) {
        blanks.push_back(where);
        continue;
      }
      // Held-back blank lines go in before whatever follows, a : command included, each with its
      // own position for messages. Those at the end of a topic are never written.
      for (const std::string& w : blanks) add_text(t, std::string(), w);
      blanks.clear();
      if (s[0] == ':') {
        // Only the character after the colon decides. A lone : becomes a blank here and ends as an
        // unknown command.
        char cmd = s.size() >= 2 ? s[1] : ' ';
        if (cmd == 'n') {
          // The viewer frames the title with a blank on each side itself.
          s = ":n" + s.substr(std::min(s.find_first_not_of(" \t", 2), s.size()));
          if (s.size() - 2 > HLP_TITELSPALTEN - 2)
            fail(where, "Seitentitel ist breiter als " + std::to_string(HLP_TITELSPALTEN - 2) +
                            " Spalten; mit seinen Leerzeichen stünde er auf der Ecke des Rahmens");
        } else if (cmd == 'p') {
          // Tested before the reset below, while the counters still describe the page being
          // closed.
          if (text_on_page == 0) fail(where, "vor diesem :p steht auf der Seite kein Text: eine leere Seite");
          if (++pages > HLP_MAXSEITEN)
            fail(where, "mehr als " + std::to_string(HLP_MAXSEITEN) + " Seiten im Thema " + t.name);
          lines_on_page = text_on_page = 0;
          last_page = where;
        } else if (cmd != 'i') {
          fail(where, "unbekannter Befehl; ein Text, der mit : beginnt, schreibt sich \\x3A");
        }
        // Commands are stored in the database along with the text, but count towards neither the
        // page nor the topic limit.
        t.lines.push_back(s);
        continue;
      }
      check_text_line(s, tab_width, where, warnings);
      add_text(t, s, where);
    }
  }
  end_topic();
  if (topics.empty()) fail(sources.empty() ? "hlpc" : sources.front().name, "kein [Thema] gefunden");
  for (const Topic& t : topics)
    if (t.text_lines == 0) fail(t.where, "das Thema " + t.name + " hat keinen Text");
  if (std::none_of(topics.begin(), topics.end(), [](const Topic& t) { return !t.index_text.empty(); }))
    fail(topics.front().where, "kein Thema hat einen Indextext");
  return topics;
}

// Static Huffman code over every byte of every topic, line ends as CR.
struct Code {
  // The tree lives in nodes and is linked by index. A leaf has left == -1 and carries ch; an inner
  // node has both children. bits holds the finished code of each byte and stays empty for bytes
  // that do not occur.
  struct Node {
    int left = -1, right = -1;
    uint8_t ch = 0;
  };
  std::vector<Node> nodes;
  int root = -1;
  std::vector<bool> bits[256];
  int leaves = 0;

  explicit Code(const std::vector<Topic>& topics) {
    uint64_t freq[256] = {};
    for (const Topic& t : topics)
      for (const std::string& l : t.lines) {
        for (unsigned char c : l) ++freq[c];
        ++freq[13];
      }
    // The decoder needs at least one bit per character: never a lone leaf.
    if (std::count_if(std::begin(freq), std::end(freq), [](uint64_t f) { return f > 0; }) < 2)
      freq[freq[0x20] ? 13 : 0x20] += 1;
    using Item = std::tuple<uint64_t, int, int>;  // weight, order, node
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> q;
    int order = 0;
    for (int c = 0; c < 256; ++c)
      if (freq[c]) {
        nodes.push_back({-1, -1, uint8_t(c)});
        q.emplace(freq[c], order++, int(nodes.size()) - 1);
        ++leaves;
      }
    // Joins the two lightest nodes until one is left. For the single line ABB the weights are CR
    // 1, A 1, B 2: CR and A join to weight 2, then B, which is older, goes left of them. The codes
    // are B 0, CR 10 and A 11, and the line becomes 110010.
    while (q.size() > 1) {
      auto [wa, oa, a] = q.top();
      q.pop();
      auto [wb, ob, b] = q.top();
      q.pop();
      nodes.push_back({a, b, 0});
      q.emplace(wa + wb, order++, int(nodes.size()) - 1);
    }
    root = std::get<2>(q.top());
    std::vector<bool> path;
    assign(root, path);
  }

  // Left adds a 0 and right a 1. One path serves the whole recursion, so each call must leave it
  // as it was on entry.
  void assign(int n, std::vector<bool>& path) {
    if (nodes[n].left < 0) {
      bits[nodes[n].ch] = path;
      return;
    }
    path.push_back(false);
    assign(nodes[n].left, path);
    path.back() = true;
    assign(nodes[n].right, path);
    path.pop_back();
  }
};

// Fills each byte from the highest bit down. The unused low bits of the last byte stay 0: 110010
// is stored as C8.
struct BitWriter {
  std::string bytes;
  uint64_t pos = 0;  // bits written
  void put(bool b) {
    if (pos % 8 == 0) bytes += '\0';
    // At pos 10 the mask is 80 >> 2, that is 20 hex, in the second byte.
    if (b) bytes.back() = char(uint8_t(bytes.back()) | (0x80 >> (pos % 8)));
    ++pos;
  }
  void put(const std::vector<bool>& v) {
    for (bool b : v) put(b);
  }
  void put_byte(uint8_t c) {
    for (int i = 7; i >= 0; --i) put((c >> i) & 1);
  }
};

// Writes a node before its children: 1 for an inner node, 0 and the eight bits of the character
// for a leaf. That makes 10n - 1 bits for n leaves, 29 for three.
void write_tree(const Code& code, int n, BitWriter& w) {
  const Code::Node& node = code.nodes[n];
  if (node.left < 0) {
    w.put(false);
    w.put_byte(node.ch);
    return;
  }
  w.put(true);
  write_tree(code, node.left, w);
  write_tree(code, node.right, w);
}

// Copies v as it lies in memory, so the byte order and any padding of T end up in the file.
template <typename T>
void append(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace

bool compile(const std::vector<Source>& sources, uint16_t tab_width, Output& out,
             std::string& error) {
  // On failure out.warnings keeps what was collected so far, and out.hlp may already be filled
  // when the index turns out too large; use hlp and idx only after true.
  try {
    out.warnings.clear();
    const std::vector<Topic> topics = parse(sources, tab_width, out.warnings);
    // The viewer holds the topic table in one memory block of at most 64 KiB.
    const std::size_t max_topics = 0xFFFF / sizeof(HLPTHEMA) - 1;
    if (topics.size() > max_topics)
      fail(topics[max_topics].where, "mehr als " + std::to_string(max_topics) + " Themen");
    const Code code(topics);

    BitWriter tree;
    write_tree(code, code.root, tree);
    std::string tree_bytes = tree.bytes;
    // Brings the tree to the size that follows from the number of leaves, which the header
    // carries. text_base counts on this size.
    tree_bytes.resize(hlp_baumbytes(uint32_t(code.leaves)), '\0');

    // Topics follow one another without gaps; each starts where the last ended.
    const uint32_t text_base = uint32_t(sizeof(HLPKOPF) + topics.size() * sizeof(HLPTHEMA) +
                                        tree_bytes.size());
    BitWriter text;
    std::vector<HLPTHEMA> table;
    uint32_t largest = 0, file_end = 0;
    for (const Topic& t : topics) {
      HLPTHEMA e{};
      e.CERSTES = uint8_t(t.key[0]);
      e.BLAENGE = uint8_t(t.key.size());
      e.WCRC = I_DLGHILFEBUILDCRC(t.key);
      // LOFFSET is the byte the topic begins in, BSTARTBIT the number of bits of it still to be
      // read, 1 to 8. At text.pos 13 that is byte 1 of the text with 3 bits left.
      e.LOFFSET = int32_t(text_base + text.pos / 8);
      e.BSTARTBIT = uint8_t(8 - text.pos % 8);
      // The budget counts every byte a line starts or resumes decoding in.
      uint64_t starts = 0;
      for (const std::string& l : t.lines) {
        const uint64_t from = text.pos / 8;
        for (unsigned char c : l) text.put(code.bits[c]);
        text.put(code.bits[13]);
        // A byte shared by two lines counts twice. A line over bits 0 to 19 counts 3, the next
        // over bits 20 to 29 counts 2: 5 in all, though only 4 bytes are touched.
        starts += (text.pos - 1) / 8 - from + 1;
      }
      if (starts > 0xFFFF) fail(t.where, "das Thema " + t.name + " ist zu groß");
      e.WBYTES = uint16_t(starts);
      largest = std::max<uint32_t>(largest, e.WBYTES);
      file_end = std::max<uint32_t>(file_end, uint32_t(e.LOFFSET) + e.WBYTES);
      table.push_back(e);
    }
    // Large enough for the tree as well as for the biggest topic.
    const uint32_t buffer = std::max<uint32_t>(largest, uint32_t(tree_bytes.size()));
    if (buffer > 0xFFFF) fail("hlpc", "der Textpuffer wäre größer als 65535 Bytes");

    HLPKOPF head{};
    const char mark[] = "Zentrix Hilfe-Datenbank\r\n\x1A";
    // The terminating zero of the literal is left out.
    std::memcpy(head.ABKENNUNG, mark, sizeof mark - 1);
    head.WVERSION = HLP_VERSION;
    head.WSIGNATUR = HLP_SIGNATUR;
    head.WTABWEITE = tab_width;
    head.WTHEMEN = uint16_t(topics.size());
    head.WPUFFER = uint16_t(buffer);
    head.WBLAETTER = uint16_t(code.leaves);

    out.hlp.clear();
    // The order header, table, tree, text is the one text_base was worked out from; any other
    // would make every LOFFSET wrong.
    append(out.hlp, head);
    for (const HLPTHEMA& e : table) append(out.hlp, e);
    out.hlp += tree_bytes;
    out.hlp += text.bytes;
    // The last topic's budget may reach past its bits: the reader reads that far.
    if (out.hlp.size() < file_end) out.hlp.resize(file_end, '\0');

    uint16_t n = 0;
    std::string lines;
    for (const Topic& t : topics)
      if (!t.index_text.empty()) {
        ++n;
        // The name goes in as written, not as the upper-case key. The limit below includes the two
        // bytes of the count in front.
        lines += t.name + "\r\n" + t.index_text + "\r\n";
        // The viewer reads the whole index into one memory block.
        if (sizeof n + lines.size() > 0xFFFF)
          fail(t.where, "mit diesem Thema wird der Index größer als 65535 Bytes, "
                        "mehr liest der Viewer nicht");
      }
    out.idx.clear();
    append(out.idx, n);
    out.idx += lines;
    return true;
  } catch (const Failure& f) {
    error = f.message;
    return false;
  }
}

}  // namespace hlpc
