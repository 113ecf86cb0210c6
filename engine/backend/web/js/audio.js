// Web Audio for the engine's audio device (WebAudioDevice.cpp calls in here). Files are read from
// the module's file system and decoded once each; music and effects have a gain node each for
// their volumes. Browsers keep a page silent until the player touches it: the context starts
// suspended and is resumed on the first touch, click or key. Music asked for before that starts
// then; effects asked for before that are dropped, as they belong to a moment that has passed.
var VantaroAudio = {
  ctx: null,
  musicGain: null,
  effectsGain: null,
  buffers: new Map(),   // path -> Promise of an AudioBuffer (null when it cannot be decoded)
  music: null,          // {path, loop, source}
  effects: new Map(),   // id -> {source, nodes}
  musicVolume: 1,
  effectsVolume: 1,
  suspendedByGame: false,
  unlocked: false,
  reported: new Set(),

  init: function () {
    if (VantaroAudio.ctx) return true;
    var Ctx = typeof window !== 'undefined' && (window.AudioContext || window.webkitAudioContext);
    if (!Ctx) return false;
    try {
      VantaroAudio.ctx = new Ctx();
    } catch (e) {
      console.warn('audio: no Web Audio context: ' + e);
      return false;
    }
    var ctx = VantaroAudio.ctx;
    VantaroAudio.musicGain = ctx.createGain();
    VantaroAudio.musicGain.gain.value = VantaroAudio.musicVolume;
    VantaroAudio.musicGain.connect(ctx.destination);
    VantaroAudio.effectsGain = ctx.createGain();
    VantaroAudio.effectsGain.gain.value = VantaroAudio.effectsVolume;
    VantaroAudio.effectsGain.connect(ctx.destination);
    var unlock = function () { VantaroAudio.unlock(); };
    ['touchstart', 'touchend', 'pointerdown', 'pointerup', 'mousedown', 'keydown', 'click'].forEach(function (type) {
      window.addEventListener(type, unlock, {capture: true, passive: true});
    });
    return true;
  },

  running: function () {
    return !!VantaroAudio.ctx && VantaroAudio.ctx.state === 'running';
  },

  // Called on every gesture until the context runs; the game's own pause wins over a touch.
  unlock: function () {
    var ctx = VantaroAudio.ctx;
    if (!ctx || VantaroAudio.suspendedByGame || ctx.state === 'running') return;
    ctx.resume().then(function () {
      if (ctx.state === 'running') VantaroAudio.unlocked = true;
    }, function () {});
  },

  load: function (path) {
    var known = VantaroAudio.buffers.get(path);
    if (known) return known;
    var p;
    try {
      var bytes = FS.readFile(path);
      // decodeAudioData takes the buffer over: hand it a copy of just these bytes.
      var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      p = new Promise(function (resolve) {
        VantaroAudio.ctx.decodeAudioData(copy, resolve, function () { resolve(null); });
      });
    } catch (e) {
      p = Promise.resolve(null);
    }
    p = p.then(function (buffer) {
      if (!buffer && !VantaroAudio.reported.has(path)) {
        VantaroAudio.reported.add(path);
        console.warn('audio: cannot decode ' + path);
      }
      return buffer;
    });
    VantaroAudio.buffers.set(path, p);
    return p;
  },

  playMusic: function (path, loop) {
    VantaroAudio.stopMusic();
    if (!VantaroAudio.ctx) return;
    var m = {path: path, loop: loop, source: null};
    VantaroAudio.music = m;
    VantaroAudio.load(path).then(function (buffer) {
      if (!buffer || VantaroAudio.music !== m) return;
      var s = VantaroAudio.ctx.createBufferSource();
      s.buffer = buffer;
      s.loop = loop;
      s.connect(VantaroAudio.musicGain);
      s.onended = function () { if (VantaroAudio.music === m && !loop) VantaroAudio.music = null; };
      m.source = s;
      s.start();
    });
  },

  stopMusic: function () {
    var m = VantaroAudio.music;
    VantaroAudio.music = null;
    if (m && m.source) {
      try { m.source.stop(); } catch (e) {}
      m.source.disconnect();
    }
  },

  setMusicVolume: function (v) {
    VantaroAudio.musicVolume = v;
    if (VantaroAudio.musicGain) VantaroAudio.musicGain.gain.value = v;
  },

  playEffect: function (id, path, loop, pitch, pan, gain) {
    if (!VantaroAudio.running()) return false;
    var asked = VantaroAudio.ctx.currentTime;
    var e = {source: null, nodes: []};
    VantaroAudio.effects.set(id, e);
    VantaroAudio.load(path).then(function (buffer) {
      var ctx = VantaroAudio.ctx;
      // Stopped meanwhile, or decoded too late to still belong to what happened on screen.
      if (!buffer || VantaroAudio.effects.get(id) !== e || ctx.currentTime - asked > 0.5) {
        if (VantaroAudio.effects.get(id) === e) VantaroAudio.effects.delete(id);
        return;
      }
      var s = ctx.createBufferSource();
      s.buffer = buffer;
      s.loop = loop;
      s.playbackRate.value = pitch > 0 ? pitch : 1;
      var out = VantaroAudio.effectsGain;
      var g = ctx.createGain();
      g.gain.value = gain;
      g.connect(out);
      e.nodes.push(g);
      out = g;
      if (pan !== 0 && ctx.createStereoPanner) {
        var p = ctx.createStereoPanner();
        p.pan.value = Math.max(-1, Math.min(1, pan));
        p.connect(out);
        e.nodes.push(p);
        out = p;
      }
      s.connect(out);
      s.onended = function () {
        if (VantaroAudio.effects.get(id) === e) VantaroAudio.effects.delete(id);
        s.disconnect();
        e.nodes.forEach(function (n) { n.disconnect(); });
      };
      e.source = s;
      s.start();
    });
    return true;
  },

  stopEffect: function (id) {
    var e = VantaroAudio.effects.get(id);
    if (!e) return;
    VantaroAudio.effects.delete(id);
    if (e.source) {
      try { e.source.stop(); } catch (err) {}
    }
  },

  stopAllEffects: function () {
    Array.from(VantaroAudio.effects.keys()).forEach(VantaroAudio.stopEffect);
  },

  setEffectsVolume: function (v) {
    VantaroAudio.effectsVolume = v;
    if (VantaroAudio.effectsGain) VantaroAudio.effectsGain.gain.value = v;
  },

  pauseAll: function () {
    VantaroAudio.suspendedByGame = true;
    if (VantaroAudio.ctx && VantaroAudio.ctx.state === 'running') VantaroAudio.ctx.suspend();
  },

  resumeAll: function () {
    VantaroAudio.suspendedByGame = false;
    // Only a context the player has already let play may start again without a new touch.
    if (VantaroAudio.ctx && VantaroAudio.unlocked) VantaroAudio.ctx.resume();
  },

  state: function () {
    return VantaroAudio.ctx ? VantaroAudio.ctx.state : 'none';
  },
};
Module['vantaroAudio'] = VantaroAudio;
