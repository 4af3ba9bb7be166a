// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "pc/fiber.h"

#ifdef __EMSCRIPTEN__

// The page keeps its program's stack aside while it waits, and runs it with Machine::Run.
#include <stdexcept>

namespace pc {
struct Fiber::Context {};
Fiber::Fiber(std::function<void()>) { throw std::logic_error("no fibers in the page's build"); }
Fiber::~Fiber() = default;
void Fiber::Resume() {}
void Fiber::Yield() {}
bool Fiber::Done() const { return true; }
bool Fiber::Inside() const { return false; }
}  // namespace pc

#else

#include <sys/mman.h>
#include <ucontext.h>

#include <cstdint>
#include <new>

// AddressSanitizer keeps a shadow of each stack; it must be told when the
// thread moves between them, or a throw on the fiber looks like an overflow.
#if defined(__SANITIZE_ADDRESS__)
#define PC_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PC_FIBER_ASAN 1
#endif
#endif

#ifdef PC_FIBER_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace pc {

#ifdef PC_FIBER_ASAN
#define PC_START_SWITCH(save, bottom, size) __sanitizer_start_switch_fiber(save, bottom, size)
#define PC_FINISH_SWITCH(save, bottom, size) __sanitizer_finish_switch_fiber(save, bottom, size)
#else
#define PC_START_SWITCH(save, bottom, size) (void)0
#define PC_FINISH_SWITCH(save, bottom, size) (void)0
#endif

struct Fiber::Context {
  static constexpr std::size_t GuardBytes = 64 * 1024;

  std::function<void()> body;
  ucontext_t fiber{};
  ucontext_t caller{};
  void* mapping = nullptr;  // a guard page, then the stack
  std::size_t mapped = 0;
  bool started = false;
  bool done = false;
  bool inside = false;
  // The sanitizer's record of each side's stack while the other runs.
  void* callerFake = nullptr;
  void* fiberFake = nullptr;
  const void* callerBottom = nullptr;
  std::size_t callerSize = 0;

  void* StackBottom() const { return static_cast<std::uint8_t*>(mapping) + GuardBytes; }
};

namespace {
// makecontext passes only ints: the fiber to start goes through here.
thread_local Fiber::Context* starting = nullptr;

void Trampoline() {
  Fiber::Context* const c = starting;
  PC_FINISH_SWITCH(nullptr, &c->callerBottom, &c->callerSize);
  c->body();
  c->done = true;
  c->inside = false;
  // Back to the caller through uc_link; this stack is finished with.
  PC_START_SWITCH(nullptr, c->callerBottom, c->callerSize);
}
}  // namespace

Fiber::Fiber(std::function<void()> body) : context_(std::make_unique<Context>()) {
  Context& c = *context_;
  c.body = std::move(body);
  c.mapped = StackBytes + Context::GuardBytes;
  void* const mapping =
      mmap(nullptr, c.mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  c.mapping = mapping;
  // A stack overflow faults on the guard page instead of running into other memory.
  mprotect(mapping, Context::GuardBytes, PROT_NONE);
  getcontext(&c.fiber);
  c.fiber.uc_stack.ss_sp = c.StackBottom();
  c.fiber.uc_stack.ss_size = StackBytes;
  c.fiber.uc_link = &c.caller;
  makecontext(&c.fiber, Trampoline, 0);
}

Fiber::~Fiber() { munmap(context_->mapping, context_->mapped); }

void Fiber::Resume() {
  Context& c = *context_;
  if (c.done || c.inside) return;
  if (!c.started) {
    c.started = true;
    starting = &c;
  }
  c.inside = true;
  PC_START_SWITCH(&c.callerFake, c.StackBottom(), StackBytes);
  swapcontext(&c.caller, &c.fiber);
  PC_FINISH_SWITCH(c.callerFake, nullptr, nullptr);
}

void Fiber::Yield() {
  Context& c = *context_;
  if (!c.inside) return;
  c.inside = false;
  PC_START_SWITCH(&c.fiberFake, c.callerBottom, c.callerSize);
  swapcontext(&c.fiber, &c.caller);
  PC_FINISH_SWITCH(c.fiberFake, &c.callerBottom, &c.callerSize);
}

bool Fiber::Done() const { return context_->done; }
bool Fiber::Inside() const { return context_->inside; }

}  // namespace pc

#endif
