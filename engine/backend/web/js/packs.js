// The asset packs (tools/assets/web_packs.py): the asset root comes in groups by use, listed in
// packs.json in the order they are needed. "launch" (the splash, fonts, level data) is loaded
// before the game starts; "main" (the main screen) right after it; the others follow in the
// background, two at a time, from the moment the game first asks about packs (the splash's end:
// until then the network is the first screens'), and a pack the game asks for
// (WebAssetPacks.cpp) moves to the head of the queue. Each file is written where the asset root has it in the module's file system;
// images (WebP) are also kept for the browser's own decoder: the render device asks for a
// picture to be decoded ahead in the background (prepare: createImageBitmap) and uploads it
// straight into its texture (upload: texImage2D), or, not decoded ahead, the image element's
// picture, decoded by the upload itself. The pixels never pass through the program's memory.
// A download that fails is tried again, later and later, until it arrives.
// A page that has packs names their list as Module.assetPacks; without it nothing is loaded.
var VantaroPacks = {
  root: '/assets',
  list: [],
  byName: new Map(),     // name -> pack entry of packs.json
  state: new Map(),      // name -> 'queued' | 'loading' | 'ready'
  queue: [],             // names still to load, in order
  active: 0,
  images: new Map(),     // file system path -> its HTMLImageElement (loaded, decoded when used)
  blobs: new Map(),      // file system path -> its bytes, for createImageBitmap
  bitmaps: new Map(),    // file system path -> ImageBitmap decoded ahead, until uploaded
  decoding: new Map(),   // file system path -> the promise of its decoding ahead
  landed: 0,             // packs ready so far: the game polls it to retry what was missing
  version: '',
  started: 0,
  MAX_ACTIVE: 2,
  held: true,
  launchFetched: false,  // its bytes are here (unpacking them takes a while on a slow phone)
  canvas: null,

  log: function (level, text) {
    var f = console[level] || console.log;
    f.call(console, 'packs: ' + text);
  },

  begin: function () {
    VantaroPacks.started = performance.now();
    addRunDependency('vantaro-packs');
    VantaroPacks.fetchList(1);
  },

  fetchList: function (attempt) {
    // The page may have started the first downloads itself (Module.vantaroEarly).
    var early = Module.vantaroEarly && Module.vantaroEarly.list;
    if (early) Module.vantaroEarly.list = null;
    (early || fetch(Module['assetPacks'], {cache: 'no-cache'}).then(function (r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      return r.json();
    })).then(function (j) {
      VantaroPacks.version = String(j.version || '');
      VantaroPacks.list = j.packs || [];
      VantaroPacks.list.forEach(function (p) {
        VantaroPacks.byName.set(p.name, p);
        VantaroPacks.state.set(p.name, 'queued');
        VantaroPacks.queue.push(p.name);
      });
      if (!VantaroPacks.byName.has('launch')) throw new Error('packs.json lists no launch pack');
      VantaroPacks.pump();
    }).catch(function (e) {
      VantaroPacks.retry('the pack list', attempt, e, function () { VantaroPacks.fetchList(attempt + 1); });
    });
  },

  retry: function (what, attempt, error, again) {
    var wait = Math.min(15, Math.pow(2, attempt - 1));
    VantaroPacks.log('warn', 'cannot download ' + what + ' (' + error + '); trying again in ' + wait + ' s');
    if (Module.vantaroWaiting) Module.vantaroWaiting(what);
    setTimeout(again, wait * 1000);
  },

  isReady: function (name) {
    VantaroPacks.release();
    if (name.charAt(name.length - 1) === '*') {
      var prefix = name.slice(0, -1), all = true;
      VantaroPacks.byName.forEach(function (p, n) {
        if (n.indexOf(prefix) === 0 && VantaroPacks.state.get(n) !== 'ready') all = false;
      });
      return all;
    }
    // A pack this build does not have cannot be waited for.
    return !VantaroPacks.byName.has(name) || VantaroPacks.state.get(name) === 'ready';
  },

  release: function () {
    if (!VantaroPacks.held) return;
    VantaroPacks.held = false;
    VantaroPacks.pump();
  },

  request: function (name) {
    VantaroPacks.held = false;
    var names = [];
    if (name.charAt(name.length - 1) === '*') {
      var prefix = name.slice(0, -1);
      VantaroPacks.queue.forEach(function (n) { if (n.indexOf(prefix) === 0) names.push(n); });
    } else if (VantaroPacks.queue.indexOf(name) >= 0) {
      names.push(name);
    }
    if (!names.length) return;
    VantaroPacks.queue = names.concat(VantaroPacks.queue.filter(function (n) { return names.indexOf(n) < 0; }));
    VantaroPacks.pump();
  },

  pump: function () {
    while (VantaroPacks.active < VantaroPacks.MAX_ACTIVE && VantaroPacks.queue.length) {
      // The launch pack alone (the first picture waits for it), then the main screen's, then the
      // rest once the game has asked about packs.
      var next = VantaroPacks.queue[0];
      if (next !== 'launch' && !VantaroPacks.launchFetched) break;
      if (VantaroPacks.held && next !== 'launch' && next !== 'main') break;
      var name = VantaroPacks.queue.shift();
      VantaroPacks.active++;
      VantaroPacks.state.set(name, 'loading');
      VantaroPacks.load(VantaroPacks.byName.get(name), 1);
    }
  },

  // The bytes of a pack: the gzipped copy where the browser can unpack it, counted as they come.
  download: function (pack) {
    var gz = pack.gzip && typeof DecompressionStream === 'function' ? pack.gzip : null;
    var file = gz ? gz.file : pack.file, expected = gz ? gz.bytes : pack.bytes;
    var early = Module.vantaroEarly && Module.vantaroEarly[file];
    if (early) Module.vantaroEarly[file] = null;
    return (early || fetch(file)).then(function (r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      if (!r.body || !r.body.getReader) return r.arrayBuffer().then(function (b) { return new Uint8Array(b); });
      var reader = r.body.getReader(), chunks = [], got = 0;
      var step = function () {
        return reader.read().then(function (c) {
          if (c.done) {
            var all = new Uint8Array(got), at = 0;
            chunks.forEach(function (x) { all.set(x, at); at += x.length; });
            return all;
          }
          chunks.push(c.value);
          got += c.value.length;
          if (pack.name === 'launch' && Module.setStatus)
            Module.setStatus('Downloading data... (' + got + '/' + expected + ')');
          return step();
        });
      };
      return step();
    }).then(function (bytes) {
      if (!gz) return bytes;
      var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
      return new Response(stream).arrayBuffer().then(function (b) { return new Uint8Array(b); });
    }).then(function (bytes) {
      if (bytes.length !== pack.bytes) throw new Error(bytes.length + ' bytes, not ' + pack.bytes);
      return bytes;
    });
  },

  load: function (pack, attempt) {
    VantaroPacks.download(pack).then(function (bytes) {
      if (pack.name === 'launch') {
        VantaroPacks.launchFetched = true;
        VantaroPacks.pump();
      }
      var decodes = [];
      pack.files.forEach(function (f) {
        // A name from the list stays under the asset root, and its bytes inside the pack.
        if (typeof f[0] !== 'string' || f[0].charAt(0) === '/' || f[0].split('/').indexOf('..') >= 0 ||
            !(f[1] >= 0 && f[2] >= 0 && f[1] + f[2] <= bytes.length)) {
          VantaroPacks.log('warn', 'the ' + pack.name + ' pack lists a bad entry ' + JSON.stringify(f) + ': skipped');
          return;
        }
        var path = VantaroPacks.root + '/' + f[0];
        var data = bytes.subarray(f[1], f[1] + f[2]);
        var dir = path.slice(0, path.lastIndexOf('/'));
        FS.mkdirTree(dir);
        FS.writeFile(path, data);
        if (!VantaroPacks.isWebP(data)) return;
        decodes.push(VantaroPacks.keep(path, data));
        // The first pictures (the splash, the loading screen) are decoded before the game
        // starts, so its first frame only uploads them.
        if (pack.name === 'launch') decodes.push(VantaroPacks.decodeAhead(path));
      });
      return Promise.all(decodes);
    }).then(function () {
      VantaroPacks.state.set(pack.name, 'ready');
      VantaroPacks.landed++;
      VantaroPacks.active--;
      VantaroPacks.log('info', pack.name + ' ready (' + pack.files.length + ' files, ' + pack.bytes + ' bytes) after ' +
                       Math.round(performance.now() - VantaroPacks.started) + ' ms');
      if (pack.name === 'launch') removeRunDependency('vantaro-packs');
      if (VantaroPacks.queue.length === 0 && VantaroPacks.active === 0 && Module.vantaroAllPacks) Module.vantaroAllPacks();
      VantaroPacks.pump();
    }).catch(function (e) {
      VantaroPacks.retry('the ' + pack.name + ' pack', attempt, e, function () { VantaroPacks.load(pack, attempt + 1); });
    });
  },

  isWebP: function (d) {
    return d.length > 12 && d[0] === 0x52 && d[1] === 0x49 && d[2] === 0x46 && d[3] === 0x46 &&
           d[8] === 0x57 && d[9] === 0x45 && d[10] === 0x42 && d[11] === 0x50;
  },

  // The picture's bytes kept for decoding, and an image element loaded from them (the browser
  // decodes it only when it is used, and may drop the pixels again: the page does not hold every
  // picture of the game decoded).
  keep: function (path, data) {
    var blob = new Blob([data], {type: 'image/webp'});
    VantaroPacks.blobs.set(path, blob);
    var url = URL.createObjectURL(blob);
    var img = new Image();
    return new Promise(function (resolve) {
      img.onload = function () {
        VantaroPacks.images.set(path, img);
        resolve();
      };
      img.onerror = function () {
        VantaroPacks.log('warn', 'the browser cannot read ' + path);
        resolve();
      };
      img.src = url;
    }).then(function () { URL.revokeObjectURL(url); });
  },

  // Decodes the picture in the background (createImageBitmap decodes off the page's thread),
  // straight alpha and its colours as they are, as texImage2D wants them.
  decodeAhead: function (path) {
    var blob = VantaroPacks.blobs.get(path);
    if (!blob || typeof createImageBitmap !== 'function') return Promise.resolve();
    if (VantaroPacks.decoding.has(path)) return VantaroPacks.decoding.get(path);
    var done = createImageBitmap(blob, {premultiplyAlpha: 'none', colorSpaceConversion: 'none'}).then(function (b) {
      VantaroPacks.bitmaps.set(path, b);
    }, function (e) {
      VantaroPacks.log('warn', 'cannot decode ' + path + ' ahead (' + e + '): it is decoded as it is shown');
      VantaroPacks.blobs.delete(path);
    }).then(function () { VantaroPacks.decoding.delete(path); });
    VantaroPacks.decoding.set(path, done);
    return done;
  },

  // 1 when an upload of the picture would not wait for its decoding (decoded ahead, or nothing
  // to decode it from ahead), else 0 with its decoding started.
  prepare: function (path) {
    if (VantaroPacks.bitmaps.has(path)) return 1;
    if (!VantaroPacks.decoding.has(path)) {
      if (!VantaroPacks.blobs.has(path) || typeof createImageBitmap !== 'function') return 1;
      VantaroPacks.decodeAhead(path);
    }
    return VantaroPacks.decoding.has(path) ? 0 : 1;
  },

  // The picture into the texture (bound here, in the context gl); its decoded copy goes once it
  // is on the GPU. 0 when the packs hold no picture of that size for the path.
  upload: function (path, gl, texture, width, height) {
    var source = VantaroPacks.bitmaps.get(path), ahead = !!source;
    if (!source) {
      var img = VantaroPacks.images.get(path);
      if (!img || !img.naturalWidth) return 0;
      source = img;
    }
    var w = ahead ? source.width : source.naturalWidth, h = ahead ? source.height : source.naturalHeight;
    if (w !== width || h !== height || !texture) return 0;
    gl.bindTexture(gl.TEXTURE_2D, texture);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
    gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
    if (ahead) {
      VantaroPacks.bitmaps.delete(path);
      source.close();
    }
    return 1;
  },

  // RGBA pixels of a picture, straight (not premultiplied) alpha, into the module's memory, for
  // the image codec (what the render device does not upload itself); 0 when the browser has no
  // picture for the path.
  pixels: function (path, sizeOut) {
    var img = VantaroPacks.images.get(path);
    if (!img || !img.naturalWidth || !img.naturalHeight) return 0;
    var w = img.naturalWidth, h = img.naturalHeight;
    var c = VantaroPacks.canvas;
    if (!c) {
      c = VantaroPacks.canvas = document.createElement('canvas');
      VantaroPacks.context = c.getContext('2d', {willReadFrequently: true});
    }
    if (c.width !== w || c.height !== h) {
      c.width = w;
      c.height = h;
    } else {
      VantaroPacks.context.clearRect(0, 0, w, h);
    }
    VantaroPacks.context.drawImage(img, 0, 0);
    var data;
    try {
      data = VantaroPacks.context.getImageData(0, 0, w, h).data;
    } catch (e) {
      VantaroPacks.log('warn', 'cannot read the pixels of ' + path + ': ' + e);
      return 0;
    }
    var ptr = _malloc(data.length);
    if (!ptr) return 0;
    HEAPU8.set(data, ptr);
    HEAP32[sizeOut >> 2] = w;
    HEAP32[(sizeOut >> 2) + 1] = h;
    return ptr;
  },
};
if (Module['assetPacks']) {
  Module['preRun'] = [].concat(Module['preRun'] || [], [VantaroPacks.begin]);
  Module.vantaroPacks = VantaroPacks;
}
