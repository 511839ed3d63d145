// The page around the game: the loading bar, the start-up windows, the canvas, the mouse, touch and keys,
// full screen, the notices (a failed load, storage that keeps nothing) and the Web Audio output the game's
// mixer hands its sound to. It fetches the program and the content pack itself, so it can show how far they
// are and say plainly when one of them does not arrive.
'use strict';

var Module = {
    canvas: document.getElementById('screen'),
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    // The content pack's pictures and sounds are the engine's to decode, not the browser's.
    noImageDecoding: true,
    noAudioDecoding: true,
};

(function () {
    var canvas = document.getElementById('screen');
    var stage = document.getElementById('stage');
    var shade = document.getElementById('startup');
    var status = document.getElementById('status');
    var windows = ['loading', 'failed', 'prompt', 'safemode', 'agegroup', 'optionsmenu', 'ended', 'photooutline',
                   'photoplace', 'photodone', 'photoproblem'];
    var state = null;
    var ready = false;   // the program runs and answers the page's calls
    var playing = false; // the game is on the canvas

    function show(id) {
        shade.hidden = id === null;
        windows.forEach(function (name) { document.getElementById(name).hidden = name !== id; });
        var shown = id && document.getElementById(id);
        var first = shown && shown.querySelector('button, input:checked');
        if (first) first.focus();
    }

    function call(name, returns, types, args) { return Module.ccall(name, returns, types || [], args || []); }

    function checked(form, name) {
        var input = form.querySelector('input[name=' + name + ']:checked');
        return input ? input.value : '';
    }

    function choose(form, name, value) {
        form.querySelectorAll('input[name=' + name + ']').forEach(function (input) { input.checked = input.value === value; });
    }

    // ---- A load that fails: a message a parent understands, the details on the console ----
    var failed = false;
    var kFailures = {
        missing: 'A part of the game could not be found on this web site.',
        network: 'The game stopped downloading before it was complete. Please check the internet connection.',
        damaged: 'A part of the game arrived damaged.',
        stopped: 'The game stopped unexpectedly.',
    };
    function Failure(kind, details) {
        this.kind = kind;
        this.details = details;
    }
    function fail(kind, details) {
        console.error('critterbet: ' + details);
        if (failed) return;
        failed = true;
        playing = false;
        document.getElementById('failtext').textContent = kFailures[kind] || kFailures.stopped;
        show('failed');
    }
    document.getElementById('tryagain').addEventListener('click', function () { location.reload(); });

    // ---- Storage that keeps nothing: said once, over everything, until it is closed ----
    var notices = {
        unavailable: 'This browser does not let the game keep its progress (its storage is blocked or full). ' +
                     'You can play, but the game will not remember it after the page is closed.',
        write: 'The game could not save its progress just now: this browser\u2019s storage is blocked or full. ' +
               'What is played from now on may be forgotten when the page is closed.',
    };
    Module.cbStorageTrouble = function (kind) {
        document.getElementById('storagetext').textContent = notices[kind] || notices.write;
        document.getElementById('storagenotice').hidden = false;
        Module.cbStorageNotices = (Module.cbStorageNotices || 0) + 1;
    };
    document.getElementById('storageok').addEventListener('click', function () {
        document.getElementById('storagenotice').hidden = true;
        if (playing) canvas.focus();
    });

    // ---- Loading: the program and the content pack, with a bar that fills for both together ----
    var meter = document.getElementById('meterfill');
    var percent = document.getElementById('percent');
    var loadingLine = document.getElementById('loadingline');
    var parts = {};
    function progress(name, received, total) {
        parts[name] = { received: received, total: Math.max(total, received) };
        var got = 0;
        var all = 0;
        Object.keys(parts).forEach(function (key) {
            got += parts[key].received;
            all += parts[key].total;
        });
        var shown = all > 0 ? Math.min(100, Math.floor(100 * got / all)) : 0;
        meter.style.width = shown + '%';
        percent.textContent = shown + '%';
        Module.cbLoadedPercent = shown;
    }

    // The whole file, its progress told as it comes; a Failure when it is missing, cut short or not the
    // size expected (expected 0: whatever the server says).
    function download(name, expected) {
        return fetch(name).catch(function (error) {
            throw new Failure('network', name + ' could not be fetched: ' + error);
        }).then(function (response) {
            if (!response.ok) throw new Failure('missing', name + ': HTTP ' + response.status + ' ' + response.statusText);
            // A compressed answer's length is not the file's: then only the expected size counts.
            var length = response.headers.get('Content-Encoding') ? 0 : Number(response.headers.get('Content-Length')) || 0;
            var total = expected || length;
            var chunks = [];
            var received = 0;
            progress(name, 0, total);
            var reader = response.body.getReader();
            function next() {
                return reader.read().then(function (part) {
                    if (part.done) return;
                    chunks.push(part.value);
                    received += part.value.length;
                    progress(name, received, total);
                    return next();
                });
            }
            return next().catch(function (error) {
                throw new Failure('network', name + ' was cut short after ' + received + ' bytes: ' + error);
            }).then(function () {
                if (length && received !== length)
                    throw new Failure('network', name + ' was cut short: ' + received + ' of ' + length + ' bytes');
                if (expected && received !== expected)
                    throw new Failure('damaged', name + ' has ' + received + ' bytes where ' + expected + ' were expected');
                var whole = new Uint8Array(received);
                var at = 0;
                chunks.forEach(function (chunk) {
                    whole.set(chunk, at);
                    at += chunk.length;
                });
                return whole;
            });
        });
    }

    function text(name) {
        return download(name, 0).then(function (bytes) { return new TextDecoder().decode(bytes); });
    }

    function runScript(code) {
        var script = document.createElement('script');
        script.text = code;
        document.body.appendChild(script);
    }

    function load() {
        var packLoader = null;
        var program = null;
        var pack = null;
        var wasm = null;
        text('game.data.js').then(function (code) {
            packLoader = code;
            var size = /"remote_package_size":\s*(\d+)/.exec(code);
            if (!size) throw new Failure('damaged', 'game.data.js does not say how big the content pack is');
            return Promise.all([download('critterbet.wasm', 0), download('game.data', Number(size[1])),
                                text('critterbet.js')]);
        }).then(function (files) {
            wasm = files[0];
            pack = files[1];
            program = files[2];
            loadingLine.textContent = 'Opening the hospital\u2026';
            Module.getPreloadedPackage = function () {
                var handed = pack.buffer;
                pack = null;
                return handed;
            };
            Module.instantiateWasm = function (imports, receive) {
                WebAssembly.instantiate(wasm, imports).then(function (result) {
                    receive(result.instance, result.module);
                }).catch(function (error) {
                    fail('damaged', 'critterbet.wasm could not be started: ' + error);
                });
                wasm = null;
                return {};
            };
            runScript(packLoader);
            runScript(program);
        }).catch(function (error) {
            if (error instanceof Failure) fail(error.kind, error.details);
            else fail('stopped', 'loading: ' + (error && error.stack || error));
        });
    }
    Module.onAbort = function (what) { fail('stopped', 'the program stopped: ' + what); };
    // Before the program runs, any error of its scripts means it will not: said, not left black.
    window.addEventListener('error', function (event) {
        if (!ready) fail('stopped', 'while loading: ' + event.message);
    });
    window.addEventListener('unhandledrejection', function (event) {
        if (!ready) fail('stopped', 'while loading: ' + event.reason);
    });

    // ---- Sound: blocks of the game's mix scheduled one after the other on the page's audio clock ----
    var audio = null;
    var next = 0;
    var kRate = 44100;
    var kLead = 0.06;     // how far ahead of the audio clock a block is started
    var kMostAhead = 0.5; // further ahead than this (the game clock ran ahead), the schedule starts afresh

    // The output is made while the start-up page waits (making it can take a moment); it starts suspended.
    function makeAudio() {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!audio && Context) audio = new Context();
    }
    // Only a click may start sound (the browsers' autoplay rule): the start button's click calls this.
    function startAudio() {
        makeAudio();
        if (audio && audio.state !== 'running') audio.resume();
    }

    Module.cbPlayBlock = function (pointer, frames) {
        if (!audio || audio.state !== 'running') return;
        var now = audio.currentTime;
        var seconds = frames / kRate;
        if (pointer === 0) { // silence: only time passes
            if (next > now) next += seconds;
            return;
        }
        var at = Math.max(next, now + kLead);
        if (at > now + kMostAhead) at = now + kLead;
        var buffer = audio.createBuffer(2, frames, kRate);
        var samples = HEAPF32.subarray(pointer >> 2, (pointer >> 2) + frames * 2);
        var left = buffer.getChannelData(0);
        var right = buffer.getChannelData(1);
        for (var i = 0; i < frames; i++) {
            left[i] = samples[2 * i];
            right[i] = samples[2 * i + 1];
        }
        var source = audio.createBufferSource();
        source.buffer = buffer;
        source.connect(audio.destination);
        source.start(at);
        next = at + seconds;
        Module.cbBlocksPlayed = (Module.cbBlocksPlayed || 0) + 1;
    };

    Module.cbBeep = function () {
        if (!audio || audio.state !== 'running') return;
        var tone = audio.createOscillator();
        tone.frequency.value = 880;
        tone.connect(audio.destination);
        tone.start();
        tone.stop(audio.currentTime + 0.12);
    };

    // ---- The picture ----
    var context2d = canvas.getContext('2d', { alpha: false });
    var image = null;
    // The frame's pixels at pointer; only left, top, right, bottom changed since the frame before.
    Module.cbShowFrame = function (pointer, width, height, left, top, right, bottom) {
        if (!image || image.width !== width || image.height !== height) {
            image = context2d.createImageData(width, height);
            left = 0; top = 0; right = width; bottom = height;
        }
        for (var y = top; y < bottom; y++) {
            var from = (y * width + left) * 4;
            image.data.set(HEAPU8.subarray(pointer + from, pointer + (y * width + right) * 4), from);
        }
        context2d.putImageData(image, 0, 0, left, top, right - left, bottom - top);
        if (!Module.cbFirstFrameMs) {
            Module.cbFirstFrameMs = performance.now(); // since the page was opened
        }
    };
    Module.cbShowCursor = function (visible) { canvas.style.cursor = visible ? 'default' : 'none'; };

    // ---- Mouse, touch and keys, in the picture's coordinates (the program maps them) ----
    // kind 0 a move, 1 a press, 2 a release.
    function pointer(kind, point, button) {
        if (!playing) return;
        var box = canvas.getBoundingClientRect();
        call('cb_mouse', null, ['number', 'number', 'number', 'number', 'number', 'number'],
             [kind, point.clientX - box.left, point.clientY - box.top, box.width, box.height, button]);
    }
    canvas.addEventListener('mousemove', function (event) { pointer(0, event, event.button); });
    canvas.addEventListener('mousedown', function (event) {
        canvas.focus();
        pointer(1, event, event.button);
        event.preventDefault();
    });
    canvas.addEventListener('mouseup', function (event) { pointer(2, event, event.button); });
    canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });

    // One finger is the mouse: it lands (a move there, then a press), moves, and lifts (a release). The
    // browser's own gestures (swipe back, pull to refresh, zoom, the long-press menu) are kept off the game,
    // and no mouse events are made up from the touches.
    var finger = null;
    function touchOf(event) {
        for (var i = 0; i < event.changedTouches.length; i++)
            if (event.changedTouches[i].identifier === finger) return event.changedTouches[i];
        return null;
    }
    canvas.addEventListener('touchstart', function (event) {
        event.preventDefault();
        if (finger !== null) return; // a second finger is not a second mouse
        var touch = event.changedTouches[0];
        finger = touch.identifier;
        canvas.focus();
        pointer(0, touch, 0);
        pointer(1, touch, 0);
    }, { passive: false });
    canvas.addEventListener('touchmove', function (event) {
        event.preventDefault();
        var touch = touchOf(event);
        if (touch) pointer(0, touch, 0);
    }, { passive: false });
    function lifted(event) {
        event.preventDefault();
        var touch = touchOf(event);
        if (!touch) return;
        finger = null;
        pointer(0, touch, 0);
        pointer(2, touch, 0);
    }
    canvas.addEventListener('touchend', lifted, { passive: false });
    canvas.addEventListener('touchcancel', lifted, { passive: false });
    // Outside the canvas (the black bars, the start-up shade) a swipe must not leave the page either.
    // (A start-up window taller than a small screen still scrolls.)
    stage.addEventListener('touchmove', function (event) {
        if (!event.target.closest('.window')) event.preventDefault();
    }, { passive: false });

    function toggleFullScreen() {
        if (document.fullscreenElement) {
            document.exitFullscreen();
        } else if (stage.requestFullscreen) {
            stage.requestFullscreen().catch(function () { status.textContent = 'Full screen is not allowed here.'; });
        }
    }
    document.getElementById('fullscreen').addEventListener('click', function () {
        toggleFullScreen();
        canvas.focus();
    });

    function saveScreenshot() {
        var link = document.createElement('a');
        var stamp = new Date().toISOString().replace(/[:T]/g, '-').slice(0, 19);
        link.download = 'critterbet-' + stamp + '.png';
        link.href = canvas.toDataURL('image/png');
        link.click();
    }

    var named = { Escape: 27, Enter: 13, Backspace: 8, Tab: 9 };
    document.addEventListener('keydown', function (event) {
        if (!playing) return;
        if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
            if (!event.repeat) toggleFullScreen();
        } else if (event.key === 'F12') {
            if (!event.repeat) saveScreenshot();
        } else if (/^F([1-9]|10)$/.test(event.key)) {
            if (!event.repeat) call('cb_function_key', null, ['number'], [Number(event.key.slice(1))]);
        } else if (named[event.key] !== undefined) {
            call('cb_key', null, ['number'], [named[event.key]]);
        } else if (event.key.length === 1 && !event.ctrlKey && !event.metaKey && event.key.charCodeAt(0) < 256) {
            call('cb_key', null, ['number'], [event.key.charCodeAt(0)]);
        } else {
            return;
        }
        event.preventDefault();
    });

    // Hidden, the game pauses as the desktop game does when its window is left (unless PauseWhenAway.txt says
    // Off). A hidden tab may be closed or thrown away with no time left to write IndexedDB: its files are kept
    // in localStorage at once and written to IndexedDB while the page still lives.
    var left = false; // the page is going away: what its leave wrote stands
    document.addEventListener('visibilitychange', function () {
        if (!ready || left) return;
        call('cb_set_active', null, ['number'], [document.hidden ? 0 : 1]);
        call('cb_set_hidden', null, ['number'], [document.hidden ? 1 : 0]);
        if (document.hidden) {
            if (audio && audio.state === 'running') next = 0;
            Module.cbKeepForLeave();
        } else {
            Module.cbForgetLeave();
        }
        Module.cbPersist();
    });
    // A closed tab or a page left: the game stop saves as closing the window does, and what it wrote is kept.
    // Left at the start-up page, its choices are kept as closing the desktop's prompt keeps them.
    window.addEventListener('pagehide', function (event) {
        if (!ready || event.persisted) return;
        left = true;
        if (playing) call('cb_stop');
        else if (!failed) call('cb_save_options');
        Module.cbKeepForLeave();
        Module.cbPersist();
    });

    // ---- The start-up windows ----
    function startGame() {
        var asked = new URLSearchParams(location.search).get('seed');
        var seed = asked !== null && /^\d+$/.test(asked) ? Number(asked) >>> 0 : (Math.random() * 4294967296) >>> 0;
        show(null);
        playing = true;
        canvas.focus();
        if (!call('cb_play', 'number', ['number'], [seed])) {
            playing = false;
            status.textContent = 'The game could not start.';
        }
    }

    function playClicked() {
        startAudio();
        if (!state.ageGroupAsked) show('agegroup');
        else startGame();
    }

    Module.cbReady = function () {
        if (failed) return;
        ready = true;
        Module.cbReadyMs = performance.now(); // since the page was opened
        state = JSON.parse(call('cb_startup_state', 'string'));
        var website = document.getElementById('website');
        website.textContent = state.webSite + '\n' + state.makerName;
        website.href = /^https?:\/\//i.test(state.webSite) ? state.webSite : 'https://' + state.webSite;
        var support = document.getElementById('support');
        support.textContent = state.supportEmail;
        support.href = 'mailto:' + state.supportEmail;
        show(state.safeModeQuestion ? 'safemode' : 'prompt');
        setTimeout(makeAudio, 0);
    };

    document.getElementById('play').addEventListener('click', playClicked);
    // ---- The photo: a picture file or the camera, the face outlined, the head placed on the suit ----
    var photoFile = document.getElementById('photofile');
    var photoCanvas = document.getElementById('photocanvas');
    var photoHint = document.getElementById('photohint');
    var photoBitmap = null;
    var photoScale = 1;
    var outline = [];
    var placed = { dx: 0, dy: 0 };
    var kLargestPhoto = 2184; // the outline counts in 16-bit twips: a bigger photo is shrunk to this

    function photoProblem(text) {
        document.getElementById('photoproblemtext').textContent = text;
        show('photoproblem');
    }
    document.getElementById('photo').addEventListener('click', function () {
        photoFile.value = '';
        photoFile.click();
    });
    photoFile.addEventListener('change', function () {
        var file = photoFile.files && photoFile.files[0];
        if (!file) return;
        createImageBitmap(file).then(function (bitmap) {
            var scale = Math.min(1, kLargestPhoto / Math.max(bitmap.width, bitmap.height));
            var width = Math.max(1, Math.round(bitmap.width * scale));
            var height = Math.max(1, Math.round(bitmap.height * scale));
            var canvas2 = document.createElement('canvas');
            canvas2.width = width;
            canvas2.height = height;
            var drawing = canvas2.getContext('2d');
            drawing.drawImage(bitmap, 0, 0, width, height);
            var pixels = drawing.getImageData(0, 0, width, height).data;
            var at = call('cb_photo_buffer', 'number', ['number'], [pixels.length]);
            HEAPU8.set(pixels, at);
            if (!call('cb_photo_chosen', 'number', ['number', 'number'], [width, height])) throw new Error('not taken');
            photoBitmap = canvas2;
            outline = [];
            startOutline();
        }).catch(function (error) {
            console.log('critterbet: the photo ' + file.name + ' could not be read:', error);
            photoProblem('\u201c' + file.name + '\u201d is not a picture that can be used. Please choose a photo ' +
                         '(for example a JPEG or PNG file from the camera).');
        });
    });

    function startOutline() {
        // As big as fits beside the window's words and buttons (a phone on its side has little height).
        var wide = Math.min(480, Math.max(160, stage.clientWidth - 120));
        var high = Math.min(360, Math.max(120, stage.clientHeight - 200));
        photoScale = Math.min(wide / photoBitmap.width, high / photoBitmap.height);
        photoCanvas.width = Math.max(1, Math.round(photoBitmap.width * photoScale));
        photoCanvas.height = Math.max(1, Math.round(photoBitmap.height * photoScale));
        photoHint.textContent = '';
        drawOutline();
        show('photooutline');
    }
    function drawOutline() {
        var drawing = photoCanvas.getContext('2d');
        drawing.drawImage(photoBitmap, 0, 0, photoCanvas.width, photoCanvas.height);
        drawing.strokeStyle = '#ffff00';
        drawing.fillStyle = '#ff0000';
        drawing.lineWidth = 2;
        drawing.beginPath();
        outline.forEach(function (point, i) {
            var x = point[0] * photoScale;
            var y = point[1] * photoScale;
            if (i === 0) drawing.moveTo(x, y);
            else drawing.lineTo(x, y);
        });
        if (outline.length > 2) drawing.closePath();
        drawing.stroke();
        outline.forEach(function (point) {
            drawing.fillRect(point[0] * photoScale - 3, point[1] * photoScale - 3, 6, 6);
        });
    }
    photoCanvas.addEventListener('pointerdown', function (event) {
        event.preventDefault();
        var box = photoCanvas.getBoundingClientRect();
        var x = (event.clientX - box.left) * (photoCanvas.width / box.width) / photoScale;
        var y = (event.clientY - box.top) * (photoCanvas.height / box.height) / photoScale;
        if (call('cb_photo_point', 'number', ['number', 'number'], [x, y])) outline.push([x, y]);
        photoHint.textContent = '';
        drawOutline();
    });
    document.getElementById('photoundo').addEventListener('click', function () {
        outline.length = call('cb_photo_undo', 'number');
        drawOutline();
    });
    document.getElementById('photoclear').addEventListener('click', function () {
        call('cb_photo_reset_outline');
        outline = [];
        drawOutline();
    });
    document.getElementById('photoback').addEventListener('click', function () { show('prompt'); });
    document.getElementById('photooutline').addEventListener('submit', function (event) {
        event.preventDefault();
        var cut = call('cb_photo_cut', 'number');
        if (cut === 0) {
            photoHint.textContent = 'Please tap at least three points around the face.';
        } else if (cut < 0) {
            photoHint.textContent = 'The face could not be saved in this browser.';
        } else {
            placed = { dx: 0, dy: 0 };
            drawCursor();
            show('photoplace');
        }
    });

    function drawCursor() {
        var at = call('cb_photo_cursor', 'number', ['number', 'number'], [placed.dx, placed.dy]);
        var cursor = document.getElementById('cursorcanvas');
        var picture = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(at, at + 64 * 128 * 4)), 64, 128);
        cursor.getContext('2d').putImageData(picture, 0, 0);
    }
    document.querySelectorAll('#photoplace .arrow').forEach(function (button) {
        button.addEventListener('click', function () {
            placed.dx += Number(button.dataset.dx);
            placed.dy += Number(button.dataset.dy);
            drawCursor();
        });
    });
    document.getElementById('placeback').addEventListener('click', function () {
        call('cb_photo_reset_outline');
        outline = [];
        drawOutline();
        show('photooutline');
    });
    document.getElementById('photoplace').addEventListener('submit', function (event) {
        event.preventDefault();
        if (!call('cb_photo_done', 'number', ['number', 'number'], [placed.dx, placed.dy])) {
            photoProblem('The picture could not be saved in this browser.');
            return;
        }
        photoBitmap = null;
        state = JSON.parse(call('cb_startup_state', 'string'));
        Module.cbPersist();
        show('photodone');
    });
    document.getElementById('photodone').addEventListener('submit', function (event) {
        event.preventDefault();
        show('prompt');
    });
    document.getElementById('photoproblem').addEventListener('submit', function (event) {
        event.preventDefault();
        show('prompt');
    });
    document.getElementById('options').addEventListener('click', function () {
        var form = document.getElementById('optionsmenu');
        choose(form, 'level', state.difficulty);
        choose(form, 'personalize', state.personalize ? 'on' : 'off');
        show('optionsmenu');
    });
    document.getElementById('safemode').addEventListener('submit', function (event) {
        event.preventDefault();
        call('cb_answer_safe_mode', null, ['number'], [checked(event.target, 'mode') === 'safe' ? 1 : 0]);
        state = JSON.parse(call('cb_startup_state', 'string'));
        show('prompt');
    });
    document.getElementById('agegroup').addEventListener('submit', function (event) {
        event.preventDefault();
        startAudio();
        call('cb_set_age_group', null, ['string'], [checked(event.target, 'age')]);
        startGame();
    });
    document.getElementById('optionsmenu').addEventListener('submit', function (event) {
        event.preventDefault();
        var form = event.target;
        var reset = checked(form, 'reset') === 'yes';
        call('cb_set_options', null, ['string', 'number', 'number'],
             [checked(form, 'level'), checked(form, 'personalize') === 'on' ? 1 : 0, reset ? 1 : 0]);
        choose(form, 'reset', 'no');
        state = JSON.parse(call('cb_startup_state', 'string'));
        show('prompt');
    });

    Module.cbGameEnded = function () {
        playing = false;
        show('ended');
    };
    document.getElementById('again').addEventListener('click', function () {
        // The storage is written before the page starts afresh.
        (function reload() {
            if (Module.cbPersistPending && Module.cbPersistPending()) setTimeout(reload, 50);
            else location.reload();
        })();
    });

    // The loading bar says how far the loading is; the runtime's own status lines are not for families.
    Module.setStatus = function () {};

    load();
})();
