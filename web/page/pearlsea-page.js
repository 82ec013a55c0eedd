// The page around the game: checks what the browser must offer, makes sure no other tab has the
// game open, shows the download's progress, keeps the preferences folder on IndexedDB, lets sound
// start at the first real gesture, then starts the game.
//   ?seed=N  seeds the game's random generator (the same layout every time, for tests)
(function () {
  "use strict";
  var cover = document.getElementById("cover");
  var fill = document.getElementById("fill");
  var status = document.getElementById("status");
  var canvas = document.getElementById("canvas");
  var storeFolder = "/prefs";

  function fail(message) {
    cover.className = "failed";
    cover.style.display = "flex";
    status.textContent = message;
    console.error("pearlsea: " + message);
  }

  function missing() {
    var probe = document.createElement("canvas");
    if (!probe.getContext("webgl2"))
      return "This browser cannot show Pearl Sea: it needs WebGL 2, which is off or missing here. " +
             "Try a current Chrome, Firefox or Safari, or turn on hardware acceleration.";
    if (typeof WebAssembly !== "object")
      return "This browser cannot run Pearl Sea: it has no WebAssembly.";
    if (typeof SharedArrayBuffer === "undefined" || !self.crossOriginIsolated)
      return "Pearl Sea needs its page served with cross-origin isolation (start it with scripts/web serve).";
    return "";
  }

  function gameArguments() {
    var seed = new URLSearchParams(location.search).get("seed");
    if (seed === null) return [];
    if (!/^\d{1,9}$/.test(seed)) {
      console.warn("pearlsea: the seed '" + seed + "' is not a whole number; playing unseeded");
      return [];
    }
    return ["--seed", seed];
  }

  // One tab at a time: two games on one store would each overwrite the other's IndexedDB copy.
  // The lock goes with the tab. A reload's own lock may take a moment to go, hence a few tries.
  function whenAlone(start) {
    if (!navigator.locks) {
      console.warn("pearlsea: this browser has no Web Locks; a second tab would not be noticed");
      start();
      return;
    }
    var tries = 0;
    (function attempt() {
      navigator.locks.request("pearlsea-store", { ifAvailable: true }, function (lock) {
        if (lock) {
          start();
          return new Promise(function () {});  // held for the tab's life
        }
        if (++tries < 8) setTimeout(attempt, 250);
        else fail("Pearl Sea is already open in another tab or window. Play it there, or close it " +
                  "and reload this page.");
        return undefined;
      });
    })();
  }

  // Written through: each change the game makes reaches IndexedDB at once, one copy at a time,
  // with at most one more queued behind it (it takes every change made meanwhile).
  var syncing = false, again = false;
  function flush() {
    if (!Module.FS || !Module.calledRun) return;
    if (syncing) { again = true; return; }
    syncing = true;
    var began = performance.now();
    Module.FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn("pearlsea: the progress could not be saved: " + err);
      else console.log("pearlsea: progress saved (" + (performance.now() - began).toFixed(0) + " ms)");
      if (again) { again = false; flush(); }
    });
  }

  function resumeAudio() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended") sdl.audioContext.resume();
  }

  function showProgress(loaded, total) {
    var mb = function (n) { return (n / 1048576).toFixed(1); };
    if (total > 0) {
      fill.style.width = Math.min(100, 100 * loaded / total).toFixed(1) + "%";
      status.textContent = "Loading… " + mb(Math.min(loaded, total)) + " of " + mb(total) + " MB";
    } else {
      status.textContent = "Loading… " + mb(loaded) + " MB";
    }
  }

  // The game's code is most of the download: fetched here, so the bar follows it.
  function fetchCode(done) {
    fetch("pearlsea.wasm").then(function (answer) {
      if (!answer.ok) throw new Error("HTTP " + answer.status);
      var total = Number(answer.headers.get("Content-Length")) || 0;
      if (!answer.body || !answer.body.getReader) return answer.arrayBuffer();
      var reader = answer.body.getReader(), parts = [], loaded = 0;
      return (function read() {
        return reader.read().then(function (part) {
          if (part.done) {
            var all = new Uint8Array(loaded), at = 0;
            parts.forEach(function (p) { all.set(p, at); at += p.length; });
            return all.buffer;
          }
          parts.push(part.value);
          loaded += part.value.length;
          showProgress(loaded, total);
          return read();
        });
      })();
    }).then(done, function (err) { fail("The game's files could not be loaded (" + err.message + ")."); });
  }

  var Module = window.Module = {
    canvas: canvas,
    arguments: gameArguments(),
    preRun: [function () {
      var FS = Module.FS;
      FS.mkdir(storeFolder);
      FS.mount(IDBFS, {}, storeFolder);
      Module.addRunDependency("store");
      FS.syncfs(true, function (err) {
        if (err) console.warn("pearlsea: no saved progress could be read: " + err);
        var kept = FS.analyzePath(storeFolder + "/preferences.db");
        console.log(kept.exists ? "pearlsea: progress kept (" + kept.object.usedBytes + " bytes)"
                                : "pearlsea: no progress kept yet");
        Module.removeRunDependency("store");
      });
    }],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) { if (text) status.textContent = "Starting…"; },
    pearlseaStarted: function () {
      fill.style.width = "100%";
      cover.style.display = "none";
      canvas.focus();
      console.log("pearlsea: started");
    },
    // The game wrote to a store in /prefs (a committed preference write, analytics events).
    pearlseaStored: flush,
    pearlseaSaving: function () { return syncing || again; },
    pearlseaFailed: function (message) { fail("Pearl Sea stopped: " + message); },
    onAbort: function (what) { fail("Pearl Sea stopped: " + what); },
  };

  function start() {
    // Browsers start sound only after a gesture, and a touchstart does not count as one.
    ["touchend", "mouseup", "keydown"].forEach(function (name) {
      window.addEventListener(name, resumeAudio, { capture: true, passive: true });
    });
    // Nothing should be left to copy, but a hidden tab may be killed without a word.
    document.addEventListener("visibilitychange", function () { if (document.hidden) flush(); });
    window.addEventListener("pagehide", flush);
    // Without it a browser may clear the site's storage when the disk runs short.
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
    fetchCode(function (code) {
      Module.wasmBinary = code;
      var script = document.createElement("script");
      script.src = "pearlsea.js";
      script.onerror = function () { fail("The game's files could not be loaded."); };
      document.body.appendChild(script);
    });
  }

  var why = missing();
  if (why) fail(why);
  else whenAlone(start);
})();
