// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The parts of the module's runtime that the program's own link replaces
// (emcc --js-library): the small runtime has no Asyncify that works, and
// the page needs less than the usual one does.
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
    stop('the program stopped (abort)');
  },
  emscripten_resize_heap__deps: ['$stop'],
  emscripten_resize_heap: function () {
    stop('out of memory');
  },
  // The program's one stack switch, for its waits (EM_ASYNC_JS). Only main
  // ever waits, so main is where the stack comes back; one buffer of saved
  // frames serves every wait.
  $Asyncify__deps: ['malloc'],
  $Asyncify: {
    state: 0, // 0 running, 1 unwinding, 2 rewinding
    data: 0,
    value: 0,
    handleAsync: function (startAsync) {
      if (Asyncify.state === 2) {
        Asyncify.state = 0;
        _asyncify_stop_rewind();
        return Asyncify.value;
      }
      var data = Asyncify.data || (Asyncify.data = _malloc({{{ 8 + ASYNCIFY_STACK_SIZE }}}));
      HEAP32[data >> 2] = data + 8;
      HEAP32[(data + 4) >> 2] = data + {{{ 8 + ASYNCIFY_STACK_SIZE }}};
      Asyncify.state = 1;
      _asyncify_start_unwind(data);
      // The unwound stack ends as main returns, before any other job.
      queueMicrotask(function () {
        Asyncify.state = 0;
        _asyncify_stop_unwind();
      });
      // A failed wait, or a trap after it, ends in a rejected promise that
      // the page hears of.
      return startAsync().then(function (value) {
        Asyncify.value = value;
        Asyncify.state = 2;
        _asyncify_start_rewind(data);
        _main();
      });
    },
  },
});
