#include "platform/term/faults.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/resource.h>
#include <ucontext.h>

#include <algorithm>
#include <cstdint>

#include "platform/term/signals.h"

namespace plat {

namespace {

// A fault of the program (division by zero, a bad access, the stack) leaves
// the signal handler for the fatal path in run_catching_faults.
sigjmp_buf g_fault_jump;
volatile sig_atomic_t g_fault_armed = 0;
volatile sig_atomic_t g_fault_code = 0;
uintptr_t g_stack_top = 0, g_stack_limit = 0;  // 0: no limit known
alignas(16) char g_signal_stack[64 * 1024];

// A fault near the stack pointer or in the guard area below the stack is the
// stack running out.
bool stack_fault(uintptr_t addr, void* context) {
  constexpr uintptr_t kNear = 64 * 1024;
  uintptr_t sp = 0;
  auto* uc = static_cast<ucontext_t*>(context);
#if defined(__x86_64__)
  sp = uintptr_t(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
  sp = uintptr_t(uc->uc_mcontext.sp);
#else
  (void)uc;
#endif
  if (sp && addr + kNear >= sp && addr <= sp + kNear) return true;
  if (!g_stack_limit || addr >= g_stack_top) return false;
  uintptr_t bottom = g_stack_top - std::min(g_stack_top, g_stack_limit);
  return addr + 16 * kNear >= bottom && addr <= bottom + 4 * kNear;
}

void on_fault(int sig, siginfo_t* info, void* context) {
  // Sent by someone else (kill, raise) or outside the program: the plain end.
  if (!g_fault_armed || info->si_code <= 0) return end_by_signal(sig);
  g_fault_armed = 0;
  if (sig == SIGFPE) g_fault_code = 200;
  else if (sig == SIGSEGV && stack_fault(uintptr_t(info->si_addr), context)) g_fault_code = 202;
  else g_fault_code = 204;
  // Back into run_catching_faults past every frame in between: their
  // destructors do not run, so a file open there keeps its temporary copy
  // beside it, which the next start's clean-up removes.
  siglongjmp(g_fault_jump, 1);
}


// Where the program's stack ends, for telling a stack overflow from another fault.
void note_stack(const void* top) {
  g_stack_top = uintptr_t(top);
  rlimit r{};
  g_stack_limit = getrlimit(RLIMIT_STACK, &r) == 0 && r.rlim_cur != RLIM_INFINITY ? uintptr_t(r.rlim_cur) : 0;
}

}  // namespace

void install_fault_handlers() {
  // Faults run on a stack of their own: the program's may be used up.
  stack_t ss{};
  ss.ss_sp = g_signal_stack;
  ss.ss_size = sizeof g_signal_stack;
  sigaltstack(&ss, nullptr);
  struct sigaction fault {};
  fault.sa_sigaction = on_fault;
  fault.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE}) sigaction(sig, &fault, nullptr);
}

int run_catching_faults(const std::function<int()>& body, const std::function<int(int code)>& fault) {
  char top;
  note_stack(&top);
  int code;
  if (sigsetjmp(g_fault_jump, 1) == 0) {
    g_fault_armed = 1;
    code = body();
  } else {
    code = fault(g_fault_code);
  }
  g_fault_armed = 0;
  return code;
}

}  // namespace plat
