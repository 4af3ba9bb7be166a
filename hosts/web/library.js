// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The parts of the module's runtime that the program's own link replaces
// (emcc --js-library): the small runtime has no Asyncify that works, and
// the page needs less than the usual one does. A module is built for one
// of two ways of keeping the program's stack while it waits: the browser's
// own stack switch (JavaScript promise integration), or Asyncify's
// instrumentation of the program (-sASYNCIFY), which every browser runs.
mergeInto(LibraryManager.library, {
  // The program gave up (std::abort, or no memory left): the page is told,
  // as it is of a module that could not start, and the stack goes no
  // further.
  $stop: function (what) {
    Module.onAbort(what);
    throw new WebAssembly.RuntimeError(what);
  },
  abort__deps: ['$stop'],
  abort: function () {
    stop('the program aborted');
  },
  emscripten_resize_heap__deps: ['$stop'],
  emscripten_resize_heap: function () {
    stop('out of memory');
  },
  // No C++ exception is caught on the page (pc/unwind.cpp): one thrown
  // goes no further than an uncaught one would.
  __cxa_allocate_exception__deps: ['abort'],
  __cxa_allocate_exception: function () {
    _abort();
  },
  __cxa_throw__deps: ['abort'],
  __cxa_throw: function () {
    _abort();
  },
  // The program's end, thrown past its frames to where its run began
  // (pc/unwind.cpp): 1 it ended, 2 the host stopped it; 0 it returned.
  $ProgramUnwind: function (halted) {
    this.halted = halted;
  },
  $unwound__deps: ['$ProgramUnwind'],
  $unwound: function (error) {
    if (!(error instanceof ProgramUnwind)) throw error;
    return error.halted ? 2 : 1;
  },
  veln_unwind__deps: ['$ProgramUnwind'],
  veln_unwind: function (halted) {
    throw new ProgramUnwind(halted !== 0);
  },
#if ASYNCIFY
  // A plain catch: Asyncify unwinds and rewinds the stack through it as
  // through any call that may wait (-sASYNCIFY_IMPORTS), calling it again.
  veln_run_unwindable__deps: ['$unwound', 'veln_run_program'],
  veln_run_unwindable: function (entry) {
    try {
      _veln_run_program(entry);
      return 0;
    } catch (error) {
      return unwound(error);
    }
  },
  // The program's one stack switch, for its waits (EM_ASYNC_JS). Only main
  // ever waits, so main is where the stack comes back; one buffer of saved
  // frames serves every wait.
  $Asyncify__deps: ['malloc'],
  $Asyncify: {
    rewinding: false,
    data: 0,
    value: 0,
    // Called as the wait starts, and again as main's stack comes back to it.
    handleAsync: function (startAsync) {
      if (Asyncify.rewinding) {
        Asyncify.rewinding = false;
        _asyncify_stop_rewind();
        return Asyncify.value;
      }
      var data = Asyncify.data || (Asyncify.data = _malloc({{{ 8 + ASYNCIFY_STACK_SIZE }}}));
      HEAP32[data >> 2] = data + 8;
      HEAP32[(data + 4) >> 2] = data + {{{ 8 + ASYNCIFY_STACK_SIZE }}};
      _asyncify_start_unwind(data);
      // The unwound stack ends as main returns, before any other job.
      queueMicrotask(_asyncify_stop_unwind);
      // A failed wait, or a trap after it, ends in a rejected promise that
      // the page hears of.
      return startAsync().then(function (value) {
        Asyncify.value = value;
        Asyncify.rewinding = true;
        _asyncify_start_rewind(data);
        _main();
      });
    },
  },
#else
  // The browser keeps a waiting stack aside until the wait's promise
  // settles: the waits and this call are suspending imports, main a
  // promising export (minify.js --suspending). A stack may not be kept
  // aside with a frame of JavaScript on it, so the run gets a stack of its
  // own, whose end (the catch) comes as its promise's.
  $runOwnStack: null,
  // The waits (EM_ASYNC_JS) start with Asyncify.handleAsync, which nothing
  // else brings in without -sASYNCIFY.
  veln_run_unwindable__deps: ['$unwound', '$runOwnStack', 'veln_run_program', '$Asyncify'],
  veln_run_unwindable: function (entry) {
    runOwnStack = runOwnStack || WebAssembly.promising(_veln_run_program);
    return runOwnStack(entry).then(() => 0, unwound);
  },
  $Asyncify: {
    handleAsync: function (startAsync) {
      return startAsync();
    },
  },
#endif
});
