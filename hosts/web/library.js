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
    stop('the program aborted');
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
});

// C++ exceptions (the program's end is one), thrown to JavaScript as the
// exception's address. The exception's header (__cxa_exception) and a
// catch's two words, the exception and where the caught class's part of it
// lies, are read and written where they lie in memory, with no object made
// for each as the usual library does.
var Exceptions = {
  $exceptionLast: '0',
  $exceptionCaught: ' []',
  $uncaughtExceptionCount: '0',
  $exceptionAt__deps: ['__cxa_is_pointer_type'],
  // What a catch of the exception at catchInfo holds: the pointer itself
  // for a thrown pointer, else the caught class's part.
  $exceptionAt: function (catchInfo) {
    var thrown = HEAP32[catchInfo >> 2];
    if (___cxa_is_pointer_type(HEAP32[(thrown - {{{ C_STRUCTS.__cxa_exception.__size__ - C_STRUCTS.__cxa_exception.exceptionType }}}) >> 2])) {
      return HEAP32[thrown >> 2];
    }
    return HEAP32[(catchInfo + 4) >> 2] || thrown;
  },
  // One holder less: the last one destroys and frees it, unless it is
  // being thrown again.
  $exceptionDrop__deps: ['free'],
  $exceptionDrop: function (thrown) {
    var header = thrown - {{{ C_STRUCTS.__cxa_exception.__size__ }}};
    if (HEAP32[(header + {{{ C_STRUCTS.__cxa_exception.referenceCount }}}) >> 2]-- === 1 && !HEAP8[header + {{{ C_STRUCTS.__cxa_exception.rethrown }}}]) {
      var destructor = HEAP32[(header + {{{ C_STRUCTS.__cxa_exception.exceptionDestructor }}}) >> 2];
      if (destructor) dynCall_ii(destructor, thrown);
      _free(header);
    }
  },
  __cxa_free_exception__deps: ['free'],
  __cxa_free_exception: function (thrown) {
    _free(thrown - {{{ C_STRUCTS.__cxa_exception.__size__ }}});
  },
  __cxa_increment_exception_refcount: function (thrown) {
    if (thrown) HEAP32[(thrown - {{{ C_STRUCTS.__cxa_exception.__size__ - C_STRUCTS.__cxa_exception.referenceCount }}}) >> 2]++;
  },
  __cxa_decrement_exception_refcount__deps: ['$exceptionDrop'],
  __cxa_decrement_exception_refcount: function (thrown) {
    if (thrown) exceptionDrop(thrown);
  },
  __cxa_throw__deps: ['$exceptionLast', '$uncaughtExceptionCount'],
  __cxa_throw: function (thrown, type, destructor) {
    var header = thrown - {{{ C_STRUCTS.__cxa_exception.__size__ }}};
    HEAP32[(header + {{{ C_STRUCTS.__cxa_exception.exceptionType }}}) >> 2] = type;
    HEAP32[(header + {{{ C_STRUCTS.__cxa_exception.exceptionDestructor }}}) >> 2] = destructor;
    HEAP32[(header + {{{ C_STRUCTS.__cxa_exception.referenceCount }}}) >> 2] = 0;
    HEAP8[header + {{{ C_STRUCTS.__cxa_exception.caught }}}] = 0;
    HEAP8[header + {{{ C_STRUCTS.__cxa_exception.rethrown }}}] = 0;
    exceptionLast = thrown;
    uncaughtExceptionCount++;
    throw thrown;
  },
  __cxa_rethrow__deps: ['$exceptionCaught', '$exceptionLast', '$uncaughtExceptionCount', 'free'],
  __cxa_rethrow: function () {
    var catchInfo = exceptionCaught.pop();
    var thrown = HEAP32[catchInfo >> 2];
    var header = thrown - {{{ C_STRUCTS.__cxa_exception.__size__ }}};
    if (!HEAP8[header + {{{ C_STRUCTS.__cxa_exception.rethrown }}}]) {
      exceptionCaught.push(catchInfo);
      HEAP8[header + {{{ C_STRUCTS.__cxa_exception.rethrown }}}] = 1;
      HEAP8[header + {{{ C_STRUCTS.__cxa_exception.caught }}}] = 0;
      uncaughtExceptionCount++;
    } else {
      _free(catchInfo);
    }
    exceptionLast = thrown;
    throw thrown;
  },
  __cxa_begin_catch__deps: ['$exceptionCaught', '$uncaughtExceptionCount', '$exceptionAt'],
  __cxa_begin_catch: function (catchInfo) {
    var header = HEAP32[catchInfo >> 2] - {{{ C_STRUCTS.__cxa_exception.__size__ }}};
    if (!HEAP8[header + {{{ C_STRUCTS.__cxa_exception.caught }}}]) {
      HEAP8[header + {{{ C_STRUCTS.__cxa_exception.caught }}}] = 1;
      uncaughtExceptionCount--;
    }
    HEAP8[header + {{{ C_STRUCTS.__cxa_exception.rethrown }}}] = 0;
    exceptionCaught.push(catchInfo);
    HEAP32[(header + {{{ C_STRUCTS.__cxa_exception.referenceCount }}}) >> 2]++;
    return exceptionAt(catchInfo);
  },
  __cxa_end_catch__deps: ['$exceptionCaught', '$exceptionLast', '$exceptionDrop', 'free'],
  __cxa_end_catch: function () {
    _setThrew(0);
    var catchInfo = exceptionCaught.pop();
    exceptionDrop(HEAP32[catchInfo >> 2]);
    _free(catchInfo);
    exceptionLast = 0;
  },
  __cxa_get_exception_ptr__deps: ['$exceptionAt'],
  __cxa_get_exception_ptr: function (catchInfo) {
    return exceptionAt(catchInfo);
  },
  __cxa_current_primary_exception__deps: ['$exceptionCaught', '__cxa_increment_exception_refcount'],
  __cxa_current_primary_exception: function () {
    if (!exceptionCaught.length) return 0;
    var thrown = HEAP32[exceptionCaught[exceptionCaught.length - 1] >> 2];
    ___cxa_increment_exception_refcount(thrown);
    return thrown;
  },
  __cxa_rethrow_primary_exception__deps: ['$exceptionCaught', '__cxa_rethrow', 'malloc'],
  __cxa_rethrow_primary_exception: function (thrown) {
    if (!thrown) return;
    var catchInfo = _malloc(8);
    HEAP32[catchInfo >> 2] = thrown;
    HEAP32[(catchInfo + 4) >> 2] = 0;
    exceptionCaught.push(catchInfo);
    HEAP8[thrown - {{{ C_STRUCTS.__cxa_exception.__size__ - C_STRUCTS.__cxa_exception.rethrown }}}] = 1;
    ___cxa_rethrow();
  },
  // Which of a landing pad's types (its arguments) takes the exception in
  // flight: that type in tempRet0, and a new catch of it returned.
  __cxa_find_matching_catch__deps: ['$exceptionLast', '__resumeException', '__cxa_can_catch', 'malloc'],
  __cxa_find_matching_catch: function () {
    var thrown = exceptionLast;
    if (!thrown) {
      setTempRet0(0);
      return 0;
    }
    var type = HEAP32[(thrown - {{{ C_STRUCTS.__cxa_exception.__size__ - C_STRUCTS.__cxa_exception.exceptionType }}}) >> 2];
    var catchInfo = _malloc(8);
    HEAP32[catchInfo >> 2] = thrown;
    HEAP32[(catchInfo + 4) >> 2] = thrown;
    if (type) {
      for (var i = 0; i < arguments.length; i++) {
        var caught = arguments[i];
        if (caught === 0 || caught === type) break;
        if (___cxa_can_catch(caught, type, catchInfo + 4)) {
          setTempRet0(caught);
          return catchInfo;
        }
      }
    }
    setTempRet0(type);
    return catchInfo;
  },
  __resumeException__deps: ['$exceptionLast', 'free'],
  __resumeException: function (catchInfo) {
    var thrown = HEAP32[catchInfo >> 2];
    if (!exceptionLast) exceptionLast = thrown;
    _free(catchInfo);
    throw thrown;
  },
};
mergeInto(LibraryManager.library, Exceptions);
// The compiler makes each arity's __cxa_find_matching_catch_N from the
// usual library's one.
LibraryExceptions.__cxa_find_matching_catch = Exceptions.__cxa_find_matching_catch;
LibraryExceptions.__cxa_find_matching_catch__deps = Exceptions.__cxa_find_matching_catch__deps;
