// The terminal's protocol: the modes that stay on while the program runs,
// questions to the terminal and its replies.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// A terminal mode that stays on while the program runs: enter is sent now and
// after every resume, leave before a suspend, a child program and the end.
void add_terminal_mode(std::string_view enter, std::string_view leave);
// What add_terminal_mode collected, in the order to send.
std::string terminal_modes_enter();
std::string terminal_modes_leave();
// No mode any more (a new terminal, a fresh start).
void reset_terminal_modes();

// Sends a request to the terminal and waits at most timeout_ms for a reply
// that ends in one of final_bytes (an ESC or CSI sequence).  Everything else
// that arrives meanwhile is taken as input.  Empty when nothing came.
std::string terminal_query(std::string_view request, std::string_view final_bytes, int timeout_ms);
// The same for several replies: collects, in order, every reply that ends in
// one of final_bytes until one ends in one of stop_bytes.
std::vector<std::string> terminal_replies(std::string_view request, std::string_view final_bytes,
                                          std::string_view stop_bytes, int timeout_ms);

// How long a probe waits for a terminal that answers nothing at all.
inline constexpr int kProbeTimeoutMs = 300;
// Asks questions with the device attributes request (CSI c) behind them,
// which every terminal answers, and answers after what it answered before:
// its answer ends the wait, at most kProbeTimeoutMs.  Returns every reply that
// ends in one of final_bytes, then the attributes' answer when it came.
std::vector<std::string> probe_terminal(std::string_view questions, std::string_view final_bytes);

}  // namespace plat
