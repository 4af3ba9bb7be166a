// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// How a program's end becomes the process's exit code, for every program.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "hosts/headless/headless.h"
#include "pc/pc.h"
#include "programs/launch/run.h"

namespace {

using How = launch::RunEnd::How;

TEST(LaunchRun, TheEndOfTheRunGivesTheExitCode) {
  const struct {
    const char* what;
    std::function<void()> program;
    // Checked beside the code because 255 alone is ambiguous: Terminate(255) gives it as Ended,
    // the unanswered key wait as Stopped.
    How how;
    int exitCode;
  } cases[] = {
      {"returns", [] {}, How::Ended, 0},
      {"ends with a code", [] { pc::Terminate(203); }, How::Ended, 203},
      {"ends after a break", [] { pc::Terminate(255); }, How::Ended, 255},
      {"is stopped as it waits for a key no one types", [] { pc::WaitForKey(); }, How::Stopped, 255},
      {"fails inside", [] { throw std::runtime_error("broken"); }, How::Failed, 70},
  };
  for (const auto& c : cases) {
    // A new host for each case, so no ended or stopped machine carries over; no key is typed into
    // it, which leaves the key wait unanswered.
    hosts::HeadlessPc host;
    // The throwing program must also come back as a RunEnd; an exception escaping here would fail
    // the test.
    const launch::RunEnd end = launch::RunProgram(host.machine(), c.program);
    EXPECT_EQ(end.how, c.how) << c.what;
    EXPECT_EQ(end.exitCode, c.exitCode) << c.what;
  }
}

}  // namespace
