// Questions to the terminal and its replies.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Sends a request to the terminal and waits at most timeout_ms for a reply
// that ends in one of final_bytes (an ESC or CSI sequence).  Everything else
// that arrives meanwhile is taken as input.  Empty when nothing came.
std::string terminal_query(std::string_view request, std::string_view final_bytes, int timeout_ms);
// The same for several replies: collects, in order, every reply that ends in
// one of final_bytes until one ends in one of stop_bytes.
std::vector<std::string> terminal_replies(std::string_view request, std::string_view final_bytes,
                                          std::string_view stop_bytes, int timeout_ms);

}  // namespace plat
