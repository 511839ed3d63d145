// The page around the game: the start-up windows, the canvas, the mouse and keys, full screen, and the
// Web Audio output the game's mixer hands its sound to. Loaded before the game's content pack and program.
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
    var windows = ['loading', 'prompt', 'safemode', 'agegroup', 'optionsmenu', 'ended'];
    var state = null;
    var playing = false;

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
    Module.cbShowFrame = function (pointer, width, height) {
        if (!image || image.width !== width || image.height !== height) image = context2d.createImageData(width, height);
        image.data.set(HEAPU8.subarray(pointer, pointer + width * height * 4));
        context2d.putImageData(image, 0, 0);
        if (!Module.cbFirstFrameMs) {
            Module.cbFirstFrameMs = performance.now(); // since the page was opened
            status.textContent = '';
        }
    };
    Module.cbShowCursor = function (visible) { canvas.style.cursor = visible ? 'default' : 'none'; };

    // ---- Mouse and keys, in the picture's coordinates (the program maps them) ----
    function mouse(kind, event) {
        if (!playing) return;
        var box = canvas.getBoundingClientRect();
        call('cb_mouse', null, ['number', 'number', 'number', 'number', 'number', 'number'],
             [kind, event.clientX - box.left, event.clientY - box.top, box.width, box.height, event.button]);
    }
    canvas.addEventListener('mousemove', function (event) { mouse(0, event); });
    canvas.addEventListener('mousedown', function (event) {
        canvas.focus();
        mouse(1, event);
        event.preventDefault();
    });
    canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });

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

    // Hidden, the game pauses as the desktop game does when its window is left (unless PauseWhenAway.txt says Off).
    document.addEventListener('visibilitychange', function () {
        if (Module.calledRun) call('cb_set_active', null, ['number'], [document.hidden ? 0 : 1]);
        if (document.hidden && audio && audio.state === 'running') next = 0;
    });
    // A closed tab or a page left: the game stop saves as closing the window does, and the storage is written.
    window.addEventListener('pagehide', function (event) {
        if (!Module.calledRun || event.persisted) return;
        call('cb_stop');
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
        Module.cbReadyMs = performance.now(); // since the page was opened
        state = JSON.parse(call('cb_startup_state', 'string'));
        var website = document.getElementById('website');
        website.textContent = state.webSite + '\n' + state.makerName;
        website.href = /^https?:\/\//i.test(state.webSite) ? state.webSite : 'https://' + state.webSite;
        var support = document.getElementById('support');
        support.textContent = state.supportEmail;
        support.href = 'mailto:' + state.supportEmail;
        if (Module.cbStorageError) status.textContent = 'The saved game could not be read from this browser: ' + Module.cbStorageError;
        show(state.safeModeQuestion ? 'safemode' : 'prompt');
        setTimeout(makeAudio, 0);
    };

    document.getElementById('play').addEventListener('click', playClicked);
    document.getElementById('photo').addEventListener('click', function () {
        window.alert("Putting your child's photo in the game is not available in the browser yet.");
    });
    document.getElementById('options').addEventListener('click', function () {
        var form = document.getElementById('optionsmenu');
        choose(form, 'level', state.difficulty);
        choose(form, 'personalize', state.personalize ? 'on' : 'off');
        show('optionsmenu');
    });
    document.getElementById('safemode').addEventListener('submit', function (event) {
        event.preventDefault();
        if (checked(event.target, 'mode') === 'safe') call('cb_keep_safe_mode');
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

    // The loader's progress ("Downloading data... (n/m)"), cleared when the program runs.
    Module.setStatus = function (text) { status.textContent = text || ''; };
})();
