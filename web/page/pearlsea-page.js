// The page around the game: checks what the browser must offer, shows the loading, keeps the
// preferences folder on IndexedDB, lets sound start at the first real gesture, then loads the game.
(function () {
  "use strict";
  var cover = document.getElementById("cover");
  var fill = document.getElementById("fill");
  var status = document.getElementById("status");
  var canvas = document.getElementById("canvas");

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

  var why = missing();
  if (why) { fail(why); return; }

  // The preferences and the analytics store live in /prefs, kept in IndexedDB: loaded before main,
  // written back a moment after the game writes and whenever the page is hidden.
  var storeFolder = "/prefs";
  var syncing = false, again = false;
  function flush() {
    if (!Module.FS) return;
    if (syncing) { again = true; return; }
    syncing = true;
    Module.FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn("pearlsea: the progress could not be saved: " + err);
      if (again) { again = false; flush(); }
    });
  }

  function resumeAudio() {
    var sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended") sdl.audioContext.resume();
  }

  var Module = window.Module = {
    canvas: canvas,
    arguments: [],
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
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) {
        fill.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + "%";
        status.textContent = "Loading… " + (Number(m[1]) / 1048576).toFixed(1) + " of " +
                             (Number(m[2]) / 1048576).toFixed(1) + " MB";
      } else if (text) {
        status.textContent = "Starting…";
      }
    },
    pearlseaStarted: function () {
      fill.style.width = "100%";
      cover.style.display = "none";
      canvas.focus();
      console.log("pearlsea: started");
    },
    pearlseaFailed: function (message) { fail("Pearl Sea stopped: " + message); },
    onAbort: function (what) { fail("Pearl Sea stopped: " + what); },
  };

  // Browsers start sound only after a gesture, and a touchstart does not count as one.
  ["touchend", "mouseup", "keydown"].forEach(function (name) {
    window.addEventListener(name, resumeAudio, { capture: true, passive: true });
  });
  document.addEventListener("visibilitychange", function () { if (document.hidden) flush(); });
  window.addEventListener("pagehide", flush);
  setInterval(flush, 2000);

  var script = document.createElement("script");
  script.src = "pearlsea.js";
  script.onerror = function () { fail("The game's files could not be loaded."); };
  document.body.appendChild(script);
})();
