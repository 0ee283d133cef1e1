// Faults of the program turned into the run-time's errors: division by zero
// 200, the stack running out 202, any other bad access 204.  A fault signal
// that someone sent (kill) ends the program as the other ending signals do.
#pragma once
#include <functional>

namespace plat {

// The handlers of SIGFPE, SIGSEGV and SIGBUS, on a stack of their own, since
// the program's may be used up.
void install_fault_handlers();
// Returns what body returns; after a fault in it, what fault(code) returns.
// The fault jumps out of body (siglongjmp) past every destructor in between:
// a file open there keeps its temporary copy beside it, which the next
// start's clean-up removes.
int run_catching_faults(const std::function<int()>& body, const std::function<int(int code)>& fault);

}  // namespace plat
