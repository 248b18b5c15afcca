// The page: the browser layer's side of the program (the queue of page
// events the layer turns into window messages, the windows' canvases, the
// message-box dialog, the Fullscreen API and the frame clock SwapBuffers
// waits on), and what a visitor sees around it: the loading bar, the
// on-screen keys, the hint, and a notice that says plainly what went wrong
// with a way back. Loaded from its own file before the program, which it
// loads itself once the program's WebAssembly and data have arrived (the
// Content-Security-Policy allows no inline script).
//
// Implements: keydown/keyup (with repeats) as Windows virtual-key codes, by
// the Win32 model's key table as the SDL2 layer codes them: letters (by the
// layout), digits, F1 to F24, the keypad (following NumLock), arrows and the
// editing block, Esc, Return, Space, Tab, Backspace, Shift, Ctrl, Alt, the
// Windows and menu keys, the lock keys and the US punctuation keys (by
// position), with the browser's own use of F1,
// the arrows, Space and Backspace prevented; the on-screen keys (Up, Down,
// Left and Right while held, N, D, B, F1 and Esc on a tap) as the same key
// messages; the page hidden and shown again; the page losing and regaining
// the focus (held keys are let go first, so none outlives the focus); a
// window's canvas resized by its frame; the page being closed (beforeunload,
// which lets the program end before the page goes). Each window is scaled to
// fit the page keeping its shape, and its drawing buffer follows the
// device's pixel ratio while the program's client area keeps its size (the
// layer scales the viewport by bufferScale).
// Leaves out: mouse input in the room, text input, keys Windows has no code
// for (they are dropped), and the browser's own shortcuts (Ctrl+W, F5, F11
// ... keep their meaning).
var HaldenPage = (function () {
  'use strict';

  var queue = [];          // page events waiting for PeekMessageA: [kind, a, b, c]
  var frameWaiter = null;  // resolves SwapBuffers' wait
  var frameRequest = 0;
  var resumedAt = null;    // when the program last went on after a frame
  var openBox = null;      // the dialog while a message box is up
  var windows = {};        // window id -> {slot, frame, canvas, observer, width, height, buffer}
  var held = {};           // virtual-key code -> extended, for keys down in the program
  var runtimeReady = false;
  var failed = false;      // the notice already says what went wrong

  // What the benchmark and the tests read.
  var stats = {
    frames: 0,            // buffers presented
    runtimeReadyAt: null, // performance.now() when the program's code was ready to run
    firstFrameAt: null,   // performance.now() of the first present
    boxMilliseconds: 0,   // time spent waiting for message-box answers
    busyMilliseconds: 0,  // time the program ran between one frame and the next
    busyFrames: 0,        // frames that busyMilliseconds covers
    boxes: [],            // [{caption, text, type, answer}] in order
    messages: [],         // the last window messages the program dispatched:
                          // [message, wParam, lParam]
    status: null          // the exit status once the program has ended (-1: stopped)
  };

  var EVENT_KEY = 1, EVENT_VISIBILITY = 2, EVENT_RESIZE = 3, EVENT_CLOSE = 4, EVENT_FOCUS = 5;

  // Keys by position (KeyboardEvent.code): [virtual-key code, extended key],
  // filled from the Win32 model's table (platform/model/key_positions.h)
  // when the program starts; letters, digits and F1 to F24 follow from
  // their order. The keypad's digits follow NumLock, as on Windows.
  var keysByCode = {};
  var keypadByCode = {};  // code -> [with NumLock, without]
  for (var f = 1; f <= 24; ++f) keysByCode['F' + f] = [0x6F + f, 0];
  for (var d = 0; d <= 9; ++d) keysByCode['Digit' + d] = [0x30 + d, 0];

  // The on-screen keys, by their data-key: the key each one stands for.
  var screenKeys = {
    Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight',
    N: 'KeyN', D: 'KeyD', B: 'KeyB', F1: 'F1', Esc: 'Escape'
  };
  function screenKey(name) {
    return virtualKey({ code: screenKeys[name], key: '' });
  }

  // Keys whose default action in the browser would get in the way: F1 opens
  // help, the arrows, Space and Backspace scroll or navigate.
  var preventedCodes = { F1: 1, ArrowLeft: 1, ArrowUp: 1, ArrowRight: 1, ArrowDown: 1,
                         Space: 1, Backspace: 1 };

  function virtualKey(event) {
    // Letters follow the layout, as on Windows; elsewhere the position.
    if (typeof event.key === 'string' && /^[a-zA-Z]$/.test(event.key)) {
      return [event.key.toUpperCase().charCodeAt(0), 0];
    }
    if (/^Key[A-Z]$/.test(event.code)) return [event.code.charCodeAt(3), 0];
    var keypad = keypadByCode[event.code];
    if (keypad) {
      var numLock = typeof event.getModifierState === 'function' &&
                    event.getModifierState('NumLock');
      return [numLock ? keypad[0] : keypad[1], 0];
    }
    return keysByCode[event.code] || null;
  }

  function post(kind, a, b, c) {
    queue.push([kind, a | 0, b | 0, c | 0]);
  }

  function postKey(up, key, repeat) {
    if (up) delete held[key[0]];
    else held[key[0]] = key[1];
    post(EVENT_KEY, up ? 1 : 0, key[0], (key[1] ? 1 : 0) | (repeat ? 2 : 0));
  }

  function acceptsKeys() {
    return openBox === null && stats.status === null;
  }

  function onKey(event) {
    if (!acceptsKeys()) return;  // a box has the keyboard, or nothing runs
    var key = virtualKey(event);
    if (key === null) return;
    if (preventedCodes[event.code]) event.preventDefault();
    postKey(event.type === 'keyup', key, event.repeat);
  }

  // Every key the program holds goes up, as the keyboard's focus leaves the
  // page: its key-ups would go elsewhere.
  function letGoOfKeys() {
    Object.keys(held).forEach(function (code) {
      post(EVENT_KEY, 1, Number(code), held[code] ? 1 : 0);
    });
    held = {};
    letGoOfScreenKeys();
  }

  window.addEventListener('keydown', onKey, true);
  window.addEventListener('keyup', onKey, true);
  // The focus and the page's visibility, in Windows' order whatever order
  // the browser tells them in: the focus goes before the page is hidden, and
  // comes back only once it is shown again.
  var focused = document.hasFocus();
  function loseFocus() {
    if (!focused) return;
    focused = false;
    letGoOfKeys();
    post(EVENT_FOCUS, 0);
  }
  function regainFocus() {
    if (focused || document.hidden) return;
    focused = true;
    post(EVENT_FOCUS, 1);
  }
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) loseFocus();
    post(EVENT_VISIBILITY, document.hidden ? 1 : 0);
    if (!document.hidden && document.hasFocus()) regainFocus();
  });
  window.addEventListener('blur', loseFocus);
  window.addEventListener('focus', regainFocus);
  window.addEventListener('beforeunload', function () {
    if (stats.status !== null) return;
    post(EVENT_CLOSE);
    // The program runs on at once, so that it can end while the page is
    // still here.
    wakeFrame();
  });

  function wakeFrame() {
    if (frameWaiter === null) return;
    var resolve = frameWaiter;
    frameWaiter = null;
    if (frameRequest !== 0) cancelAnimationFrame(frameRequest);
    frameRequest = 0;
    resumedAt = performance.now();
    // Drawing buffers change size between frames only, so that the layer
    // scales the program's viewport before the next frame is drawn.
    Object.keys(windows).forEach(function (id) { applyBuffer(windows[id]); });
    flushScreenKeys();
    resolve();
  }

  // Text the program passes through the "A" functions: the Windows code page.
  var decoder = new TextDecoder('windows-1252');
  function ansiString(pointer) {
    var end = pointer;
    while (HEAPU8[end] !== 0) ++end;
    return decoder.decode(HEAPU8.subarray(pointer, end));
  }

  function byId(id) { return document.getElementById(id); }

  function statusLine(text) {
    var status = byId('halden-status');
    if (status) status.textContent = text;
  }

  // ---- The notice: what went wrong, or that the program has ended, with a
  // way back (the page loaded afresh) ----

  function notice(text, action, kind) {
    var box = byId('halden-notice');
    if (!box) return;
    byId('halden-notice-text').textContent = text;
    byId('halden-again').textContent = action;
    box.className = kind || 'failure';
    box.hidden = false;
    var progress = byId('halden-progress');
    if (progress) progress.hidden = true;
    // Below a room that fills the screen the notice would start out of
    // sight; its way back must be in view.
    if (box.scrollIntoView) box.scrollIntoView({block: 'nearest'});
  }

  function fail(text, action) {
    if (failed) return;
    failed = true;
    if (frameRequest !== 0) cancelAnimationFrame(frameRequest);
    frameRequest = 0;
    notice(text, action || 'Restart');
  }

  function stopped(reason) {
    if (stats.status === null) stats.status = -1;
    statusLine('Halden stopped: ' + reason);
    fail('Halden stopped unexpectedly: ' + reason, 'Restart');
  }

  // ---- Loading: the WebAssembly and the data with a progress bar, then the
  // program's script ----

  var files = {};  // name -> {loaded, total}

  function fileRole(name) {
    if (/\.wasm$/.test(name)) return name + " (the program's WebAssembly)";
    if (/\.data$/.test(name)) return name + " (the room's pictures)";
    return name + " (the program's script)";
  }

  function loadFailed(name, what) {
    statusLine('Halden could not be loaded.');
    fail('Halden could not be loaded: ' + fileRole(name) + ' ' + what +
         '. Check the connection and try again.', 'Try again');
  }

  function showProgress() {
    if (failed) return;
    var loaded = 0, total = 0;
    Object.keys(files).forEach(function (name) {
      loaded += files[name].loaded;
      total += files[name].total;
    });
    var progress = byId('halden-progress');
    if (progress && total > 0) {
      progress.max = total;
      progress.value = Math.min(loaded, total);
    }
    if (total > 0) {
      statusLine('Downloading Halden... ' + Math.floor(100 * Math.min(loaded, total) / total) + '%');
    }
  }

  function download(name) {
    var entry = files[name] = { loaded: 0, total: 0 };
    return fetch(name).then(function (response) {
      if (!response.ok) {
        throw new Error('could not be downloaded: the server answered ' + response.status +
                        (response.statusText ? ' ' + response.statusText : ''));
      }
      entry.total = Number(response.headers.get('Content-Length')) || 0;
      var reader = response.body.getReader();
      var chunks = [];
      function next() {
        return reader.read().then(function (part) {
          if (part.done) return;
          chunks.push(part.value);
          entry.loaded += part.value.length;
          showProgress();
          return next();
        }, function () {
          throw new Error('was cut short: the connection ended before ' +
                          (entry.total ? 'all ' + entry.total + ' bytes came' : 'its end'));
        });
      }
      return next().then(function () {
        if (entry.total && entry.loaded !== entry.total) {
          throw new Error('was cut short: ' + entry.loaded + ' of ' + entry.total +
                          ' bytes arrived');
        }
        var bytes = new Uint8Array(entry.loaded);
        var at = 0;
        chunks.forEach(function (chunk) { bytes.set(chunk, at); at += chunk.length; });
        return bytes.buffer;
      });
    }, function (error) {
      throw new Error('could not be downloaded (' + error.message + ')');
    }).catch(function (error) {
      error.file = name;
      throw error;
    });
  }

  function loadProgram() {
    var template = byId('halden-program');
    var tag = template && template.content.querySelector('script');
    if (!tag) return;
    var script = tag.getAttribute('src');
    var base = script.replace(/\.js$/, '');
    var data = template.dataset.data || '';
    // The script comes meanwhile, from the browser's cache once it is added.
    var early = document.createElement('link');
    early.rel = 'preload';
    early.as = 'script';
    early.href = script;
    document.head.appendChild(early);
    var wanted = [download(base + '.wasm')];
    if (data) wanted.push(download(data));
    Promise.all(wanted).then(function (buffers) {
      var wasm = buffers[0], packed = buffers[1];
      Module.instantiateWasm = function (imports, receive) {
        WebAssembly.instantiate(wasm, imports).then(function (result) {
          receive(result.instance, result.module);
        }, function (error) {
          loadFailed(base + '.wasm', 'is damaged or incomplete (' + error.message + ')');
        });
        return {};
      };
      if (data) {
        Module.getPreloadedPackage = function (name, size) {
          if (packed.byteLength !== size) {
            loadFailed(data, 'is incomplete: ' + packed.byteLength + ' of ' + size +
                       ' bytes arrived');
            throw new Error('incomplete ' + data);
          }
          return packed;
        };
      }
      statusLine('Starting...');
      var element = document.createElement('script');
      element.src = script;
      element.addEventListener('error', function () {
        // The element does not say why; asking again does.
        fetch(script).then(function (response) {
          loadFailed(script, response.ok ? 'could not be run'
                     : 'could not be downloaded: the server answered ' + response.status +
                       (response.statusText ? ' ' + response.statusText : ''));
        }, function (error) {
          loadFailed(script, 'could not be downloaded (' + error.message + ')');
        });
      });
      document.body.appendChild(element);
    }).catch(function (error) {
      loadFailed(error.file || '?', error.message);
    });
  }

  // An error nobody caught: while loading, a damaged script; afterwards, the
  // program stopped.
  window.addEventListener('error', function (event) {
    if (failed || stats.status !== null) return;
    var source = String(event.filename || '');
    if (!runtimeReady) {
      if (/\.js$/.test(source)) {
        loadFailed(source.replace(/^.*\//, ''), 'is damaged or incomplete (' + event.message + ')');
      }
      return;
    }
    stopped(event.error && event.error.message ? event.error.message : String(event.message));
  });
  window.addEventListener('unhandledrejection', function (event) {
    if (failed || stats.status !== null || !runtimeReady) return;
    var reason = event.reason;
    stopped(reason && reason.message ? reason.message : String(reason));
  });

  function webgl2Offered() {
    try {
      return !!document.createElement('canvas').getContext('webgl2');
    } catch (error) {
      return false;
    }
  }

  // ---- Windows: each canvas in a slot of its scaled size ----

  function screenElement() {
    return byId('halden-screen') || document.body;
  }

  function keysBelow() {
    return document.body.classList.contains('keys-shown') &&
           !(window.innerWidth > window.innerHeight && window.innerHeight <= 600);
  }

  // The scale that fits a window in the page (never above 1 in a window;
  // filling the screen, with bars, in fullscreen), and the drawing buffer it
  // needs at the device's pixel ratio.
  function layoutWindow(record) {
    var screen = screenElement();
    var fullscreen = document.fullscreenElement === screen;
    var width = record.width, height = record.height;
    var room, roomHeight;
    if (fullscreen) {
      room = screen.clientWidth;
      roomHeight = screen.clientHeight;
    } else {
      room = screen.clientWidth;
      roomHeight = window.innerHeight - 24 - (keysBelow() ? 190 : 0);
    }
    var scale = Math.min(room / width, Math.max(120, roomHeight) / height);
    if (!fullscreen) scale = Math.min(1, scale);
    if (!(scale > 0)) scale = 1;
    record.slot.style.width = width * scale + 'px';
    record.slot.style.height = height * scale + 'px';
    record.frame.style.transform = scale === 1 ? '' : 'scale(' + scale + ')';
    var ratio = window.devicePixelRatio || 1;
    record.buffer = [Math.max(1, Math.round(width * scale * ratio)),
                     Math.max(1, Math.round(height * scale * ratio))];
  }

  function applyBuffer(record) {
    if (!record.buffer) return;
    if (record.canvas.width !== record.buffer[0]) record.canvas.width = record.buffer[0];
    if (record.canvas.height !== record.buffer[1]) record.canvas.height = record.buffer[1];
    // The buffer now has the screen's own pixels under the window, so the
    // browser need not filter it when it puts the page together.
    record.canvas.classList.add('device-pixels');
  }

  function layout() {
    Object.keys(windows).forEach(function (id) { layoutWindow(windows[id]); });
  }

  // A sizing grip just outside the window's bottom-right corner, so that it
  // never covers what the program draws.
  function addGrip(frame) {
    var grip = document.createElement('div');
    grip.className = 'halden-grip';
    grip.title = 'Drag to resize';
    var start = null;
    grip.addEventListener('pointerdown', function (event) {
      start = { x: event.clientX, y: event.clientY,
                width: frame.clientWidth, height: frame.clientHeight };
      grip.setPointerCapture(event.pointerId);
      event.preventDefault();
    });
    grip.addEventListener('pointermove', function (event) {
      if (start === null) return;
      frame.style.width = Math.max(1, start.width + event.clientX - start.x) + 'px';
      frame.style.height = Math.max(1, start.height + event.clientY - start.y) + 'px';
    });
    grip.addEventListener('pointerup', function () { start = null; });
    frame.appendChild(grip);
  }

  // ---- The on-screen keys ----

  // Presses by data-key: {pointers, downAt (frames when it went down),
  // upWaiting}. A key goes up no sooner than a frame after it went down, so
  // that the program sees even the shortest tap.
  var screenPresses = {};

  function screenKeyDown(name, button) {
    var press = screenPresses[name];
    if (press && press.pointers > 0) {
      press.pointers += 1;
      return;
    }
    if (!acceptsKeys()) return;
    screenPresses[name] = { pointers: 1, downAt: stats.frames, upWaiting: false, button: button };
    button.classList.add('down');
    postKey(false, screenKey(name), false);
  }

  function screenKeyUp(name) {
    var press = screenPresses[name];
    if (!press || press.pointers === 0) return;
    press.pointers -= 1;
    if (press.pointers > 0) return;
    press.upWaiting = true;
    flushScreenKeys();
  }

  function flushScreenKeys() {
    Object.keys(screenPresses).forEach(function (name) {
      var press = screenPresses[name];
      if (!press.upWaiting || stats.frames < press.downAt + 1) return;
      delete screenPresses[name];
      press.button.classList.remove('down');
      if (held[screenKey(name)[0]] !== undefined) postKey(true, screenKey(name), false);
    });
  }

  function letGoOfScreenKeys() {
    Object.keys(screenPresses).forEach(function (name) {
      screenPresses[name].button.classList.remove('down');
    });
    screenPresses = {};
  }

  function setUpScreenKeys() {
    var buttons = document.querySelectorAll('.halden-key');
    Array.prototype.forEach.call(buttons, function (button) {
      var name = button.dataset.key;
      var pointers = {};
      function release(event) {
        if (!pointers[event.pointerId]) return;
        delete pointers[event.pointerId];
        screenKeyUp(name);
      }
      button.addEventListener('pointerdown', function (event) {
        event.preventDefault();  // no focus, no text selection, no emulated mouse
        if (pointers[event.pointerId]) return;
        pointers[event.pointerId] = true;
        if (button.setPointerCapture) {
          try { button.setPointerCapture(event.pointerId); } catch (error) { /* gone */ }
        }
        screenKeyDown(name, button);
      });
      button.addEventListener('pointerup', release);
      button.addEventListener('pointercancel', release);
      button.addEventListener('lostpointercapture', release);
      button.addEventListener('contextmenu', function (event) { event.preventDefault(); });
      // Enter or Space on a focused key (a keyboard or a screen reader): a tap.
      button.addEventListener('click', function (event) {
        if (event.detail !== 0) return;
        screenKeyDown(name, button);
        screenKeyUp(name);
      });
    });
    var toggle = byId('halden-show-keys');
    if (toggle) {
      toggle.addEventListener('click', function () { showScreenKeys(!keysShown()); });
    }
  }

  function keysShown() {
    return document.body.classList.contains('keys-shown');
  }

  function showScreenKeys(shown) {
    document.body.classList.toggle('keys-shown', shown);
    var toggle = byId('halden-show-keys');
    if (toggle) {
      toggle.textContent = shown ? 'Hide on-screen keys' : 'Show on-screen keys';
      toggle.setAttribute('aria-pressed', shown ? 'true' : 'false');
    }
    showHint();
    layout();
  }

  function touchScreen() {
    return (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ||
           navigator.maxTouchPoints > 0;
  }

  function showHint() {
    var help = byId('halden-help');
    if (!help) return;
    if (touchScreen()) {
      help.textContent = 'Touch and hold \u25B2 and \u25BC to move, \u25C0 and \u25B6 to turn; ' +
          'tap N and D to switch the lights on and off, B to swap the floor, F1 to switch ' +
          'between fullscreen and a window, Esc to end.';
    } else {
      help.textContent = 'Up and Down move, Left and Right turn, N and D switch the lights on ' +
          'and off, B swaps the floor, F1 switches between fullscreen and a window, Esc ends.' +
          (keysShown() ? ' The on-screen keys do the same with the mouse.' : '');
    }
  }

  function setUpPage() {
    setUpScreenKeys();
    showScreenKeys(touchScreen());
    byId('halden-again').addEventListener('click', function () { location.reload(); });
    window.addEventListener('resize', layout);
    document.addEventListener('fullscreenchange', layout);
    if (window.matchMedia) {
      // The pixel ratio changes with the zoom and between screens.
      var watch = function () {
        var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
        query.addEventListener('change', function () { layout(); watch(); }, { once: true });
      };
      watch();
    }
    loadProgram();
  }

  if (document.readyState === 'loading') {
    document.addEventListener('DOMContentLoaded', setUpPage);
  } else {
    setUpPage();
  }

  // The page's files, kept for use offline (where the site offers a worker).
  window.addEventListener('load', function () {
    if ('serviceWorker' in navigator && byId('halden-program') &&
        byId('halden-program').dataset.data) {
      navigator.serviceWorker.register('halden-sw.js').catch(function () {});
    }
  });

  var iconClasses = { 0x10: 'stop', 0x20: 'question', 0x30: 'exclamation', 0x40: 'information' };
  var iconGlyphs = { stop: '\u00D7', question: '?', exclamation: '!', information: 'i' };

  return {
    stats: stats,
    printed: [],  // the program's standard output, line by line

    addKey: function (code, virtualKey, extended) {
      keysByCode[code] = [virtualKey, extended ? 1 : 0];
    },

    addKeypadKey: function (code, withNumLock, without) {
      keypadByCode[code] = [withNumLock, without];
    },

    // Emscripten's runtime: where the program's own script meets the page.
    runtimeStarted: function () {
      runtimeReady = true;
      stats.runtimeReadyAt = performance.now();
      var progress = byId('halden-progress');
      if (progress) progress.hidden = true;
      statusLine('Running.');
    },

    // Writes the next page event as four ints (kind, a, b, c) at `pointer`
    // in the program's memory; 0 when none is waiting.
    takeEventInto: function (pointer) {
      if (queue.length === 0) return 0;
      var next = queue.shift();
      for (var i = 0; i < 4; ++i) HEAP32[(pointer >> 2) + i] = next[i];
      return 1;
    },

    // Called with the number of frames presented so far, each time the
    // program presents one and waits (the benchmark and the tests use it).
    frameListeners: [],

    // Waits for the display's next frame (or a close request).
    nextFrame: function () {
      var now = performance.now();
      stats.frames += 1;
      if (stats.firstFrameAt === null) stats.firstFrameAt = now;
      if (resumedAt !== null) {
        stats.busyMilliseconds += now - resumedAt;
        stats.busyFrames += 1;
        resumedAt = null;
      }
      var listeners = this.frameListeners.slice();
      for (var i = 0; i < listeners.length; ++i) {
        try { listeners[i](stats.frames); } catch (error) { console.error(error); }
      }
      return new Promise(function (resolve) {
        frameWaiter = resolve;
        frameRequest = requestAnimationFrame(function () {
          frameRequest = 0;
          wakeFrame();
        });
      });
    },

    // The NUL-terminated text at a pointer into the program's memory.
    ansiString: ansiString,

    noteMessage: function (message, wParam, lParam) {
      stats.messages.push([message, wParam, lParam]);
      if (stats.messages.length > 256) stats.messages.shift();
    },

    createWindow: function (id, title, width, height, popup, resizable) {
      var slot = document.createElement('div');
      slot.className = 'halden-slot hidden';
      var frame = document.createElement('div');
      frame.className = 'halden-window' + (popup ? ' popup' : '') + (resizable ? ' resizable' : '');
      frame.style.width = width + 'px';
      frame.style.height = height + 'px';
      var canvas = document.createElement('canvas');
      canvas.id = 'halden-window-' + id;
      // The context is made at the client size; the buffer takes the
      // screen's pixels from the first frame on.
      canvas.width = width;
      canvas.height = height;
      canvas.tabIndex = 0;
      frame.appendChild(canvas);
      slot.appendChild(frame);
      screenElement().appendChild(slot);
      var record = { slot: slot, frame: frame, canvas: canvas, observer: null,
                     width: width, height: height, buffer: null };
      if (resizable) addGrip(frame);
      if (resizable && typeof ResizeObserver === 'function') {
        // The frame's size is the client area; the drawing buffer follows it.
        record.observer = new ResizeObserver(function () {
          var w = Math.max(0, Math.round(frame.clientWidth));
          var h = Math.max(0, Math.round(frame.clientHeight));
          if (w === record.width && h === record.height) return;
          record.width = w;
          record.height = h;
          layoutWindow(record);
          post(EVENT_RESIZE, id, w, h);
        });
        record.observer.observe(frame);
      }
      windows[id] = record;
      layoutWindow(record);
      document.title = title;
      return canvas.id;
    },

    destroyWindow: function (id) {
      var record = windows[id];
      if (!record) return;
      if (record.observer) record.observer.disconnect();
      record.slot.remove();
      delete windows[id];
    },

    showWindow: function (id, shown) {
      var record = windows[id];
      if (!record) return;
      record.frame.classList.toggle('shown', !!shown);
      record.slot.classList.toggle('hidden', !shown);
      if (shown) layoutWindow(record);
    },

    focusWindow: function (id) {
      var record = windows[id];
      if (record) record.canvas.focus({ preventScroll: true });
    },

    // The client area the program sees, whatever the drawing buffer's size.
    clientSize: function (id) {
      var record = windows[id];
      return record ? [record.width, record.height] : [0, 0];
    },

    // Drawing-buffer pixels per client pixel, across and down.
    bufferScale: function (id) {
      var record = windows[id];
      if (!record || record.width < 1 || record.height < 1) return [1, 1];
      return [record.canvas.width / record.width, record.canvas.height / record.height];
    },

    setCursorShown: function (shown) {
      Object.keys(windows).forEach(function (id) {
        windows[id].frame.classList.toggle('no-cursor', !shown);
      });
    },

    // The display mode: the screen element goes fullscreen. Resolves true
    // when the browser agreed.
    enterFullscreen: function () {
      var screen = screenElement();
      if (!document.fullscreenEnabled || typeof screen.requestFullscreen !== 'function') {
        return Promise.resolve(false);
      }
      if (document.fullscreenElement === screen) return Promise.resolve(true);
      return screen.requestFullscreen({ navigationUI: 'hide' }).then(
        function () { return true; }, function () { return false; });
    },

    leaveFullscreen: function () {
      if (document.fullscreenElement && document.exitFullscreen) {
        document.exitFullscreen().catch(function () {});
      }
    },

    // A modal dialog in the page; resolves with the answer (IDOK 1, IDYES 6,
    // IDNO 7). Return picks the focused button, the default one unless the
    // user moved the focus; Escape picks No, or OK when it is the only one.
    messageBox: function (text, caption, type) {
      var yesNo = (type & 0x0F) === 4;
      var escapeAnswer = yesNo ? 7 : 1;
      var started = performance.now();
      resumedAt = null;  // waiting for a person is not frame work
      var record = { caption: caption, text: text, type: type, answer: null };
      stats.boxes.push(record);
      return new Promise(function (resolve) {
        var dialog = document.createElement('dialog');
        dialog.className = 'halden-box';
        dialog.setAttribute('aria-label', caption);
        var title = document.createElement('div');
        title.className = 'caption';
        title.textContent = caption;
        var body = document.createElement('div');
        body.className = 'body';
        var icon = document.createElement('div');
        var iconClass = iconClasses[type & 0xF0] || 'none';
        icon.className = 'icon ' + iconClass;
        icon.textContent = iconGlyphs[iconClass] || '';
        icon.setAttribute('aria-hidden', 'true');
        var message = document.createElement('div');
        message.className = 'text';
        message.textContent = text;
        body.appendChild(icon);
        body.appendChild(message);
        var buttons = document.createElement('div');
        buttons.className = 'buttons';
        var answers = yesNo ? [[6, 'Yes'], [7, 'No']] : [[1, 'OK']];
        var first = null;
        answers.forEach(function (entry) {
          var button = document.createElement('button');
          button.type = 'button';
          button.textContent = entry[1];
          button.dataset.answer = String(entry[0]);
          button.addEventListener('click', function () { finish(entry[0]); });
          buttons.appendChild(button);
          if (first === null) first = button;
        });
        dialog.appendChild(title);
        dialog.appendChild(body);
        dialog.appendChild(buttons);

        var done = false;
        function finish(answer) {
          if (done) return;
          done = true;
          record.answer = answer;
          openBox = null;
          dialog.close();
          dialog.remove();
          stats.boxMilliseconds += performance.now() - started;
          resolve(answer);
        }
        dialog.addEventListener('cancel', function (event) {
          event.preventDefault();
          finish(escapeAnswer);
        });
        dialog.addEventListener('keydown', function (event) {
          if (event.key === 'Escape') {
            event.preventDefault();
            finish(escapeAnswer);
          } else if (event.key === 'Enter') {
            event.preventDefault();
            var focused = document.activeElement;
            var chosen = focused && focused.dataset && focused.dataset.answer ? focused : first;
            finish(Number(chosen.dataset.answer));
          }
        });
        document.body.appendChild(dialog);
        openBox = dialog;
        // Modal: the dialog sits above everything, a fullscreen screen too.
        dialog.showModal();
        first.focus();
      });
    },

    programEnded: function (status) {
      stats.status = status;
      if (frameRequest !== 0) cancelAnimationFrame(frameRequest);
      frameRequest = 0;
      letGoOfScreenKeys();
      statusLine('Halden has ended with exit status ' + status + '.');
      // A failed start on a browser without WebGL 2 is the browser's lack.
      if (status !== 0 && !failed && !webgl2Offered()) {
        fail('Halden could not start: this browser does not offer WebGL 2, which Halden draws ' +
             'with. Try a recent Chrome, Edge, Firefox or Safari, and check that hardware ' +
             'acceleration (graphics acceleration) is turned on in the browser\u2019s settings.',
             'Try again');
      } else if (!failed) {
        notice('Halden has ended.', 'Start again', 'ended');
      }
    },

    programStopped: function (reason) {
      stopped(reason);
    },

    // The layer's WebGL context was lost and could not be restored.
    contextLost: function () {
      statusLine('Halden lost its picture.');
      fail('Halden can no longer draw: the browser took away its WebGL context (the graphics ' +
           'driver may have restarted, or the device ran short of memory) and did not give it ' +
           'back. Restart to go on.', 'Restart');
    }
  };
})();

// Emscripten's settings, read by the program's script when it runs.
var Module = {
  // Files are looked up from the page's own folder.
  locateFile: function (path) { return path; },
  print: function (text) { HaldenPage.printed.push(text); console.log(text); },
  printErr: function (text) { console.error(text); },
  // The page shows its own progress.
  setStatus: function () {},
  onRuntimeInitialized: function () { HaldenPage.runtimeStarted(); },
  onExit: function (status) { HaldenPage.programEnded(status); },
  onAbort: function (what) { HaldenPage.programStopped(String(what)); }
};
