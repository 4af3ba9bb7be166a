// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// A fiber: a function run on a stack of its own, on the thread that resumes
// it. It runs until it yields or returns, and the code that resumed it goes
// on from there; nothing runs at the same time as anything else.
//
//   Fiber fiber([&] { ...; fiber.Yield(); ... });
//   fiber.Resume();  // runs the body up to its Yield
//   fiber.Resume();  // and on to its end: fiber.Done()
//
// The body must not let an exception out: it ends on its own stack.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace pc {

class Fiber {
 public:
  // Deep enough for the program's deepest search, with room for the
  // sanitizers' larger frames; only the pages it touches are ever used.
  static constexpr std::size_t StackBytes = 8 * 1024 * 1024;

  explicit Fiber(std::function<void()> body);
  ~Fiber();  // the body has returned, or never started
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  void Resume();  // from outside: until the body yields or returns
  void Yield();   // from inside the body: back to the code that resumed it
  bool Done() const;
  bool Inside() const;  // the body is running now

  struct Context;

 private:
  std::unique_ptr<Context> context_;
};

}  // namespace pc
